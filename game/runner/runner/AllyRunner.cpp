/*
 * Drives an allied runner from waiting on the course to its death, together with the gatherer that
 * recruits it and the spawner that places it. A touch on the gatherer leads to OnCollect, which
 * adds the runner to the crowd; from then on Update walks it to the slot set by
 * SetFormationPosition, unless GoAhead has sent it after a target. Trigger contacts are queued and
 * worked off in LateUpdate, where a hazard may end in Die. The collected flag, shared by these
 * paths, says whether the crowd still has to be told when the runner leaves.
 */
#include "game/runner/runner/AllyRunner.h"

#include <algorithm>
#include <cmath>

#include "game/core/audio/AudioManager.h"
#include "game/runner/crowd/CourseLinks.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/crowd/Utilities.h"
#include "game/runner/runner/AllyShooter.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/world/ParticleSystem.h"
#include "platform/world/Pool.h"
#include "platform/world/Tween.h"

using platform::GameObject;
using platform::Vector3;

namespace Tovu {

namespace {

void oneShot(const char* clip) {
    if (auto* am = platform::Scene::FindObjectOfType<AudioManager>()) am->PlayOneShot(clip, 1, 0);
}

}  // namespace

// Reuses the held crowd only while its object is active and otherwise searches the scene again.
// The result is null when no crowd is found, so callers check it.
CrowdController* AllyRunner::crowd() {
    CrowdController* c = crowd_.get();
    if (c && c->gameObject().activeInHierarchy()) return c;
    c = platform::Scene::FindObjectOfType<CrowdController>();
    crowd_ = c ? c->handle<CrowdController>() : platform::Handle<CrowdController>();
    return c;
}

EndingDefend* AllyRunner::endingDefend() const { return links::defenceOf(endingDefend_); }
void AllyRunner::setEndingDefend(EndingDefend* e) { endingDefend_ = links::defenceHandle(e); }
void AllyRunner::StartDefend(EndingDefend* e) { setEndingDefend(e); }

// The lookups and the set-up of gatherer and shooter run once, but the reset runs on each call, so
// a runner can be initialised again to start afresh. A gatherer or shooter handle that is already
// set is kept.
void AllyRunner::Initialize() {
    if (!hasInit) {
        hasInit = true;
        if (!gatherer) {
            if (auto* g = gameObject().GetComponentInChildren<AllyGatherer>()) gatherer = g->handle<AllyGatherer>();
        }
        if (AllyGatherer* g = gatherer.get()) g->Initialize(this);
        if (auto* cc = gameObject().GetComponent<platform::CharacterController>())
            characterController = cc->handle<platform::CharacterController>();
        animatorHandle = links::animatorHandleOf(animatorHandle, &gameObject());
        links::animatorInitialize(animatorHandle, &gameObject());
        if (!allyShooter) {
            if (auto* s = gameObject().GetComponentInChildren<AllyShooter>()) allyShooter = s->handle<AllyShooter>();
        }
        if (AllyShooter* s = allyShooter.get()) s->Initialize(this);
    }
    ResetCharacter();
}

// Returns the runner to its free state, with the gatherer on and the shooter off. It clears
// collected without telling the crowd, so a member should be detached before it is reset.
void AllyRunner::ResetCharacter() {
    endState = 0;
    hasSlot = false;
    if (AllyShooter* s = allyShooter.get()) s->Deactive();
    links::animatorReset(animatorHandle);
    links::animatorSetFloat(animatorHandle, "CountIdle", float(platform::Random::Range(0, 3)));
    if (AllyGatherer* g = gatherer.get()) g->gameObject().SetActive(true);
    if (auto* cc = characterController.get()) cc->setEnabled(true);
    moveAttack = false;
    isJumping = false;
    isDead = false;
    collected = false;
}

// The crowd is told last, when the flag is set and the gatherer is already off. The shooter is
// armed on joining only in backward mode.
void AllyRunner::OnCollect(bool playSound) {
    collected = true;
    if (playSound) oneShot("ConnectAllies");
    if (links::backwardMode())
        if (AllyShooter* s = allyShooter.get()) s->Active();
    if (AllyGatherer* g = gatherer.get()) g->gameObject().SetActive(false);
    if (CrowdController* c = crowd()) c->AddAlly(this);
}

// Clearing the flag before calling the crowd makes a repeated or nested call return at once, so
// the runner is removed once per joining.
void AllyRunner::DetachFromList() {
    if (!collected) return;
    collected = false;
    if (CrowdController* c = crowd()) c->RemoveAlly(this);
}

// Setting isDead first makes later calls return at once. A runner already detached has collected
// false, so the crowd is not told a second time.
void AllyRunner::Die() {
    if (isDead) return;
    isDead = true;
    GameObject& self = gameObject();
    self.SetActive(false);
    transform().SetParent(nullptr, true);
    oneShot("death");
    if (collected) {
        collected = false;
        if (CrowdController* c = crowd()) c->RemoveAlly(this);
    }
    const Vector3 at = transform().position() + Vector3{0, 1, 0};
    // A missing pool or effect skips only the visuals; the steps below still run.
    if (auto* pool = platform::PoolManager::Get("FX")) {
        if (GameObject* fx = pool->Spawn("FireDeath", at, platform::Quaternion::identity())) {
            if (auto* ps = fx->GetComponentInChildren<platform::ParticleSystem>()) ps->Play();
            pool->Despawn(fx, 1.5f);
        }
    }
    links::defenceUnitDied(endingDefend_);
    GameObject::Destroy(&self);
}

// Takes the runner out of the crowd and hands its movement to the moveAttack branch of Update,
// which has priority over slot following. A null target is accepted and leaves the runner
// standing.
void AllyRunner::GoAhead(GameObject* t) {
    if (auto* cc = characterController.get()) cc->setEnabled(false);
    moveAttack = true;
    target = t ? t->handle() : platform::Handle<GameObject>();
    if (GameObject* level = links::levelObject()) transform().SetParent(&level->transform(), true);
    DetachFromList();
}

void AllyRunner::SwitchLane(bool jumpUp) {
    links::animatorJump(animatorHandle);
    CrowdController* c = crowd();
    // The landing height is read from the crowd now, so yPosCrowd must already hold the new lane
    // when this is called. Without a crowd the runner lands at 0.
    const float lane = c ? c->yPosCrowd : 0;
    const Vector3 p = transform().localPosition();
    platform::Tweens::LocalJump(transform(), {p.x, lane, p.z}, 5, 1, 1)
        .SetEase(jumpUp ? platform::Ease::Linear : platform::Ease::InCubic);
}

void AllyRunner::Jump() {
    isJumping = true;
    jumpingTime = 0;
    jumpBase_ = transform().position().y;
    links::animatorJump(animatorHandle);
}

void AllyRunner::OnJumping() {
    jumpingTime += platform::Time::deltaTime();
    const float t = jumpingTime;
    // Height comes from the whole time in the air, not from the last frame, so frame errors do not
    // add up. If gravity were 10 and the start speed 5, t = 0.5 would give -1.25 + 2.5 = 1.25.
    float y = -0.5f * Utilities::JUMPTING_GRAVITY_MAGNITUDE * t * t + startJumpingSpeed * t;
    // The time test keeps the low first frames from counting as a landing. With the same numbers,
    // t = 0.98 gives 0.098, so the jump ends there and the height snaps to the base.
    if (t > 0.6f && y < 0.1f) {
        isJumping = false;
        y = 0;
    }
    // The arc rises from where the jump started (a jump on the raised lane
    // lands on that lane, not on the ground).
    Vector3 p = transform().position();
    p.y = jumpBase_ + y;
    transform().setPosition(p);
}

// The position is in the parent's space, because Update compares it with localPosition. Update
// also replaces its y with the crowd's height when a crowd is found.
void AllyRunner::SetFormationPosition(const Vector3& position) {
    slot = position;
    hasSlot = true;
}

// Adds just two local positions and ignores rotation, scale and any higher parent. A parent at (3,
// 0, 10) and a local (1, 0, -2) give (4, 0, 8).
Vector3 AllyRunner::GetWorldPos() const {
    Vector3 p = transform().localPosition();
    if (platform::Transform* parent = transform().parent()) p += parent->localPosition();
    return p;
}

void AllyRunner::DisableRunner() {
    if (auto* cc = characterController.get()) cc->setEnabled(false);
}

// Dropping the slot on both changes keeps a re-enabled runner from walking to an outdated place;
// it waits for the next SetFormationPosition.
void AllyRunner::OnEnable() { hasSlot = false; }
void AllyRunner::OnDisable() { hasSlot = false; }

void AllyRunner::Update() {
    if (!links::inGame()) return;
    const float dt = platform::Time::deltaTime();
    if (isJumping) OnJumping();
    if (moveAttack) {
        GameObject* t = target.get();
        // With the target gone the runner stands still; moveAttack stays set, so it does not go
        // back to its slot.
        if (!t) return;
        const Vector3 to = t->transform().position() - transform().position();
        if (to.magnitude() <= 2) {
            links::animatorSetFloat(animatorHandle, "MoveAmount", 0);
            links::animatorPlayAttack(animatorHandle);
        } else {
            const Vector3 unit = to.normalized();
            // The height is dropped after normalising, so a height difference slows the walk: a
            // target 3 across and 4 up gives a direction of length 0.6.
            const Vector3 dir{unit.x, 0, unit.z};
            transform().setPosition(transform().position() +
                                    dir * (Utilities::CROWDS_STANDARD_MOVING_SPEED * 1.5f * dt));
            // A target straight above or below leaves no horizontal direction to face, so the old
            // rotation is kept.
            if (dir.sqrMagnitude() > 0) transform().setRotation(platform::Quaternion::LookRotation(dir));
        }
    } else if (hasSlot && links::battleStateNone()) {
        const float lateral = GetWorldPos().x;
        // Outside this band, bounds included, slot following pauses. A holder at x 5 with the
        // runner at local x 2 gives 7, so no step is made.
        if (lateral >= -6.5f && lateral <= 6.5f) {
            if (CrowdController* c = crowd()) slot.y = c->yPosCrowd;
            platform::Transform& t = transform();
            const Vector3& at = t.localPosition();
            // A member on its slot stays put (a write would mark it and all
            // below it as moved); one there needs no step toward it.
            if (at.x != slot.x || at.y != slot.y || at.z != slot.z) {
                // At speed 3 and a frame of 0.02 seconds the step is 0.06 units, and it stops at
                // the slot without overshooting. A frame time of 0 gives no change, hence no
                // write.
                const Vector3 next = Vector3::MoveTowards(at, slot, formationSpeed * dt);
                if (next.x != at.x || next.y != at.y || next.z != at.z) t.setLocalPosition(next);
            }
        }
    }
    if (AllyShooter* s = allyShooter.get())
        if (s->isActive) s->UpdateLogic();
}

void AllyRunner::OnTriggerEnter(const platform::Collider& other) {
    // A handle is stored because the object may be gone by LateUpdate, where a null is skipped.
    pendingHazards_.push_back(other.gameObject().handle());
}

void AllyRunner::LateUpdate() {
    if (pendingHazards_.empty()) return;
    // The contacts move to a list of their own (both lists keep their room,
    // so a frame of contacts allocates nothing); one recorded meanwhile waits
    // for the next pass.
    handling_.swap(pendingHazards_);
    for (auto& h : handling_) {
        // Handling one contact can kill the runner, so the remaining ones are then dropped.
        if (isDead || isDestroyed()) break;
        if (GameObject* other = h.get()) handleHazard(other);
    }
    handling_.clear();
}

void AllyRunner::handleHazard(GameObject* other) {
    using links::Hazard;
    switch (links::hazardOf(other)) {
        case Hazard::Obstacle:
            DetachFromList();
            Die();
            break;
        case Hazard::Bridge:
            links::startBridge(other);
            break;
        case Hazard::Death:
        case Hazard::Edge: {
            // Leaving the parent first keeps the moving crowd from carrying the falling runner
            // along.
            transform().SetParent(nullptr, true);
            Vector3 end;
            const bool haveEnd = links::fallTarget(other, transform().position(), end);
            DetachFromList();
            if (haveEnd)
                fallTo(end);
            else
                Die();
            break;
        }
        case Hazard::TNT:
            links::startTNT(other);
            break;
        case Hazard::None:
            break;
    }
}

// Die waits until the jump lands, so the runner is out of the crowd but not yet dead while it
// falls. The callback holds a handle instead of this, since another contact may destroy the runner
// before then.
void AllyRunner::fallTo(const Vector3& worldEnd) {
    auto self = handle<AllyRunner>();
    platform::Tweens::Jump(transform(), worldEnd, 2, 1, 1)
        .SetEase(platform::Ease::Linear)
        .OnComplete([self] {
            if (AllyRunner* r = self.get()) r->Die();
        });
}

void AllyRunner::remapReferences(const platform::CloneMap& map) {
    gatherer = map.remap(gatherer);
    links::remap(map, animatorHandle);
    characterController = map.remap(characterController);
    allyShooter = map.remap(allyShooter);
    target = map.remap(target);
    links::remap(map, endingDefend_);
    crowd_ = map.remap(crowd_);
    // Queued contacts belong to the original, so a clone starts with none.
    pendingHazards_.clear();
    handling_.clear();
}

// ---------------------------------------------------------------- gatherer

void AllyGatherer::Initialize(AllyRunner* r) {
    if (auto* c = gameObject().GetComponent<platform::Collider>()) coll = c->handle<platform::Collider>();
    runner = r ? r->handle<AllyRunner>() : platform::Handle<AllyRunner>();
}

void AllyGatherer::ResetScript() { gameObject().SetActive(true); }

void AllyGatherer::OnTriggerEnter(const platform::Collider& other) {
    if (auto* toucher = other.gameObject().GetComponent<AllyRunner>()) pending_.push_back(toucher->handle<AllyRunner>());
}

// The first living crowd member in the queue recruits the runner and the rest are dropped. Two
// free runners touching do not recruit each other, because the toucher must be collected. If the
// owner is dead or already collected, or the game is not running, the whole queue is discarded.
void AllyGatherer::LateUpdate() {
    if (pending_.empty()) return;
    auto touchers = std::move(pending_);
    pending_.clear();
    for (auto& h : touchers) {
        AllyRunner* own = runner.get();
        if (!own || own->isDead || own->collected || !links::inGame()) return;
        AllyRunner* toucher = h.get();
        if (!toucher || !toucher->collected || toucher->isDead) continue;
        own->OnCollect(true);
        gameObject().SetActive(false);
        return;
    }
}

void AllyGatherer::remapReferences(const platform::CloneMap& map) {
    coll = map.remap(coll);
    runner = map.remap(runner);
    pending_.clear();
}

// ---------------------------------------------------------------- spawner

void AllySpawner::Start() {
    // The array has two entries, so the index must be 0 or 1. isRandom wins over isMelee, which
    // picks 0 when true and 1 when false.
    const int index = isRandom ? platform::Random::Range(0, 2) : (isMelee ? 0 : 1);
    if (GameObject* obj = links::instantiateFighter(aiCharacters[std::size_t(index)], &gameObject())) {
        if (auto* r = obj->GetComponent<AllyRunner>()) r->Initialize();
        obj->transform().setLocalPosition({});
        obj->transform().setLocalRotation(platform::Quaternion::identity());
    }
    if (GameObject* cube = cubeTest.get()) cube->SetActive(false);
}

void AllySpawner::remapReferences(const platform::CloneMap& map) {
    for (auto& a : aiCharacters) links::remap(map, a);
    cubeTest = map.remap(cubeTest);
}

}  // namespace Tovu
