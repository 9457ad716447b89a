#pragma once
// The animation driver of a character's model: a thin layer over the engine's
// animator on the same object that the character logic talks to.
#include <string>

#include "platform/Scene.h"
#include "platform/world/Animator.h"

namespace Tovu {

class Controller;

class AnimatorHandle : public platform::Component {
public:
    // The animator of the handle's object, taken by Initialize (nullptr before,
    // or once it is gone).
    platform::Animator* animator() const { return animator_.get(); }
    platform::Handle<Controller> controller;

    virtual void Initialize(Controller* owner);
    virtual void ResetAnimator() = 0;
    virtual void UpdateLogic() = 0;
    // Animator playback speed 0 / 1.
    virtual void PauseAnimator();
    virtual void ResumeAnimator();
    // Hides the handle's object (the model).
    virtual void DeactiveCharacter();

    void SetFloat(const std::string& parameter, float value);
    void SetBool(const std::string& parameter, bool status);
    // Cross-fades `layer` to `stateName` over the normalised transition;
    // `isInteracting` is not used.
    void PlayAnimation(const std::string& stateName, float normalizedTransitionDuration, int layer,
                       bool isInteracting);

    void remapReferences(const platform::CloneMap& map) override;

protected:
    AnimatorHandle() = default;
    AnimatorHandle(const AnimatorHandle& other) = default;
    platform::Handle<platform::Animator> animator_;
};

}  // namespace Tovu
