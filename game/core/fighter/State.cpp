/*
 * Runs a fighter's automatic behaviour as two states that hand over to each other at the fighter's
 * attack range. Chasing steers the movement agent towards a target; attacking stands still, faces
 * the closest opponent and starts attacks on a timer. That timer lives in the attack state, but
 * both states count it down.
 */
#include "game/core/fighter/State.h"

#include "game/core/fighter/AIAnimator.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/fighter/Core.h"
#include "game/core/fighter/Retarget.h"
#include "platform/Time.h"

namespace Tovu {

namespace {
Movement* movementOf(AICharacter& c) {
    Core* core = c.core.get();
    return core ? core->movement.get() : nullptr;
}
}  // namespace

AttackState::AttackState(AICharacter* owner) : State("donburako", owner), aiCharacter(owner) {}

void AttackState::EnterState() {
    aiCharacter->SetMoveAmount(0);
    if (Movement* m = movementOf(*aiCharacter)) m->StopAgent();
}

void AttackState::UpdateLogic() {
    AICharacter& self = *aiCharacter;
    // With no targets the fighter stays in this state and the timer stands still.
    if (!self.HasTargets()) return;
    AICharacter* next = self.GetClosestTarget();
    Retarget(currentTarget, next);
    if (!next) {
        self.SwitchState(self.chaseState.get());
        return;
    }
    const platform::Vector3 here = self.transform().position();
    const platform::Vector3 there = next->transform().position();
    // Strictly greater here and less or equal in the chase, so a target exactly at range does not
    // make the states alternate.
    if (platform::Vector3::Distance(here, there) > self.stats.attackRange) {
        self.SwitchState(self.chaseState.get());
        return;
    }
    const float dt = platform::Time::deltaTime();
    platform::Vector3 direction = (there - here).normalized();
    direction.y = 0;
    self.HandleLookTarget(direction, dt * 10);
    if (AIAnimator* anim = self.aiAnimator.get()) anim->UpdateTarget(next);
    // Reloaded with attackSpeed, which therefore acts as seconds between attacks: at 1.5, the next
    // one starts about 1.5 s later.
    attackTimer -= dt;
    if (attackTimer <= 0) {
        if (AIAnimator* anim = self.aiAnimator.get()) anim->PlayAttackAnimation();
        attackTimer = self.stats.attackSpeed;
    }
}

ChaseState::ChaseState(AICharacter* owner) : State("Chase", owner), aiCharacter(owner) {}

void ChaseState::UpdateLogic() {
    AICharacter& self = *aiCharacter;
    // Set to idle first, so the early returns below leave the fighter standing; it is raised to 1
    // once a target is found.
    self.SetMoveAmount(0);
    // The wait goes on while chasing: with 1 s left, a chase of 0.6 s leaves 0.4 s on arrival.
    if (self.attackState) self.attackState->attackTimer -= platform::Time::deltaTime();
    if (!self.HasTargets()) return;
    AICharacter* t = target.get();
    // A target is kept until it is gone or inactive, even if another comes closer; the attack
    // state picks the closest every time.
    if (!t || !t->isActive) {
        t = self.GetClosestTarget();
        target = t ? t->handle<AICharacter>() : platform::Handle<AICharacter>();
        if (!t) return;
    }
    self.SetMoveAmount(1);
    // Sent again on each update because the target may have moved.
    if (Movement* m = movementOf(self)) m->SetTarget(t->transform().position());
    if (platform::Vector3::Distance(self.transform().position(), t->transform().position()) <=
        self.stats.attackRange)
        self.SwitchState(self.attackState.get());
}

}  // namespace Tovu
