/*
 * Passes a character's animation requests to the animator on the same object. Initialize looks the
 * animator up once and keeps a handle to it; the later calls resolve that handle each time and do
 * nothing when it is empty, so a request made before Initialize, or on a model without an
 * animator, has no effect.
 */
#include "game/core/fighter/AnimatorHandle.h"

#include "game/core/fighter/Controller.h"

namespace Tovu {

void AnimatorHandle::Initialize(Controller* owner) {
    auto* a = gameObject().GetComponent<platform::Animator>();
    animator_ = a ? a->handle<platform::Animator>() : platform::Handle<platform::Animator>();
    controller = owner ? owner->handle<Controller>() : platform::Handle<Controller>();
}

void AnimatorHandle::PauseAnimator() {
    if (auto* a = animator()) a->speed = 0;
}

void AnimatorHandle::ResumeAnimator() {
    // Sets normal speed outright; a different speed in use before the pause is not restored.
    if (auto* a = animator()) a->speed = 1;
}

void AnimatorHandle::DeactiveCharacter() { gameObject().SetActive(false); }

void AnimatorHandle::SetFloat(const std::string& parameter, float value) {
    if (auto* a = animator()) a->SetFloat(parameter, value);
}

void AnimatorHandle::SetBool(const std::string& parameter, bool status) {
    if (auto* a = animator()) a->SetBool(parameter, status);
}

void AnimatorHandle::PlayAnimation(const std::string& stateName, float normalizedTransitionDuration, int layer,
                                   bool /*isInteracting*/) {
    if (auto* a = animator()) a->CrossFade(stateName, normalizedTransitionDuration, layer);
}

void AnimatorHandle::remapReferences(const platform::CloneMap& map) {
    animator_ = map.remap(animator_);
    controller = map.remap(controller);
}

}  // namespace Tovu
