#pragma once
// Traps fired by a floor button, and the button.
#include <vector>

#include "platform/Scene.h"
#include "platform/world/Collider.h"

namespace platform {
class Animator;
}

namespace Tovu {

class Obstacle_Trigger_Interface : public platform::Component {
public:
    virtual void ChangeTrapStatus() {}

protected:
    Obstacle_Trigger_Interface() = default;
    Obstacle_Trigger_Interface(const Obstacle_Trigger_Interface&) = default;
};

// Opens by a little more than a quarter turn about z, then settles back.
class Obstacle15_SpikeBarrier_Open : public platform::Copyable<Obstacle15_SpikeBarrier_Open, Obstacle_Trigger_Interface> {
public:
    bool startRotateCloclwise = false;
    void ChangeTrapStatus() override;
};

class Obstacle22 : public platform::Copyable<Obstacle22, Obstacle_Trigger_Interface> {
public:
    platform::Handle<platform::Animator> anim;
    Obstacle22();
    Obstacle22(const Obstacle22& other);
    void ChangeTrapStatus() override;
    void PlaySound();
    void remapReferences(const platform::CloneMap& map) override;
};

// Snaps on contact (the button does nothing to it).
class Obstacle31_BearTrap : public platform::Copyable<Obstacle31_BearTrap, Obstacle_Trigger_Interface> {
public:
    void OnTriggerEnter(const platform::Collider& other) override;
    void LateUpdate() override;

private:
    bool pending_ = false;
};

class Obstacle5_Saw_ManualTrigger : public platform::Copyable<Obstacle5_Saw_ManualTrigger, Obstacle_Trigger_Interface> {
public:
    void ChangeTrapStatus() override;
};

class Obstacle_Boxing : public platform::Copyable<Obstacle_Boxing, Obstacle_Trigger_Interface> {
public:
    platform::Handle<platform::GameObject> springs;
    void ChangeTrapStatus() override;
    void remapReferences(const platform::CloneMap& map) override;
};

class TriggerButton : public platform::Copyable<TriggerButton> {
public:
    std::vector<platform::Handle<Obstacle_Trigger_Interface>> trapElements;
    bool usingScript = false;

    TriggerButton();
    TriggerButton(const TriggerButton& other);
    // Called by the scene (the button's animation or trigger event).
    void OnButtonTriggered();
    bool isEnabled() const { return buttonEnabled; }
    void remapReferences(const platform::CloneMap& map) override;

private:
    bool buttonEnabled = true;
};

}  // namespace Tovu
