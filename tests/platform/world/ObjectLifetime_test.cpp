#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::Handle;
using platform::Quaternion;
using platform::Vector3;
using testsupport::Journal;
using testsupport::Probe;
using Lines = std::vector<std::string>;

// A fighter's brain: a handle to its own weapon (inside the copy) and to its
// target (outside), and the weapon's own component.
struct Weapon : platform::Copyable<Weapon> {
    int damage = 1;
};
struct Brain : platform::Copyable<Brain> {
    Handle<Weapon> weapon;
    Handle<GameObject> target;
    void remapReferences(const platform::CloneMap& map) override {
        weapon = map.remap(weapon);
        target = map.remap(target);
    }
};

class ObjectLifetimeTest : public EngineTest {
protected:
    Journal j;
};

TEST_F(ObjectLifetimeTest, ComponentTemplateGivesTheCopysCounterpart) {
    auto* enemy = GameObject::Create("Enemy");
    auto* templ = GameObject::Create("Fighter");
    auto* brain = templ->AddComponent<Brain>();
    auto* hand = GameObject::Create("Hand", templ);
    auto* weapon = GameObject::Create("Sword", hand)->AddComponent<Weapon>();
    weapon->damage = 7;
    brain->weapon = weapon->handle<Weapon>();
    brain->target = enemy->handle();
    auto* holder = GameObject::Create("Holder");
    holder->transform().setPosition({0, 0, 10});

    Brain* copy = GameObject::Instantiate(brain, Vector3{1, 0, 0}, Quaternion::Euler(0, 180, 0), holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, brain);
    EXPECT_EQ(copy->gameObject().name(), "Fighter(Clone)");
    EXPECT_EQ(copy->gameObject().parent(), holder);
    EXPECT_TRUE(copy->transform().position() == (Vector3{1, 0, 0}));
    EXPECT_NEAR(copy->transform().eulerAngles().y, 180, 0.02f);
    ASSERT_TRUE(copy->weapon);
    EXPECT_NE(copy->weapon.get(), weapon);
    EXPECT_EQ(copy->weapon->damage, 7);
    EXPECT_EQ(&copy->weapon->gameObject(), copy->gameObject().findChild("Sword"));
    EXPECT_EQ(copy->target.get(), enemy);

    Weapon* loose = GameObject::Instantiate(weapon, holder);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->gameObject().name(), "Sword(Clone)");
    EXPECT_TRUE(loose->transform().localPosition() == Vector3::zero());

    // The template's target goes away: the copy's handle reads empty, no crash.
    GameObject::Destroy(enemy);
    host::Engine::step();
    EXPECT_FALSE(copy->target);
    EXPECT_EQ(GameObject::Instantiate(static_cast<Brain*>(nullptr)), nullptr);
}

TEST_F(ObjectLifetimeTest, DelayedDestroyRunsOnScaledTime) {
    auto* fx = GameObject::Create("Fx");
    fx->AddComponent<Probe>(j, "fx");
    auto* part = GameObject::Create("Part");
    auto* partProbe = part->AddComponent<Probe>(j, "part");
    host::Engine::step(0.1f);
    auto h = fx->handle();
    GameObject::Destroy(fx, 1.0f);
    GameObject::Destroy(partProbe, 0.5f);
    platform::Time::setTimeScale(0.5f);  // half a second of game time per second
    host::Engine::runFor(0.9);
    EXPECT_EQ(j.indexOf("part.OnDestroy"), -1);
    host::Engine::runFor(0.2);
    EXPECT_NE(j.indexOf("part.OnDestroy"), -1);
    EXPECT_TRUE(part->GetComponent<Probe>() == nullptr);
    EXPECT_FALSE(part->isDestroyed());
    host::Engine::runFor(0.8);
    EXPECT_TRUE(h);
    host::Engine::runFor(0.2);
    EXPECT_FALSE(h);
    EXPECT_NE(j.indexOf("fx.OnDestroy"), -1);

    // Destroyed sooner by other means: the delayed one finds nothing to do.
    platform::Time::setTimeScale(1);
    auto* shot = GameObject::Create("Shot");
    GameObject::Destroy(shot, 0.5f);
    GameObject::Destroy(shot);
    host::Engine::runFor(1.0);
    GameObject::Destroy(part, 0);  // no delay: marked at once
    EXPECT_TRUE(part->isDestroyed());
    host::Engine::step();
    EXPECT_FALSE(host::LogCapture::contains("exception"));
}

TEST_F(ObjectLifetimeTest, DestroyImmediateRunsHooksNowAndKeepsTheFrameSafe) {
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    auto* child = GameObject::Create("Child", b);
    child->AddComponent<Probe>(j, "child");
    auto* killer = a->AddComponent<Probe>(j, "a");
    b->AddComponent<Probe>(j, "b");
    host::Engine::step();
    killer->on["Update"] = [&](Probe& self) {
        self.on.erase("Update");
        GameObject::DestroyImmediate(b);  // later in this very update pass
        j.add("gone");
    };
    j.clear();
    host::Engine::step();
    // b's hooks ran inside the call, and b got no update of this frame.
    EXPECT_EQ(j.lines, (Lines{"a.Update", "b.OnDisable", "b.OnDestroy", "child.OnDisable", "child.OnDestroy",
                              "gone", "a.LateUpdate"}));
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(platform::Scene::objects().size(), 1u);

    auto* probe = a->AddComponent<Probe>(j, "extra");
    j.clear();
    GameObject::DestroyImmediate(probe);
    EXPECT_EQ(j.lines, (Lines{"extra.OnDisable", "extra.OnDestroy"}));
    EXPECT_EQ(a->GetComponents<Probe>().size(), 1u);
    GameObject::DestroyImmediate(probe);  // twice: nothing more
    EXPECT_EQ(j.lines.size(), 2u);
    host::Engine::step();
}

// A component taken out at once stays in memory to the end of the frame even
// when its object was already marked destroyed (the walk of the frame may
// still hold it), and goes with the frame's end.
TEST_F(ObjectLifetimeTest, ComponentTakenOutOfADestroyedObjectLivesToTheFramesEnd) {
    auto* o = GameObject::Create("O");
    auto* killer = o->AddComponent<Probe>(j, "killer");
    auto* later = o->AddComponent<Probe>(j, "later");
    std::weak_ptr<platform::Component> life = later->weak_from_this();
    host::Engine::step();
    bool keptInFrame = false;
    killer->on["Update"] = [&](Probe& self) {
        self.on.erase("Update");
        GameObject::Destroy(o);
        GameObject::DestroyImmediate(later);
        keptInFrame = !life.expired();
    };
    j.clear();
    host::Engine::step();
    EXPECT_TRUE(keptInFrame);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "later.Update"), 0);
    EXPECT_TRUE(life.expired());
}

TEST_F(ObjectLifetimeTest, ComponentSearchesDownAndUpTheHierarchy) {
    auto* root = GameObject::Create("Root");
    auto* mid = GameObject::Create("Mid", root);
    auto* hidden = GameObject::Create("Hidden", mid);
    auto* leaf = GameObject::Create("Leaf", hidden);
    auto* rootW = root->AddComponent<Weapon>();
    auto* midW = mid->AddComponent<Weapon>();
    auto* midW2 = mid->AddComponent<Weapon>();
    auto* hiddenW = hidden->AddComponent<Weapon>();
    auto* leafW = leaf->AddComponent<Weapon>();
    hidden->SetActive(false);
    using List = std::vector<Weapon*>;

    EXPECT_EQ(root->GetComponentsInChildren<Weapon>(), (List{rootW, midW, midW2}));
    EXPECT_EQ(root->GetComponentsInChildren<Weapon>(true), (List{rootW, midW, midW2, hiddenW, leafW}));
    EXPECT_EQ(mid->GetComponents<Weapon>(), (List{midW, midW2}));

    EXPECT_EQ(leaf->GetComponentInParent<Weapon>(), midW);  // the inactive ones are passed by
    EXPECT_EQ(leaf->GetComponentInParent<Weapon>(true), leafW);
    EXPECT_EQ(leaf->GetComponentsInParent<Weapon>(), (List{midW, midW2, rootW}));
    EXPECT_EQ(leaf->GetComponentsInParent<Weapon>(true), (List{leafW, hiddenW, midW, midW2, rootW}));
    EXPECT_EQ(leaf->GetComponentInParent<Brain>(true), nullptr);

    // A destroyed component is no longer found, the first live one is.
    GameObject::Destroy(midW);
    EXPECT_EQ(mid->GetComponent<Weapon>(), midW2);
    EXPECT_EQ(leaf->GetComponentInParent<Weapon>(), midW2);
    EXPECT_EQ(root->GetComponentsInChildren<Weapon>(), (List{rootW, midW2}));
}

}  // namespace
