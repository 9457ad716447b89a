/*
 * Runs a battle fighter from setup to death. Initialize resets the body, PrepareBattle ties it to
 * a battle, and Active starts the chase; from then on the updates drive the kind's own step, the
 * current state and the head of the action queue, in that order. The isActive flag gates the
 * updates, damage and death, so clearing it is what stops a fighter. Death and celebration both
 * empty the queue and hide the core, but only death destroys the object.
 */
#include "game/core/fighter/AICharacter.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/core/camera/CameraController.h"
#include "game/core/data/BattleArena.h"
#include "game/core/fighter/AIAnimator.h"
#include "game/core/fighter/AnimatorHandle.h"
#include "game/core/fighter/Core.h"
#include "game/core/fighter/DamageDisplayManager.h"
#include "game/core/fighter/FightServices.h"
#include "game/core/fighter/SpriteBar.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/world/Pool.h"

namespace Tovu {

namespace {
// Compares bit patterns, not values: 0 and -0 differ, while a NaN equals itself. A match therefore
// means the remembered inputs were exactly these.
bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool sameBits(const platform::Vector3& a, const platform::Vector3& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}
bool sameBits(const platform::Quaternion& a, const platform::Quaternion& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z) && sameBits(a.w, b.w);
}
}  // namespace

// hasInit starts false so the copy's Initialize binds its own animator handle and core. The
// remembered look and the search place also start fresh.
AICharacter::AICharacter(const AICharacter& other)
    : Controller(other),
      spriteBar(other.spriteBar),
      level(other.level),
      chessType(other.chessType),
      index(other.index),
      deadFx(other.deadFx),
      aiAnimator(other.aiAnimator),
      durShake(other.durShake),
      StreShake(other.StreShake),
      hasInit(false) {}

// Asked several times a frame by every fighter: whether the battle's component
// still lives is read from its handle without taking a reference to it.
FighterBattle* AICharacter::battleController() const {
    // The order matters: the raw pointer may be read only once the handle shows that its target
    // still lives.
    if (!battleOwner_ || battleHandle_.weak().expired() || battleOwner_->isDestroyed()) return nullptr;
    return battle_;
}

// Each state keeps a pointer to this fighter, so states can't be shared with a copy.
void AICharacter::createStates() {
    attackState = std::make_shared<AttackState>(this);
    chaseState = std::make_shared<ChaseState>(this);
}

// The binding inside the hasInit block happens once; the rest runs on each call, so a fighter can
// be reset for another use. The old state is dropped without its ExitState.
void AICharacter::Initialize() {
    if (!hasInit) {
        hasInit = true;
        if (AnimatorHandle* h = animatorHandle.get()) h->Initialize(this);
        if (Core* c = core.get()) c->Initialize(this);
    }
    if (AnimatorHandle* h = animatorHandle.get()) h->gameObject().SetActive(true);
    if (Core* c = core.get()) c->Active();
    isActive = false;
    if (SpriteBar* bar = spriteBar.get()) bar->gameObject().SetActive(false);
    currentState = nullptr;
}

void AICharacter::PrepareBattle(FighterBattle* battle) {
    battle_ = battle;
    platform::Component* owner = battle ? battle->BattleComponent() : nullptr;
    battleHandle_ = owner ? owner->handle() : platform::Handle<platform::Component>();
    battleOwner_ = owner;
    if (owner) transform().SetParent(&owner->transform(), true);
    stats.ResetStats();
    isActive = false;
    // Only an AIAnimator can play weapon attacks. Another kind of handle is logged and leaves
    // aiAnimator empty, but the fighter still joins the battle.
    auto* anim = dynamic_cast<AIAnimator*>(animatorHandle.get());
    aiAnimator = anim ? anim->handle<AIAnimator>() : platform::Handle<AIAnimator>();
    if (!aiAnimator) platform::Debug::LogError(fmt::format("{}: the fighter carries no AIAnimator", name()));
}

void AICharacter::Active() {
    isActive = true;
    // The bar is set to full to match the health that PrepareBattle reset.
    if (SpriteBar* bar = spriteBar.get()) bar->UpdateBar(1);
    SwitchState(chaseState.get());
}

void AICharacter::SwitchState(Tovu::State* state) {
    if (currentState) currentState->ExitState();
    // The new state is stored before it is entered, so code run by EnterState already sees it as
    // current. Passing the current state again exits and re-enters it; null leaves the fighter
    // without a state.
    currentState = state;
    if (currentState) currentState->EnterState();
}

void AICharacter::Update() {
    if (!isActive || !IsFighting()) return;
    UpdateLogic();
    if (currentState) currentState->UpdateLogic();
    // The queue is looked at after the state has run, so an action the state has just queued gets
    // its first step in this frame, and a queue emptied by a death runs nothing.
    if (!queueAction.empty()) {
        std::shared_ptr<AIAction> head = queueAction.front();  // kept alive through its own FinishAction
        head->UpdateLogic(platform::Time::deltaTime());
    }
}

void AICharacter::FixedUpdate() {
    if (!isActive) return;
    UpdatePhysic();
    if (currentState) currentState->UpdatePhysic();
    if (!queueAction.empty()) {
        std::shared_ptr<AIAction> head = queueAction.front();
        head->UpdatePhysic(platform::Time::fixedDeltaTime());
    }
}

// Falls back to the copied list when opponentList gives nullptr, so both kinds of fighter get an
// answer.
bool AICharacter::HasTargets() {
    if (const std::vector<AICharacter*>* list = opponentList()) return !list->empty();
    return !GetTargets().empty();
}

AICharacter* AICharacter::GetClosestTarget() {
    const std::vector<AICharacter*>* list = opponentList();
    FighterBattle* battle = battleController();
    // The shared positions spare each fighter a copy of the list and a walk over it. The slower
    // search below serves fighters without a battle or a list to read in place.
    if (list && battle)
        return battle->PositionsOf(*list).Nearest(*list, transform().position(), kTargetSearchRadius, &targetPlace_);
    const std::vector<AICharacter*> targets = GetTargets();
    const platform::Vector3 here = transform().position();
    // Starting at the radius with a strict comparison covers both limits: a target exactly at the
    // radius is refused, and for distances 4, 3, 3 the second one is kept.
    float best = kTargetSearchRadius;
    AICharacter* closest = nullptr;
    for (AICharacter* t : targets) {
        if (!t || t->isDestroyed()) continue;
        const float d = platform::Vector3::Distance(here, t->transform().position());
        if (d < best) {
            best = d;
            closest = t;
        }
    }
    return closest;
}

void AICharacter::HandleLookTarget(const platform::Vector3& direction, float snapValue) {
    // A zero vector gives no direction to face, so the rotation is left alone.
    if (direction.sqrMagnitude() == 0) return;
    platform::Transform& self = transform();
    const platform::Quaternion current = self.rotation();
    // A fighter that stands facing the same way gets the same turn as last
    // time from the same inputs: the look and the blend are not worked out again.
    if (!look_.valid || !sameBits(look_.direction, direction) || !sameBits(look_.snap, snapValue) ||
        !sameBits(look_.from, current)) {
        look_.direction = direction;
        look_.snap = snapValue;
        look_.from = current;
        look_.to = platform::Quaternion::Lerp(current, platform::Quaternion::LookRotation(direction), snapValue);
        look_.valid = true;
    }
    // Read just before the write, so that a difference afterwards can come only from this turn.
    const std::uint64_t before = platform::Transform::changeCount();
    self.setRotation(look_.to);
    // A write that changed nothing counted no change, and there is no turn to tell.
    if (platform::Transform::changeCount() == before) return;
    if (FighterBattle* battle = battleController()) battle->NoteTurn(before, gameObject());
}

void AICharacter::SetMoveAmount(float amount) {
    if (AnimatorHandle* h = animatorHandle.get()) h->SetFloat("MoveAmount", amount);
}

void AICharacter::AddAction(std::shared_ptr<AIAction> action) {
    if (!action) return;
    // Only an action that finds the queue empty is entered here; a later one waits until
    // FinishAction brings it to the front.
    if (queueAction.empty()) action->OnActionEnter();
    queueAction.push_back(std::move(action));
}

// Removes the head without calling ExitAction, which is kept for actions cut short by
// clearActions. The next action is entered at once, but gets its first update on a later step.
void AICharacter::FinishAction() {
    if (queueAction.empty()) return;
    queueAction.pop_front();
    if (!queueAction.empty()) queueAction.front()->OnActionEnter();
}

namespace {
// Ends the head action and empties the queue. The queue is taken first, so an
// action that finishes itself (or queues another) on its way out changes
// nothing being walked.
void clearActions(std::deque<std::shared_ptr<AIAction>>& queue) {
    std::deque<std::shared_ptr<AIAction>> taken;
    taken.swap(queue);
    // Only the head has been entered, so only the head is told to exit; the waiting actions are
    // just released.
    if (!taken.empty()) taken.front()->ExitAction();
    // Drops whatever the head queued while exiting.
    queue.clear();
}

void hideCore(Core* core) {
    if (core) core->Deactive();
}
}  // namespace

void AICharacter::OnTakeDamage(const DamageInfo& info) {
    // A fighter already dead or not yet started ignores hits, so a late blow can't kill it twice.
    if (!isActive) return;
    const platform::Color colour = isAlly() ? platform::Color{0.3f, 0.7f, 1, 1} : platform::Color{1, 0.3f, 0.3f, 1};
    if (auto* numbers = DamageDisplayManager::Instance())
        numbers->Add(damageText(info.damage), colour, transform().position() + platform::Vector3{0, 5, 0});
    PlayFighterSound(info.impactSound);
    stats.ModifyHealth(info.damage);
    SpriteBar* bar = spriteBar.get();
    // The bar takes the health left after the hit, so it must follow ModifyHealth.
    if (bar) bar->UpdateBar(stats.GetNormalizeHealth());
    if (stats.currentHealth <= 0) {
        if (auto* rig = CameraController::Instance()) rig->ShakeCamera(durShake, StreShake, 10, 90, true);
        if (bar) bar->Deactive();
        // Dying comes last, because it destroys the object and lets the battle react.
        Die(true);
    }
}

std::string AICharacter::damageText(float damage) {
    // Truncated toward zero; a value no integer holds shows as 0 rather than
    // as whatever the conversion would make of it.
    if (!std::isfinite(damage) || std::fabs(damage) >= 2147483648.0f) return "0";
    return std::to_string(static_cast<int>(damage));
}

void AICharacter::Die(bool deactiveCharacter) {
    if (!isActive) return;
    dieSteps(deactiveCharacter);
    // The report follows the death steps, so the battle sees this fighter inactive with its queue
    // empty. Without a living battle the fighter still dies, unreported.
    if (FighterBattle* battle = battleController()) reportDeath(*battle);
}

void AICharacter::dieSteps(bool deactiveCharacter) {
    // Cleared before anything else, so a hit or a second Die set off by the steps below returns at
    // once.
    isActive = false;
    --lifeCount;
    if (deactiveCharacter)
        if (AnimatorHandle* h = animatorHandle.get()) h->DeactiveCharacter();
    clearActions(queueAction);
    hideCore(core.get());
    const platform::Vector3 at = transform().position() + platform::Vector3::up();
    // The effect is a pooled object apart from the fighter and takes its scale. If the pool gives
    // none, the death goes on without it.
    if (platform::GameObject* fx = platform::PoolManager::Spawn("FX", "FireDeath", at, platform::Quaternion::identity())) {
        fx->transform().setLocalScale(transform().localScale());
        fx->transform().setPosition(at);
        if (auto* ps = fx->GetComponent<platform::ParticleSystem>()) ps->Play();
        platform::PoolManager::Despawn(fx, 1.5f);
    }
    platform::GameObject::Destroy(&gameObject());
}

// Leaves isActive and the current state as they are; only the scripted actions and the core are
// stopped.
void AICharacter::Celebration() {
    clearActions(queueAction);
    hideCore(core.get());
}

// Points the copied handles at the clone's own parts. The battle pointers need no remapping, as a
// copy starts without a battle.
void AICharacter::remapReferences(const platform::CloneMap& map) {
    Controller::remapReferences(map);
    spriteBar = map.remap(spriteBar);
    deadFx = map.remap(deadFx);
    aiAnimator = map.remap(aiAnimator);
}

}  // namespace Tovu
