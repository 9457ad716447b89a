/*
 * Carries out a character's death, pause and resume by way of its animation handle and core,
 * skipping whichever is absent.
 */
#include "game/core/fighter/Controller.h"

#include "game/core/fighter/AnimatorHandle.h"
#include "game/core/fighter/Core.h"

namespace Tovu {

void Controller::Die(bool deactiveCharacter) {
    isActive = false;
    // Counted on each call, whether or not the character was still active.
    --lifeCount;
    if (deactiveCharacter)
        if (auto* h = animatorHandle.get()) h->DeactiveCharacter();
}

void Controller::Pause() {
    if (auto* h = animatorHandle.get()) h->PauseAnimator();
    if (auto* c = core.get()) c->Pause();
}

void Controller::Resume() {
    if (auto* h = animatorHandle.get()) h->ResumeAnimator();
    if (auto* c = core.get()) c->Resume();
}

void Controller::remapReferences(const platform::CloneMap& map) {
    core = map.remap(core);
    animatorHandle = map.remap(animatorHandle);
}

}  // namespace Tovu
