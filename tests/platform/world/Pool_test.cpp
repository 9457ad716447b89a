/*
 * Exercises object pools that lend out copies of a template and take them back for reuse. The
 * fixture builds one pool with an inactive template, and the tests spawn and despawn either on the
 * pool itself or through PoolManager, which finds pools by name. A returned instance is
 * deactivated and parented to the pool until the next spawn hands it out again. The harder cases
 * concern delayed returns, which must do nothing once the instance was returned early, respawned
 * or destroyed.
 */
#include <gtest/gtest.h>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/world/Pool.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::Pool;
using platform::PoolManager;
using platform::Quaternion;
using platform::Vector3;
using testsupport::Journal;
using Lines = std::vector<std::string>;

// Journals its object's enable and disable, and copies itself.
struct Effect : platform::Copyable<Effect> {
    // Copies carry this pointer along, so spawned instances write into the same journal as their
    // template. It must be set before the object is first enabled, since the hooks use it without
    // a null check.
    Journal* journal = nullptr;
    void OnEnable() override { journal->add("enable"); }
    void OnDisable() override { journal->add("disable"); }
};

class PoolTest : public EngineTest {
protected:
    Journal j;
    Pool* fx = nullptr;
    GameObject* fireDeath = nullptr;

    // A pool "FX" holding the inactive template "FireDeath" (scaled 2).
    void SetUp() override {
        EngineTest::SetUp();
        fx = GameObject::Create("FX")->AddComponent<Pool>();
        fireDeath = GameObject::Create("FireDeath");
        // Deactivating comes before adding Effect: on an active object OnEnable could run while
        // journal is still null. It also keeps the template itself out of the journal.
        fireDeath->SetActive(false);
        fireDeath->transform().setLocalScale({2, 2, 2});
        fireDeath->AddComponent<Effect>()->journal = &j;
        fx->AddTemplate(fireDeath);
        host::Engine::step();
    }
};

TEST_F(PoolTest, ReusesADespawnedInstanceBeforeMakingAnother) {
    auto* fighter = GameObject::Create("Fighter");
    GameObject* a = PoolManager::Spawn("FX", "FireDeath", {1, 2, 3}, Quaternion::Euler(0, 90, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "FireDeath(Clone)");
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(a->transform().position() == (Vector3{1, 2, 3}));
    EXPECT_TRUE(fx->IsSpawned(a));

    a->transform().setLocalScale({5, 5, 5});  // the game changes what it spawned
    fx->Despawn(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->parent(), &fx->gameObject());
    EXPECT_EQ(fx->CountDespawned(), 1);

    GameObject* b = fx->Spawn(fireDeath, {0, 1, 0}, Quaternion::identity(), fighter);
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(b->parent(), fighter);
    EXPECT_TRUE(b->transform().position() == (Vector3{0, 1, 0}));
    EXPECT_TRUE(b->transform().localScale() == (Vector3{2, 2, 2}));  // as a fresh copy would be

    // The only instance is out with the fighter, so this spawn has to make a new one.
    GameObject* c = fx->Spawn("FireDeath", {}, Quaternion::identity());
    EXPECT_NE(c, a);
    EXPECT_EQ(fx->CountSpawned(), 2);
    EXPECT_EQ(j.lines, (Lines{"enable", "disable", "enable", "enable"}));  // a, a, a again, c
}

TEST_F(PoolTest, ASecondDespawnNeverPutsAnInstanceInThePoolTwice) {
    GameObject* a = fx->Spawn(fireDeath);
    fx->Despawn(a);
    fx->Despawn(a);
    // A third return, delayed this time, finds the instance already in the pool and must not list
    // it again.
    PoolManager::Despawn(a, 0.5f);
    host::Engine::runFor(1);
    EXPECT_EQ(fx->CountDespawned(), 1);
    // Were it listed twice, both spawns would hand out the same object.
    GameObject* first = fx->Spawn(fireDeath);
    GameObject* second = fx->Spawn(fireDeath);
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
    EXPECT_TRUE(first->activeSelf() && second->activeSelf());
    EXPECT_EQ(fx->CountDespawned(), 0);
}

TEST_F(PoolTest, DelayedDespawnRunsOnScaledTimeAndSparesALaterLife) {
    GameObject* a = fx->Spawn(fireDeath);
    fx->Despawn(a, 1.5f);
    // The two runs stop on either side of the 1.5 second delay, at 1.45 and at about 1.55.
    host::Engine::runFor(1.45);
    EXPECT_TRUE(a->activeSelf());
    host::Engine::runFor(0.1);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(fx->CountDespawned(), 1);

    // Returned early and handed out again: the pending return leaves the new life alone.
    GameObject* b = fx->Spawn(fireDeath);
    ASSERT_EQ(b, a);
    // The delayed return was requested for the life that ends on the next line. Running 2 seconds
    // goes past its due time, and the instance, now in a later life, must still be active.
    fx->Despawn(b, 1.0f);
    fx->Despawn(b);
    GameObject* again = fx->Spawn(fireDeath);
    ASSERT_EQ(again, a);
    host::Engine::runFor(2);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_TRUE(fx->IsSpawned(again));

    // Destroyed while its return is pending: nothing happens then.
    fx->Despawn(again, 0.5f);
    GameObject::Destroy(again);
    host::Engine::runFor(1);
    // A destroyed instance leaves both counts, so the pool cannot hand it out again.
    EXPECT_EQ(fx->CountSpawned() + fx->CountDespawned(), 0);
    fx->Despawn(again);  // a destroyed object: ignored
    EXPECT_NE(fx->Spawn(fireDeath), nullptr);  // a fresh copy
    // Leaving off the first letter matches the word with a capital or a small initial.
    EXPECT_FALSE(host::LogCapture::contains("xception"));
}

TEST_F(PoolTest, RefusesWhatItDidNotMakeAndNamesWhatIsMissing) {
    auto* stranger = GameObject::Create("Stranger");
    fx->Despawn(stranger);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_TRUE(host::LogCapture::contains("Pool FX: 'Stranger' was not spawned by this pool"));
    PoolManager::Despawn(stranger);
    EXPECT_TRUE(host::LogCapture::contains("Despawn: 'Stranger' belongs to no pool"));
    EXPECT_EQ(PoolManager::Spawn("Projectile", fireDeath, {}, Quaternion::identity()), nullptr);
    EXPECT_TRUE(host::LogCapture::contains("No pool named 'Projectile'"));
    EXPECT_EQ(fx->Spawn("Smoke", {}, Quaternion::identity()), nullptr);
    EXPECT_TRUE(host::LogCapture::contains("Pool FX holds no item 'Smoke'"));

    // A pool named apart from its object.
    auto* character = GameObject::Create("Pools")->AddComponent<Pool>();
    // Lookup goes by poolName here, although the object itself is called Pools.
    character->poolName = "Character";
    EXPECT_EQ(PoolManager::Get("Character"), character);
    // The template was added only to the FX pool, yet passing the object itself lets this pool
    // copy it. The despawn below names no pool, so the manager has to find the owner from the
    // instance.
    GameObject* chaser = PoolManager::Spawn("Character", fireDeath, {}, Quaternion::identity());
    ASSERT_NE(chaser, nullptr);
    PoolManager::Despawn(chaser);
    EXPECT_EQ(chaser->parent(), &character->gameObject());

    // The pool goes away with its waiting instances; a pending return then does nothing.
    GameObject* out = fx->Spawn(fireDeath);
    fx->Despawn(out, 0.5f);
    // The spawned instance has no parent, so it is not a child of the pool's object. Its return
    // falls due at 0.5 seconds, when the pool is already gone.
    GameObject::Destroy(&fx->gameObject());
    host::Engine::runFor(1);
    EXPECT_EQ(PoolManager::Get("FX"), nullptr);
    EXPECT_FALSE(host::LogCapture::contains("xception"));
}

}  // namespace
