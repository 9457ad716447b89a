// The runners' guns, their projectiles and the gun lying on the road.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core/flow/GameManager.h"
#include "game/runner/crowd/CrowdController.h"
#include "host/Host.h"
#include "platform/world/Pool.h"
#include "support/Fixture.h"
#include "support/MathChecks.h"
#include "support/RunnerCourse.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using Tovu::AllyRunner;
using Tovu::GameManager;

// Degrees from `from` to `to` about the world's vertical, positive clockwise
// seen from above.
float yawBetween(const Vector3& from, const Vector3& to) {
    const Vector3 c = Vector3::Cross(from, to);
    return std::atan2(c.y, Vector3::Dot(from, to)) * 57.29578f;
}

class RunnerGunsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        course.start();
    }
    void TearDown() override {
        GameManager::GameMode = Tovu::GAMEMODE::NORMAL;
        EngineTest::TearDown();
    }
    // The projectiles flying now, in the order handed out.
    std::vector<Tovu::Projectile*> flying() const {
        std::vector<Tovu::Projectile*> out;
        for (auto* p : platform::Scene::FindObjectsOfType<Tovu::Projectile>())
            if (p->isActive && course.projectiles->IsSpawned(&p->gameObject())) out.push_back(p);
        return out;
    }
    coursetest::CourseScene course;
};

// The gun on the road arms every member with a copy of it and hides; in the
// normal mode nobody fires.
TEST_F(RunnerGunsTest, TheGroundWeaponArmsTheWholeCrowdOnce) {
    course.growTo(5);
    auto* shotgun = course.gunTemplate<Tovu::Shotgun>("Shotgun");
    auto* pickUp = course.addGroundWeapon({0, 1, 8}, shotgun);
    host::Engine::runFor(1.0);
    EXPECT_FALSE(pickUp->gameObject().activeSelf());
    EXPECT_EQ(course.crowd->current.get(), shotgun);
    for (AllyRunner* r : course.crowd->Members()) {
        auto* held = r->allyShooter->currentWeapon.get();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->weaponName, "Shotgun");
        EXPECT_NE(held, shotgun) << "a copy of its own";
        EXPECT_FALSE(r->allyShooter->isActive);
    }
    host::Engine::runFor(3);
    EXPECT_TRUE(flying().empty());
}

// Only a member opens it: a free runner standing in it does nothing, and an
// empty crowd has nobody to arm.
TEST_F(RunnerGunsTest, TheGroundWeaponIgnoresFreeRunnersAndAnEmptyCrowd) {
    auto* crossbow = course.gunTemplate<Tovu::CrossBow>("CrossBow");
    course.addFreeRunner({20, 0, 40});
    auto* pickUp = course.addGroundWeapon({20, 1, 40}, crossbow);
    host::Engine::runFor(0.5);
    EXPECT_TRUE(pickUp->gameObject().activeSelf());
    EXPECT_EQ(course.crowd->current.get(), course.defaultGun);
}

struct GunCase {
    const char* kind;
    float interval;
    int perShot;
};

// In the backward mode a joining member carries the crowd's current gun and
// fires on its own timer: the first shot within a second, then one shot per
// interval; a shotgun sends three pellets at 0, +15 and -15 degrees.
TEST_F(RunnerGunsTest, BackwardMembersFireTheCurrentGunOnItsInterval) {
    const std::vector<GunCase> table = {{"AK47", 0.8f, 1}, {"CrossBow", 1.0f, 1}, {"Shotgun", 2.5f, 3}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.kind);
        TearDown();
        SetUp();
        GameManager::GameMode = Tovu::GAMEMODE::BACKWARD;
        // Already facing back, as the backward run turns the crowd.
        course.crowdObject->transform().setRotation(platform::Quaternion::LookRotation({0, 0, -1}));
        Tovu::WeaponItem* gun = nullptr;
        if (std::string(c.kind) == "AK47") gun = course.gunTemplate<Tovu::AK47>("AK47b");
        if (std::string(c.kind) == "CrossBow") gun = course.gunTemplate<Tovu::CrossBow>("CrossBow");
        if (std::string(c.kind) == "Shotgun") gun = course.gunTemplate<Tovu::Shotgun>("Shotgun");
        course.crowd->ChangeWeapon(gun);
        course.growTo(2);
        AllyRunner* joined = course.crowd->Members().at(1);
        ASSERT_TRUE(joined->allyShooter->isActive);
        auto* held = dynamic_cast<Tovu::Gun*>(joined->allyShooter->currentWeapon.get());
        ASSERT_NE(held, nullptr);
        EXPECT_GE(held->timer, 0);
        EXPECT_LE(held->timer, 1);
        EXPECT_EQ(held->weaponName, gun->weaponName);

        const float firstIn = held->timer;
        host::Engine::runFor(firstIn + 0.02);
        auto shots = flying();
        ASSERT_EQ(int(shots.size()), c.perShot);
        EXPECT_NEAR(held->timer, c.interval, 0.05f);
        const Vector3 forward = joined->allyShooter->transform().forward();
        std::vector<float> angles;
        for (auto* p : shots) {
            EXPECT_EQ(p->damageInfo.damage, 1);
            EXPECT_NEAR(p->direction.y, 0, 1e-5f);
            angles.push_back(yawBetween(forward, p->direction));
        }
        if (c.perShot == 3) {
            EXPECT_NEAR(angles[0], 0, 0.01f);
            EXPECT_NEAR(angles[1], 15, 0.01f);
            EXPECT_NEAR(angles[2], -15, 0.01f);
        }
    }
}

// An arrow flies straight at its speed and is back in the pool 3 s after
// launch; a lost run (MENU) stops every gun.
TEST_F(RunnerGunsTest, ArrowsReturnToThePoolAfterThreeSecondsAndALostRunStopsTheGuns) {
    GameManager::GameMode = Tovu::GAMEMODE::BACKWARD;
    course.growTo(2);
    AllyRunner* shooter = course.crowd->Members().at(1);
    auto* held = dynamic_cast<Tovu::Gun*>(shooter->allyShooter->currentWeapon.get());
    ASSERT_NE(held, nullptr);
    held->timer = 0.001f;
    host::Engine::step();
    auto shots = flying();
    ASSERT_FALSE(shots.empty());
    Tovu::Projectile* arrow = shots[0];
    const Vector3 start = arrow->transform().position();
    host::Engine::runFor(0.5);
    EXPECT_NEAR((arrow->transform().position() - start).magnitude(), 40 * 0.5f, 0.8f);
    host::Engine::runFor(2.6);
    EXPECT_TRUE(arrow->isPooled);
    EXPECT_FALSE(course.projectiles->IsSpawned(&arrow->gameObject()));

    GameManager::GameState = Tovu::GameState::MENU;
    held->timer = 0.001f;
    host::Engine::runFor(2);
    EXPECT_EQ(held->timer, 0.001f) << "the gun's timer no longer runs";
    for (auto* p : platform::Scene::FindObjectsOfType<Tovu::Projectile>()) {
        if (course.projectiles->IsSpawned(&p->gameObject())) {
            EXPECT_LT(p->lifeTimer, 1.0f) << "no shot since";
        }
    }
}

}  // namespace
