/*
 * Drives the weapons and attack animators of two opposing fighters by hand and reads the outcome
 * from the battle's running damage total, the effects and projectiles alive in the scene, and the
 * animator's state. The fixture builds the scene and turns fighting on; pair() then puts in an
 * ally and an enemy that are held still, so the damage comes from the test's own calls. Melee,
 * magic and thunder hits are checked without a frame in between, whereas shots, the long hand's
 * stretch and effect lifetimes need the engine to run first.
 */
#include "game/core/fighter/Weapon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/fighter/AIAnimator.h"
#include "game/core/fighter/AllyCharacter.h"
#include "game/core/fighter/Core.h"
#include "game/core/fighter/SpriteBar.h"
#include "game/core/fighter/LongHand.h"
#include "game/core/fighter/Magic.h"
#include "game/core/fighter/Melee.h"
#include "game/core/fighter/Range.h"
#include "game/core/fighter/SimpleProjectile.h"
#include "game/core/fighter/Thunder.h"
#include "game/runner/runner/AllyRunner.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/world/Animator.h"
#include "platform/world/NavMesh.h"
#include "support/FightScene.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using Tovu::AICharacter;
using Tovu::DamageInfo;

int countNamed(const std::string& name) {
    int n = 0;
    for (GameObject* o : platform::Scene::objects())
        if (o->name() == name && o->activeInHierarchy()) ++n;
    return n;
}

std::vector<Tovu::SimpleProjectile*> projectiles() { return platform::Scene::FindObjectsOfType<Tovu::SimpleProjectile>(); }

// Two fighters in the fight, standing still (no reach), so that each test
// drives the weapon or the animator itself.
class WeaponTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene.build();
        host::Engine::step();
        testsupport::setFighting(true);
    }
    void pair(const std::string& allyId, float gap) {
        ally = scene.add(allyId, {0, 0, 36});
        enemy = scene.add("EnemyMelee01", {0, 0, 36 + gap});
        ASSERT_TRUE(ally && enemy);
        // Set before activateAll: zero reach and speed keep either fighter from starting an attack
        // or walking of its own accord, which would add damage the test did not cause.
        ally->stats.attackRange = enemy->stats.attackRange = 0;
        for (AICharacter* c : {ally, enemy}) c->gameObject().GetComponent<platform::NavMeshAgent>()->speed = 0;
        enemy->stats.health = enemy->stats.currentHealth = 100000;
        scene.activateAll();
    }
    template <class W>
    W* weapon() {
        // The weapon sits on the animator's object, a child of the fighter, and not on the
        // fighter's root. The result is null when the piece carries another kind, hence the null
        // checks in several tests.
        return ally->animatorHandle->gameObject().GetComponent<W>();
    }
    testsupport::FightScene scene;
    AICharacter* ally = nullptr;
    AICharacter* enemy = nullptr;
};

TEST_F(WeaponTest, MeleeSplitsTheDamageOverItsSlashesAndCyclesThem) {
    pair("Melee01", 2);
    auto* melee = weapon<Tovu::Melee>();
    ASSERT_NE(melee, nullptr);
    ally->stats.damage = 30;
    for (int i = 0; i < 4; ++i) melee->TriggerSkill(ally, enemy);
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 40);  // 10 a hit
    EXPECT_EQ(countNamed("SlashFX_1(Clone)"), 2);  // 0, 1, 2, 0
    EXPECT_EQ(countNamed("SlashFX_2(Clone)"), 1);
    EXPECT_EQ(countNamed("SlashFX_3(Clone)"), 1);
    // Four calls over three slashes leave the index at 4 mod 3 = 1, so the next slash is
    // SlashFX_2, which the call without a target then shows.
    EXPECT_EQ(melee->indexCombo, 1);
    // An absent target still gets the slash and the sound, and no damage.
    melee->TriggerSkill(ally, nullptr);
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 40);
    EXPECT_EQ(countNamed("SlashFX_2(Clone)"), 2);
    host::Engine::runFor(2.05);
    EXPECT_EQ(countNamed("SlashFX_1(Clone)"), 0);
}

TEST_F(WeaponTest, AMeleeWeaponWithoutSlashesDealsTheWholeDamage) {
    pair("Melee01", 2);
    auto* melee = weapon<Tovu::Melee>();
    // With no slash to share the damage out over, the split must fall back to the whole amount
    // rather than divide by zero.
    melee->fxSkills.clear();
    melee->tfSpawns.clear();
    ally->stats.damage = 30;
    melee->TriggerSkill(ally, enemy);
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 30);
}

TEST_F(WeaponTest, MagicHitsAtOnceWithTheFullDamageAndStopsItsEffectLater) {
    pair("Ranger06", 6);
    auto* magic = weapon<Tovu::Magic>();
    ASSERT_NE(magic, nullptr);
    magic->TriggerSkill(ally, enemy);
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, ally->stats.damage);
    auto* fx = magic->fxSkill.get();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->isPlaying());
    host::Engine::runFor(magic->timeLife + 0.05);
    EXPECT_FALSE(fx->isPlaying());
}

// Shots at targets that move out of line: level, above and below; each lands
// within 0.5 horizontally whatever the height.
TEST_F(WeaponTest, AProjectileFliesLevelAndHitsWithinHalfAUnitHorizontally) {
    pair("Ranger01", 8);
    auto* range = weapon<Tovu::Range>();
    ASSERT_NE(range, nullptr);
    for (float height : {0.0f, 3.0f, -2.0f}) {
        SCOPED_TRACE(height);
        const float before = scene.battle->enemyDamage;
        // Moved before the shot: 5 aside and 4 ahead of the ally is about 6.4 units, which takes
        // about 0.16 s at 40 units a second, well inside the 1 s limit.
        enemy->transform().setPosition({5, height, 40});
        range->TriggerSkill(ally, enemy);
        ASSERT_EQ(projectiles().size(), 1u);
        Tovu::SimpleProjectile* shot = projectiles().front();
        const float startY = shot->transform().position().y;
        ASSERT_TRUE(host::Engine::runUntil([&] { return scene.battle->enemyDamage > before; }, 1));
        EXPECT_FLOAT_EQ(scene.battle->enemyDamage - before, ally->stats.damage);
        // The shot is still in the scene just after its hit and is read here; it needs the
        // following 2.1 s to disappear, or the next round would find two projectiles.
        EXPECT_FLOAT_EQ(shot->transform().position().y, startY);
        host::Engine::runFor(2.1);
        EXPECT_TRUE(projectiles().empty());
    }
}

TEST_F(WeaponTest, AProjectileWhoseTargetIsGoneOrWhoseFightEndedGoesWithoutAHit) {
    pair("Ranger01", 8);
    auto* range = weapon<Tovu::Range>();
    // Fired at nobody: gone at its first step.
    range->TriggerSkill(ally, nullptr);
    EXPECT_EQ(projectiles().size(), 1u);
    host::Engine::step();
    EXPECT_TRUE(projectiles().empty());
    // Its fight ends in flight: gone in the next frame, the hit never delivered.
    range->TriggerSkill(ally, enemy);
    testsupport::setFighting(false);
    host::Engine::step();
    EXPECT_TRUE(projectiles().empty());
    testsupport::setFighting(true);
    // The enemy is 8 units away, 0.2 s of flight, so a surviving shot would have landed within
    // this second.
    host::Engine::runFor(1);
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 0);
    // A target that never comes near: the shot expires after its life.
    enemy->transform().setPosition({0, 0, 236});  // beyond 5 s at 40
    range->TriggerSkill(ally, enemy);
    // 200 units at 40 a second take exactly 5 s. The two runs end at 4.9 and 5.1 s, on either side
    // of the expiry.
    host::Engine::runFor(4.9);
    EXPECT_EQ(projectiles().size(), 1u);
    host::Engine::runFor(0.2);
    EXPECT_TRUE(projectiles().empty());
}

TEST_F(WeaponTest, AThunderStrikesItsTargetAtOnce) {
    pair("Ranger01", 8);
    Tovu::SimpleProjectile* templ = scene.library->Projectile("Thunder");
    ASSERT_NE(templ, nullptr);
    auto* thunder = GameObject::Instantiate(templ);
    DamageInfo info;
    info.damage = 7;
    thunder->Active(enemy, info, "arrow_hit");
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 7);
    EXPECT_NEAR(Vector3::Distance(thunder->transform().position(), enemy->transform().position()), 0, 1e-5f);
    host::Engine::runFor(2.05);
    EXPECT_TRUE(projectiles().empty());
}

TEST_F(WeaponTest, TheAnimatorPlaysTheMovesInTurnAndHandsTheTargetToTheWeaponAtTheHit) {
    pair("Melee01", 2);
    auto* anim = ally->aiAnimator.get();
    ASSERT_NE(anim, nullptr);
    platform::Animator* animator = anim->animator();
    std::vector<std::string> played;
    for (int i = 0; i < 4; ++i) {
        anim->PlayAttackAnimation();
        host::Engine::step();
        // The attack is still fading in one frame after the call, so its name is that of the next
        // state on layer 1. The 1.2 s run lets the clip's hit event fire before the next attack.
        played.push_back(animator->GetNextAnimatorStateInfo(1).name);
        host::Engine::runFor(1.2);
    }
    EXPECT_EQ(played, (std::vector<std::string>{"Attack1", "Attack2", "Attack3", "Attack1"}));
    // No target was set: the events struck nothing.
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 0);
    // With a target the event hands it over once and forgets it.
    anim->UpdateTarget(enemy);
    anim->TriggerSkill();
    EXPECT_FALSE(anim->target);
    // One of three slashes: 6 is a third of this piece's damage of 18.
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 6);
    // A target that dies before the hit moment receives nothing.
    anim->UpdateTarget(enemy);
    // No frame runs between Destroy and the hit, so the target must count as gone at once, not
    // just at the frame's end.
    GameObject::Destroy(&enemy->gameObject());
    anim->TriggerSkill();
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 6);
}

TEST_F(WeaponTest, ALongHandStretchesToHalfTheDistanceHitsAndShrinksBack) {
    pair("Melee07", 8);
    auto* hand = dynamic_cast<Tovu::LongHand*>(ally->aiAnimator.get());
    ASSERT_NE(hand, nullptr);
    ASSERT_FALSE(hand->hand.empty());
    // The distance is measured from the model, which stands at the fighter's feet.
    hand->UpdateTarget(enemy);
    hand->PlayAttackAnimation();
    // 0.45 s is just before the hit, 0.55 s just after it, and by 1.1 s the arms have shrunk back.
    // The arms are active while they stretch and inactive at rest.
    host::Engine::runFor(0.45);
    for (auto& arm : hand->hand) {
        EXPECT_TRUE(arm->activeSelf());
        EXPECT_GT(arm->transform().localScale().y, 3.0f);
    }
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, 0);
    host::Engine::runFor(0.1);
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, ally->stats.damage);
    EXPECT_TRUE(hand->target);  // kept
    host::Engine::runFor(0.55);
    for (auto& arm : hand->hand) {
        EXPECT_FALSE(arm->activeSelf());
        EXPECT_NEAR(arm->transform().localScale().y, 1, 1e-5f);
    }
    // Stretched to 4 at 8 units.
    hand->PlayAttackAnimation();
    // The second attack needs no new UpdateTarget, since this animator keeps its target. At 0.5 s
    // the stretch peaks at 8 / 2 = 4.
    host::Engine::runFor(0.5);
    EXPECT_NEAR(hand->hand.front()->transform().localScale().y, 4, 1e-3f);
    // Its target destroyed before the hit: no damage.
    const float before = scene.battle->enemyDamage;
    host::Engine::runFor(0.6);
    hand->PlayAttackAnimation();
    GameObject::Destroy(&enemy->gameObject());
    host::Engine::runFor(0.6);
    EXPECT_FLOAT_EQ(scene.battle->enemyDamage, before);
}

TEST_F(WeaponTest, TheLibrarysCopiesReferToTheirOwnPartsAndShareTheEffectTemplates) {
    pair("Melee01", 2);
    GameObject* templ = scene.library->Fighter("Melee01");
    ASSERT_NE(templ, nullptr);
    GameObject& copy = ally->gameObject();
    EXPECT_EQ(copy.name(), "Melee01(Clone)");
    // Handles between parts of a template must be redirected to the copy's own children; if they
    // still named the template's parts, the ally would drive an object that never runs.
    EXPECT_EQ(ally->core->gameObject().parent(), &copy);
    EXPECT_EQ(ally->animatorHandle->gameObject().parent(), &copy);
    EXPECT_EQ(ally->spriteBar->gameObject().parent(), &copy);
    EXPECT_EQ(ally->spriteBar->fillbar->parent(), &ally->spriteBar->gameObject());
    auto* melee = weapon<Tovu::Melee>();
    ASSERT_EQ(melee->tfSpawns.size(), 3u);
    EXPECT_EQ(melee->tfSpawns[0]->parent(), &ally->animatorHandle->gameObject());
    // Effects are the exception: the copy's handle still names the library's own template, from
    // which the slashes are cloned.
    EXPECT_EQ(melee->fxSkills[0].get(), scene.library->Effect("SlashFX_1"));
    EXPECT_EQ(ally->aiAnimator->currentWeapon.get(), melee);
    auto* core = ally->core.get();
    ASSERT_TRUE(core->movement && core->movement->agent);
    EXPECT_EQ(&core->movement->agent->gameObject(), &copy);
    // A piece that runs the course carries the runner; the enemies do not.
    EXPECT_NE(copy.GetComponent<Tovu::AllyRunner>(), nullptr);
    EXPECT_EQ(enemy->gameObject().GetComponent<Tovu::AllyRunner>(), nullptr);
    // The template itself never ran.
    EXPECT_FALSE(templ->activeInHierarchy());
}

// The landing state resets the floating flag as it is entered.
TEST_F(WeaponTest, AStateCarryingResetStatusSetsItsBoolOnEntry) {
    pair("Melee01", 2);
    platform::Animator* animator = ally->animatorHandle->animator();
    ally->animatorHandle->SetBool("IsFloating", true);
    animator->Play("Land", 1);
    // The flag is checked after one frame, in which the animator enters Land.
    host::Engine::step();
    EXPECT_FALSE(animator->GetBool("IsFloating"));
}

}  // namespace
