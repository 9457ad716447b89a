/*
 * Turns touch input into fighter actions. The pointer handlers leave a swipe or tap flag, and
 * HandleDash and HandleCombo consume it when the host calls them. A tap goes either to the
 * animator, which picks the next move of the current weapon, or to a queued MaxPunchAction that
 * flies the fighter in first. In the other direction, methods registered by name open and close
 * the combo window and pass root motion back to the fighter. Components are held through handles
 * that can come up empty, so they are looked up and checked at each use.
 */
#include "game/core/fighter/MainCharacter.h"

#include <cmath>

#include "game/core/fighter/FightServices.h"
#include "game/core/fighter/SpriteBar.h"
#include "game/core/fighter/Weapon.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/world/Animator.h"
#include "platform/world/CharacterController.h"

namespace Tovu {

namespace {

constexpr float kSwipePixels = 50;
constexpr float kTransition = 0.1f;
constexpr int kLayer = 1;
constexpr float kFlySpeed = 30;  // per second, before Move's doubling

// Zero gives zero, so an axis without movement never turns into a direction.
float sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// The vector normalised, zero when it is 1e-5 long or less.
platform::Vector2 unit(const platform::Vector2& v) {
    const float m = v.magnitude();
    return m > 1e-5f ? platform::Vector2{v.x / m, v.y / m} : platform::Vector2{};
}
platform::Vector3 unit(const platform::Vector3& v) {
    const float m = v.magnitude();
    return m > 1e-5f ? platform::Vector3{v.x / m, v.y / m, v.z / m} : platform::Vector3{};
}

}  // namespace

// ---------------------------------------------------------------- InputHandle

void InputHandle::Active() {
    // Both flags are cleared so that input left from before activation cannot trigger a move.
    isComboing = false;
    isActive = true;
    isSwiping = false;
}

bool InputHandle::GetSwipeInput() {
    const bool swiped = isSwiping;
    isSwiping = false;
    return swiped;
}

// The flag waits until it is read, so two taps between two reads count as one.
bool InputHandle::GetComboInput() {
    const bool tapped = isComboing;
    isComboing = false;
    return tapped;
}

void InputHandle::OnPointerDown(const platform::PointerEventData& e) {
    startPosition = e.position;
    // Drops only an unread swipe; an unread tap survives the next press.
    isSwiping = false;
}

void InputHandle::OnPointerUp(const platform::PointerEventData& e) {
    direction = e.position - startPosition;
    // Must be measured before the direction is normalised below. From (100, 100) to (160, 100) the
    // drag is 60 long, so it is a swipe with direction (1, 0); a drag of exactly 50 is still a
    // tap.
    if (direction.magnitude() > kSwipePixels)
        isSwiping = true;
    else
        isComboing = true;
    direction = unit(direction);
}

// ---------------------------------------------------------------- MainCharacter

MainCharacterAnimator* MainCharacter::animator() const { return animator_.get(); }

void MainCharacter::animator(MainCharacterAnimator* a) {
    animator_ = a ? a->handle<MainCharacterAnimator>() : platform::Handle<MainCharacterAnimator>();
    // The same component is kept under two handle types: the typed one serves combos,
    // animatorHandle serves the roll and the flying punch.
    if (a) animatorHandle = a->handle<AnimatorHandle>();
}

void MainCharacter::Initialize() {
    AICharacter::Initialize();
    // Assigned after the base Initialize, so these are the states the fighter ends up with.
    attackState = std::make_shared<AttackState>(this);
    attackState->stateName = "donburako";
    chaseState = std::make_shared<ChaseState>(this);
    chaseState->stateName = "Chase";
}

void MainCharacter::Active() {
    // Takes part in the fight (hits land, queued actions run) but enters no
    // automatic state: it only does what its host tells it.
    isActive = true;
    // Shows the bar, completely filled.
    if (SpriteBar* bar = spriteBar.get()) bar->UpdateBar(1);
}

// Hands out a copy of the battle's enemy list, empty when there is no battle; opponentList gives
// the list itself.
std::vector<AICharacter*> MainCharacter::GetTargets() {
    if (FighterBattle* battle = battleController()) return battle->EnemyFighters();
    return {};
}

// The pointer refers to the battle's own list, so it must not outlive the battle. Null means there
// is no battle.
const std::vector<AICharacter*>* MainCharacter::opponentList() {
    FighterBattle* battle = battleController();
    return battle ? &battle->EnemyFighters() : nullptr;
}

void MainCharacter::OnTakeDamage(const DamageInfo& info) {
    // Before Active has run, hits are ignored and cost no health.
    if (!isActive) return;
    AICharacter::OnTakeDamage(info);
}

void MainCharacter::Die(bool deactiveCharacter) {
    // The base death tells the battle when the fighter was active; otherwise
    // it is told here: either way exactly once.
    if (isActive) {
        AICharacter::Die(deactiveCharacter);
        return;
    }
    if (FighterBattle* battle = battleController()) battle->OnAllyDie(this);
}

void MainCharacter::HandleDash() {
    InputHandle* input = inputHandle.get();
    // The swipe is read before isInteracting is tested, so a swipe made during another move is
    // used up, not saved for later.
    if (!input || !input->GetSwipeInput() || isInteracting) return;
    // Snapped to one axis, so X and Y select one of four roll directions. They are set before the
    // clip starts.
    const platform::Vector2 v = ClaimDirection(input->direction);
    if (AnimatorHandle* h = animatorHandle.get()) {
        h->SetFloat("X", v.x);
        h->SetFloat("Y", v.y);
        h->PlayAnimation("Roll", kTransition, kLayer, false);
    }
}

// Decides between flying in and chaining a move. The tap is consumed first, so it is lost if there
// is no animator.
void MainCharacter::HandleCombo() {
    InputHandle* input = inputHandle.get();
    if (!input || !input->GetComboInput()) return;
    MainCharacterAnimator* anim = animator();
    if (!anim) return;
    Controller* opponent = target.get();
    Weapon* weapon = anim->currentWeapon.get();
    // Without a weapon the reach is 0, so a target at any distance above 0 is flown at.
    const float reach = weapon ? weapon->attackRange : 0;
    // During a move the distance is not considered: the tap goes to the animator, which accepts it
    // only while the combo window is open.
    if (opponent && !isInteracting &&
        platform::Vector3::Distance(transform().position(), opponent->transform().position()) > reach) {
        AddAction(std::make_shared<MaxPunchAction>(this, opponent->gameObject().handle()));
        return;
    }
    anim->HandleCombo();
}

// Keeps the sign of the longer axis and drops the other: (0.8, -0.6) becomes (1, 0) and (0.6,
// -0.8) becomes (0, -1). Equal lengths give (0, 0).
platform::Vector2 MainCharacter::ClaimDirection(const platform::Vector2& d) {
    const float ax = std::fabs(d.x), ay = std::fabs(d.y);
    if (ax > ay) return {sign(d.x), 0};
    if (ax < ay) return {0, sign(d.y)};
    return {0, 0};
}

void MainCharacter::Move(const platform::Vector3& motion) {
    // The doubling applies to root motion and to the punch flight alike, so changing it alters
    // both.
    if (auto* cc = characterController.get()) cc->Move(motion * 2.0f);
}

void MainCharacter::OnAnimatorMove(const platform::Vector3& deltaPosition) {
    if (isInteracting) Move(deltaPosition);
}

// After a clone, handles to objects copied along must lead to the copies; otherwise the new
// fighter would drive the old one's parts.
void MainCharacter::remapReferences(const platform::CloneMap& map) {
    AICharacter::remapReferences(map);
    inputHandle = map.remap(inputHandle);
    characterController = map.remap(characterController);
    target = map.remap(target);
    animator_ = map.remap(animator_);
}

void MainCharacter::reportDamage(FighterBattle& battle, const DamageInfo& info) { battle.OnAllyTakeDamage(info); }

void MainCharacter::reportDeath(FighterBattle& battle) { battle.OnAllyDie(this); }

// ---------------------------------------------------------------- MainCharacterAnimator

MainCharacterAnimator::MainCharacterAnimator() { registerEvents(); }

MainCharacterAnimator::MainCharacterAnimator(const MainCharacterAnimator& other)
    : Copyable<MainCharacterAnimator, AIAnimator>(other),
      mainCharacter(other.mainCharacter),
      currentIndexMoveSet(other.currentIndexMoveSet),
      currentMoveSet_(other.currentMoveSet_) {
    // The registered lambdas capture `this`, so a copy registers its own; they must act on the
    // copy and not on its source.
    registerEvents();
}

void MainCharacterAnimator::registerEvents() {
    registerMethod("ActiveCombo", [this] { ActiveCombo(); });
    registerMethod("DeactiveCombo", [this] { DeactiveCombo(); });
    registerMethod("OnAnimatorMove", [this] {
        MainCharacter* fighter = mainCharacter.get();
        platform::Animator* a = animator();
        if (fighter && a) fighter->OnAnimatorMove(a->deltaPosition());
    });
}

// The move is kept as an index and looked up in the weapon held now, so after a weapon change it
// yields that weapon's entry or null. The pointer leads into the weapon's vector and must not be
// kept across changes to it.
const MoveSetInfo* MainCharacterAnimator::currentMoveSet() const {
    Weapon* w = currentWeapon.get();
    if (!w || currentMoveSet_ < 0 || currentMoveSet_ >= int(w->moveSets.size())) return nullptr;
    return &w->moveSets[std::size_t(currentMoveSet_)];
}

void MainCharacterAnimator::Initialize(Controller* controller) {
    AnimatorHandle::Initialize(controller);
    // Gives null for a null controller as well as for another type; either way the link is
    // cleared, and root motion and opening moves are then skipped.
    auto* fighter = dynamic_cast<MainCharacter*>(controller);
    if (!fighter) {
        platform::Debug::LogError("MainCharacterAnimator: the controller is not a MainCharacter");
        mainCharacter = nullptr;
        return;
    }
    mainCharacter = fighter->handle<MainCharacter>();
}

void MainCharacterAnimator::ResetAnimator() {
    if (auto* a = animator()) a->Rebind();
}

// An index outside the weapon's list changes nothing, so the combo position holds only moves that
// were started.
void MainCharacterAnimator::playMove(int index) {
    Weapon* w = currentWeapon.get();
    if (!w || index < 0 || index >= int(w->moveSets.size())) return;
    currentIndexMoveSet = index;
    currentMoveSet_ = index;
    const MoveSetInfo& move = w->moveSets[std::size_t(index)];
    PlayFighterSound(move.activeSound);
    PlayAnimation(move.animationName, kTransition, kLayer, false);
}

void MainCharacterAnimator::HandleCombo() {
    Weapon* w = currentWeapon.get();
    const int moves = w ? int(w->moveSets.size()) : 0;
    if (moves == 0) return;  // a weapon without moves has no combo
    platform::Animator* a = animator();
    MainCharacter* fighter = mainCharacter.get();
    // With the window open the next move follows even while the fighter is interacting. With three
    // moves, the index runs 0, 1, 2 and back to 0.
    if (a && a->GetBool("CandoCombo")) {
        int next = currentIndexMoveSet + 1;
        // Also catches an index left over from a weapon with more moves.
        if (next >= moves || next < 0) next = 0;
        playMove(next);
        // Closes the window at once, so one opening accepts one tap.
        a->SetBool("CandoCombo", false);
        return;
    }
    // Outside the window a tap starts the combo from the first move, and only when the fighter is
    // free.
    if (fighter && !fighter->isInteracting) playMove(0);
}

void MainCharacterAnimator::ActiveCombo() { SetBool("CandoCombo", true); }
void MainCharacterAnimator::DeactiveCombo() { SetBool("CandoCombo", false); }

void MainCharacterAnimator::remapReferences(const platform::CloneMap& map) {
    AIAnimator::remapReferences(map);
    mainCharacter = map.remap(mainCharacter);
}

// ---------------------------------------------------------------- MaxPunchAction

MaxPunchAction::MaxPunchAction(MainCharacter* fighter, platform::Handle<platform::GameObject> targetObject)
    : AIAction(fighter), target(std::move(targetObject)) {
    if (fighter) mainCharacter = fighter->handle<MainCharacter>();
}

void MaxPunchAction::OnActionEnter() {
    if (MainCharacter* f = mainCharacter.get())
        if (AnimatorHandle* h = f->animatorHandle.get()) h->PlayAnimation("FlyForward", kTransition, kLayer, false);
}

// Flies one step per frame until the weapon's reach is met. The distance is taken before the step,
// so the fighter still moves once in the frame that ends the flight.
void MaxPunchAction::UpdateLogic(float) {
    MainCharacter* f = mainCharacter.get();
    platform::GameObject* t = target.get();
    if (!f) return;
    if (!t) {
        // The target is gone: nothing left to fly at.
        ExitAction();
        return;
    }
    const platform::Vector3 here = f->transform().position();
    const platform::Vector3 there = t->transform().position();
    const float distance = platform::Vector3::Distance(here, there);
    // Height is left out, so the flight stays level.
    const platform::Vector3 direction = unit(platform::Vector3{there.x - here.x, 0, there.z - here.z});
    // Move doubles this, giving 60 units per second: at a frame time of 0.02 s the argument is 0.6
    // long and the controller is asked for 1.2.
    f->Move(direction * (platform::Time::deltaTime() * kFlySpeed));
    const MainCharacterAnimator* anim = f->animator();
    const Weapon* w = anim ? anim->currentWeapon.get() : nullptr;
    if (distance <= (w ? w->attackRange : 0)) ExitAction();
}

// Ends the flight both on arrival and when the target is gone, so the punch clip plays in either
// case. FinishAction comes last, after the clip has been started.
void MaxPunchAction::ExitAction() {
    MainCharacter* f = mainCharacter.get();
    if (!f) return;
    if (AnimatorHandle* h = f->animatorHandle.get()) h->PlayAnimation("PunchHard", kTransition, kLayer, false);
    f->FinishAction();
}

}  // namespace Tovu
