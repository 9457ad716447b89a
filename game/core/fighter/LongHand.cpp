/*
 * Plays an attack in which the arms stretch out and the damage lands half a second later.
 * PlayAttackAnimation shows and stretches the arms, then schedules ScaleBack by name; ScaleBack
 * deals the damage, shrinks the arms and hides them.
 */
#include "game/core/fighter/LongHand.h"

#include "game/core/fighter/FightServices.h"
#include "game/core/fighter/Controller.h"
#include "platform/world/Tween.h"

namespace Tovu {

LongHand::LongHand() { registerScaleBack(); }

// The registered callback captures `this`, so a copy must register its own.
LongHand::LongHand(const LongHand& other)
    : Copyable<LongHand, AIAnimator>(other), hand(other.hand), activeSound(other.activeSound) {
    registerScaleBack();
}

void LongHand::registerScaleBack() {
    registerMethod("ScaleBack", [this] { ScaleBack(); });
}

void LongHand::PlayAttackAnimation() {
    PlayAnimation("Attack", 0.1f, 1, false);
    PlayFighterSound(activeSound);
    float length = 0.5f;
    // A target 6 units away gives a length of 3; without a target it stays 0.5.
    if (Controller* t = target.get())
        length = platform::Vector3::Distance(transform().position(), t->transform().position()) / 2;
    for (auto& arm : hand) {
        platform::GameObject* a = arm.get();
        if (!a) continue;
        a->SetActive(true);
        platform::Tweens::Scale(a->transform(), {1, length, 1}, 0.5f);
    }
    Invoke("ScaleBack", 0.5f);
}

void LongHand::ScaleBack() {
    // Looked up afresh, since the target may have gone during the delay.
    if (Controller* t = target.get()) {
        DamageInfo info;
        if (Controller* owner = controller.get()) info.damage = owner->stats.damage;
        t->OnTakeDamage(info);
    }
    for (auto& arm : hand) {
        platform::GameObject* a = arm.get();
        if (!a) continue;
        // Captured by value, so an arm destroyed before the tween completes is simply skipped.
        platform::Handle<platform::GameObject> h = arm;
        platform::Tweens::Scale(a->transform(), {1, 1, 1}, 0.5f).OnComplete([h] {
            if (platform::GameObject* o = h.get()) o->SetActive(false);
        });
    }
}

void LongHand::DeactiveCharacter() {
    gameObject().SetActive(false);
    for (auto& arm : hand)
        if (platform::GameObject* a = arm.get()) a->SetActive(false);
}

void LongHand::remapReferences(const platform::CloneMap& map) {
    AIAnimator::remapReferences(map);
    for (auto& arm : hand) arm = map.remap(arm);
}

}  // namespace Tovu
