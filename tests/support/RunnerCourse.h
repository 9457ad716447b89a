#pragma once
// A short run course for the crowd tests, built in the test: the crowd object
// with its movement and holder, a straight path along +z, the runner template
// (a plain body with the runner, its shooter, a capsule and a gatherer), the
// pools "Projectile" and "FX", and helpers that lay gates, free runners, guns
// and the key on the road.
#include <string>
#include <vector>

#include "game/core/fighter/Controller.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/crowd/CrowdMovement.h"
#include "game/runner/crowd/GateItem.h"
#include "game/runner/crowd/ItemGift.h"
#include "game/runner/runner/AllyRunner.h"
#include "game/runner/runner/AllyShooter.h"
#include "game/runner/runner/GroundWeapon.h"
#include "game/runner/runner/Projectile.h"
#include "game/runner/runner/WeaponItem.h"
#include "platform/Scene.h"
#include "platform/world/Pool.h"

namespace coursetest {

// The body of a test runner: a character that does nothing on its own and
// counts its initialisations.
class RunnerBody : public platform::Copyable<RunnerBody, Tovu::Controller> {
public:
    int initialized = 0;
    void Initialize() override { ++initialized; }
    void Active() override {}
    void OnTakeDamage(const Tovu::DamageInfo&) override {}
};

struct CourseScene {
    platform::GameObject* templates = nullptr;  // inactive: what the course copies
    platform::GameObject* crowdObject = nullptr;
    Tovu::CrowdController* crowd = nullptr;
    Tovu::CrowdMovement* movement = nullptr;
    platform::GameObject* holder = nullptr;
    Tovu::CrowdDisplayAmount* label = nullptr;
    platform::SplineComputer* path = nullptr;
    Tovu::AllyRunner* runnerTemplate = nullptr;
    Tovu::AK47* defaultGun = nullptr;
    platform::Pool* projectiles = nullptr;
    platform::Pool* fx = nullptr;

    // Builds the scene (call before the first frame).
    void build();
    // Builds the scene, runs its first frame and starts the crowd's run: the
    // crowd initialised and prepared, the game state INGAME.
    void start();
    // A runner template's copy: the gun kinds below.
    template <class G>
    G* gunTemplate(const std::string& name);
    Tovu::Arrow* arrowTemplate = nullptr;

    // A pair of gates side by side across the road at depth z: the left one
    // over x < 0, the right one over x > 0.
    std::pair<Tovu::GateItem*, Tovu::GateItem*> addGatePair(float z, Tovu::MathType left, int leftAmount,
                                                           Tovu::MathType right, int rightAmount);
    // A free runner standing on the road (world position).
    Tovu::AllyRunner* addFreeRunner(const platform::Vector3& at);
    Tovu::GroundWeapon* addGroundWeapon(const platform::Vector3& at, Tovu::WeaponItem* gun);
    Tovu::ItemGift* addKey(const platform::Vector3& at);
    // Members joined by hand (as a gate would add them), up to `n`: rows of
    // five (x = -2 ... 2) behind the first member, from z = -1 on.
    void growTo(int n);
    std::vector<Tovu::AllyRunner*> members() const { return crowd->Members(); }
};

}  // namespace coursetest
