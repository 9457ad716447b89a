/*
 * Plays the traps' reactions and runs the button that sets them off. With usingScript set, the
 * button calls ChangeTrapStatus on its live elements, and they answer with tweens or an animator
 * state. Obstacle31_BearTrap instead waits for a contact and acts on it in LateUpdate. The chained
 * tweens keep a handle to their object, so one destroyed in mid-motion is skipped.
 */
#include "game/runner/traps/Obstacle_Trigger_Interface.h"

#include "game/core/audio/AudioManager.h"
#include "game/core/data/TrapAnimations.h"
#include "game/runner/crowd/Utilities.h"
#include "platform/world/Animator.h"
#include "platform/world/Tween.h"

namespace Tovu {

using platform::Ease;
using platform::RotateMode;
using platform::Tween;
using platform::Tweens;
using platform::Vector3;

namespace {
void playOneShot(const char* clip, float volume) {
    if (auto* am = AudioManager::Instance()) am->PlayOneShot(clip, volume, 0);
}
// The world Euler z angle of `t` turned by `delta` from where it stands now.
Vector3 turnedZ(const platform::Transform& t, float delta) {
    Vector3 e = t.eulerAngles();
    e.z += delta;
    return e;
}
}  // namespace

void Obstacle15_SpikeBarrier_Open::ChangeTrapStatus() {
    // The sign picks the direction: from z 0, a set flag turns to -82.5 and settles at -80, a
    // clear one turns to 82.5 and settles at 80.
    const float sign = startRotateCloclwise ? 1.0f : -1.0f;
    const float t = Utilities::OBS15_SPIKEBARRIER_MOVING_TIME;
    auto obj = gameObject().handle();
    Tweens::Rotate(transform(), turnedZ(transform(), -82.5f * sign), t / 3, RotateMode::FastBeyond360)
        .SetEase(Ease::InSine)
        .SetDelay(Utilities::OBS15_SPIKEBARRIER_STALL_TIME)
        .OnKill([obj, sign, t] {
            // The angle is read only now, when the first turn has ended, so the settling is
            // measured from where that turn left the trap.
            if (auto* o = obj.get())
                Tweens::Rotate(o->transform(), turnedZ(o->transform(), 2.5f * sign), t / 4.5f).SetEase(Ease::OutCubic);
        });
}

Obstacle22::Obstacle22() { registerMethod("PlaySound", [this] { PlaySound(); }); }
Obstacle22::Obstacle22(const Obstacle22& other) : platform::Copyable<Obstacle22, Obstacle_Trigger_Interface>(other) {
    // The lambda captures this, so a copy has to register its own; one taken from `other` would
    // call PlaySound on `other`.
    registerMethod("PlaySound", [this] { PlaySound(); });
}
void Obstacle22::ChangeTrapStatus() {
    if (auto* a = anim.get()) a->Play(kObstacle22Animation.state);
    Invoke("PlaySound", 1.1f);
}
void Obstacle22::PlaySound() { playOneShot("TrapSound", 1); }
void Obstacle22::remapReferences(const platform::CloneMap& map) { anim = map.remap(anim); }

void Obstacle31_BearTrap::OnTriggerEnter(const platform::Collider& other) { pending_ = true; }
void Obstacle31_BearTrap::LateUpdate() {
    if (!pending_) return;
    pending_ = false;
    if (auto* a = gameObject().GetComponentInParent<platform::Animator>()) a->Play(kBearTrapAnimation.state);
    // With its own collider off, the trap gets no further contacts and snaps once.
    if (auto* c = gameObject().GetComponent<platform::Collider>()) c->setEnabled(false);
}

void Obstacle5_Saw_ManualTrigger::ChangeTrapStatus() {
    // The legs take t/2, t and t/2, so 2t in all. Each starts when the one before ends and reads
    // the position reached: from y 1 the saw rises to 3.5, moves 11 towards negative x and comes
    // back down to 1.
    const float t = Utilities::OBS5_SAW_MANUAL_MOVING_PHASE_TIME;
    auto obj = gameObject().handle();
    // Up, across, down; then it stays.
    Tweens::MoveY(transform(), transform().position().y + 2.5f, t * 0.5f).OnKill([obj, t] {
        auto* o = obj.get();
        if (!o) return;
        Tweens::MoveX(o->transform(), o->transform().position().x - 11, t).OnKill([obj, t] {
            if (auto* o2 = obj.get()) Tweens::MoveY(o2->transform(), o2->transform().position().y - 2.5f, t * 0.5f);
        });
    });
}

void Obstacle_Boxing::ChangeTrapStatus() {
    if (auto* a = gameObject().GetComponent<platform::Animator>()) a->Play(kBoxingAnimation.state);
}
void Obstacle_Boxing::remapReferences(const platform::CloneMap& map) { springs = map.remap(springs); }

TriggerButton::TriggerButton() {}
TriggerButton::TriggerButton(const TriggerButton& other) : platform::Copyable<TriggerButton>(other) {}

void TriggerButton::OnButtonTriggered() {
    if (!buttonEnabled) return;
    playOneShot("ButtonTrigger", 1);
    // The loop runs over a copy of the list, so a trap that changes trapElements cannot upset it.
    // Without usingScript the press still plays the sound and uses the button up.
    if (usingScript)
        for (auto& element : std::vector(trapElements))
            if (auto* e = element.get()) e->ChangeTrapStatus();
    buttonEnabled = false;
}

void TriggerButton::remapReferences(const platform::CloneMap& map) {
    for (auto& h : trapElements) h = map.remap(h);
}

}  // namespace Tovu
