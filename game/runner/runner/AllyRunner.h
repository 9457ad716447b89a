#pragma once
// One allied runner: a crowd member once collected, a free runner standing on
// the course before that. It follows its formation slot, joins when a member
// touches its gatherer, reacts to the course's hazards, jumps, switches lanes
// with the crowd, walks out to a road enemy that grabbed it, and dies.
//
// The per-frame behaviour runs only while the game state is INGAME; the
// initialisation is also what the battle runs on pieces whose template
// carries a runner. Hazard contacts are recorded when the physics reports
// them and handled after the frame's movement (LateUpdate), first matching
// kind only; they are not gated by the game state.
#include <array>
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/CharacterController.h"
#include "platform/world/Collider.h"

namespace Tovu {

class AICharacter;
class AllyGatherer;
class AllyShooter;
class AnimatorHandle;
class CrowdController;
class EndingDefend;

class AllyRunner : public platform::Copyable<AllyRunner> {
public:
    platform::Handle<AllyGatherer> gatherer;
    platform::Handle<AnimatorHandle> animatorHandle;
    platform::Handle<platform::CharacterController> characterController;
    platform::Handle<AllyShooter> allyShooter;
    bool hasInit = false;
    bool isDead = false;
    bool collected = false;
    int endState = 0;
    float startJumpingSpeed = 0;
    bool isJumping = false;
    float jumpingTime = 0;
    bool moveAttack = false;
    float formationSpeed = 3;
    bool hasSlot = false;
    platform::Vector3 slot;
    platform::Handle<platform::GameObject> target;

    EndingDefend* endingDefend() const;
    void setEndingDefend(EndingDefend* e);

    void Initialize();
    void ResetCharacter();
    void OnCollect(bool playSound);
    void DetachFromList();
    void Die();
    void GoAhead(platform::GameObject* target);
    void SwitchLane(bool jumpUp);
    void Jump();
    void OnJumping();
    void SetFormationPosition(const platform::Vector3& position);
    // The position inside the crowd object: local position plus the holder's.
    platform::Vector3 GetWorldPos() const;
    void StartDefend(EndingDefend* endingDefend);
    void DisableRunner();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(const platform::Collider& other) override;
    void LateUpdate() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    // The scene's crowd (the first on an active object), held between calls.
    CrowdController* crowd();
    void fallTo(const platform::Vector3& worldEnd);
    void handleHazard(platform::GameObject* other);
    platform::Handle<EndingDefend> endingDefend_;
    platform::Handle<CrowdController> crowd_;
    float jumpBase_ = 0;  // the height the running jump started from
    std::vector<platform::Handle<platform::GameObject>> pendingHazards_;
    std::vector<platform::Handle<platform::GameObject>> handling_;  // LateUpdate's
};

// The trigger volume around a free runner that detects a member's touch.
class AllyGatherer : public platform::Copyable<AllyGatherer> {
public:
    platform::Handle<platform::Collider> coll;
    platform::Handle<AllyRunner> runner;

    void Initialize(AllyRunner* runner);
    void ResetScript();
    void OnTriggerEnter(const platform::Collider& other) override;
    void LateUpdate() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    std::vector<platform::Handle<AllyRunner>> pending_;
};

// Places one free runner on the course at level start.
class AllySpawner : public platform::Copyable<AllySpawner> {
public:
    std::array<platform::Handle<AICharacter>, 2> aiCharacters;  // 0 melee, 1 ranged
    bool isRandom = false;
    bool isMelee = false;
    platform::Handle<platform::GameObject> cubeTest;

    void Start() override;
    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace Tovu
