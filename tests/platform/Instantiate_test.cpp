/*
 * Checks what Instantiate copies, which references it redirects and when the hooks of a copy run.
 * The fixture builds one fighter whose Brain holds handles to a child, to itself and to an object
 * outside the tree, so a copy shows each kind of reference. Brain writes its hooks to a journal
 * shared by original and copy, and the object name in each line tells the two apart.
 */
#include <gtest/gtest.h>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::Handle;
using platform::Vector3;
using testsupport::Journal;
using testsupport::Probe;
using Lines = std::vector<std::string>;

// A part that refers into its own tree (its weapon, its own body) and out of it
// (its target), and journals its hooks with the name of its object.
struct Brain : platform::Copyable<Brain> {
    // A copy carries the same pointer, so its hooks land in the journal of the original. While it
    // is null nothing is recorded.
    Journal* journal = nullptr;
    int health = 10;
    Handle<GameObject> weapon;
    Handle<Brain> self;
    Handle<GameObject> target;

    // Each handle goes through the map, whether or not it points into the tree. One to a copied
    // object or component comes back as its counterpart in the copy, and one to anything else,
    // such as target, comes back unchanged.
    void remapReferences(const platform::CloneMap& map) override {
        weapon = map.remap(weapon);
        self = map.remap(self);
        target = map.remap(target);
    }
    void Awake() override { hit("Awake"); }
    void OnEnable() override { hit("OnEnable"); }
    void Start() override { hit("Start"); }
    void Update() override { hit("Update"); }

private:
    void hit(const char* hook) {
        if (journal) journal->add(std::string(hook) + " " + name());
    }
};

class InstantiateTest : public EngineTest {
protected:
    Journal j;
    GameObject* outside = nullptr;
    GameObject* fighter = nullptr;
    Brain* brain = nullptr;

    // Fighter { Brain, Probe } > Weapon, Hidden (inactive); the target lies outside.
    void SetUp() override {
        EngineTest::SetUp();
        outside = GameObject::Create("Target");
        fighter = GameObject::Create("Fighter");
        fighter->tag = "Enemy";
        fighter->layer = 3;
        fighter->transform().setLocalPosition({1, 2, 3});
        brain = fighter->AddComponent<Brain>();
        // Set after AddComponent, so hooks that run inside that call find a null journal and leave
        // no line.
        brain->journal = &j;
        brain->health = 42;
        fighter->AddComponent<Probe>(j, "probe");  // cannot copy itself
        auto* weapon = GameObject::Create("Weapon", fighter);
        weapon->transform().setLocalScale({2, 2, 2});
        GameObject::Create("Hidden", fighter)->SetActive(false);
        brain->weapon = weapon->handle();
        brain->self = brain->handle<Brain>();
        brain->target = outside->handle();
    }
};

TEST_F(InstantiateTest, CopiesTheTreeAndPointsInsideReferencesAtTheCopies) {
    auto* holder = GameObject::Create("Holder");
    GameObject* copy = GameObject::Instantiate(fighter, holder);
    ASSERT_NE(copy, nullptr);
    // Only the root of the copy gets the suffix; the child below is still plain "Weapon".
    EXPECT_EQ(copy->name(), "Fighter(Clone)");
    EXPECT_EQ(copy->parent(), holder);
    EXPECT_EQ(copy->tag, "Enemy");
    EXPECT_EQ(copy->layer, 3);
    EXPECT_EQ(copy->transform().localPosition(), (Vector3{1, 2, 3}));
    // Children keep their order, so index 0 is the weapon and index 1 the inactive one.
    ASSERT_EQ(copy->children().size(), 2u);
    auto* weaponCopy = copy->children()[0];
    EXPECT_EQ(weaponCopy->name(), "Weapon");
    EXPECT_EQ(weaponCopy->transform().localScale(), (Vector3{2, 2, 2}));
    EXPECT_FALSE(copy->children()[1]->activeSelf());

    auto* brainCopy = copy->GetComponent<Brain>();
    ASSERT_NE(brainCopy, nullptr);
    EXPECT_NE(brainCopy, brain);
    EXPECT_EQ(brainCopy->health, 42);
    EXPECT_EQ(brainCopy->weapon.get(), weaponCopy);
    EXPECT_EQ(brainCopy->self.get(), brainCopy);
    EXPECT_EQ(brainCopy->target.get(), outside);
    // The original keeps its own references; the copies are separate.
    EXPECT_EQ(brain->weapon.get(), fighter->children()[0]);
    EXPECT_EQ(brain->self.get(), brain);
    brainCopy->health = 1;
    EXPECT_EQ(brain->health, 42);

    // A component that cannot copy itself is left out, and said so.
    EXPECT_EQ(copy->GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(host::LogCapture::contains("cannot be copied"));

    // Destroying the copy leaves the original whole.
    const Handle<Brain> copyHandle = brainCopy->self;
    // The handle was taken beforehand because brainCopy must not be read once its object is gone.
    // The handle can still be asked, and tests false.
    GameObject::Destroy(copy);
    host::Engine::step();
    EXPECT_EQ(brain->weapon.get(), fighter->children()[0]);
    EXPECT_FALSE(copyHandle);
}

TEST_F(InstantiateTest, CopyMadeDuringAFrameIsCreatedAtOnceAndStartedBeforeItsFirstUpdate) {
    host::Engine::step();
    GameObject* copy = nullptr;
    auto* spawner = outside->AddComponent<Probe>(j, "spawner");
    host::Engine::step();
    // The hook removes itself on its first run, so the later frames make no further copies.
    spawner->on["Update"] = [&](Probe& self) {
        self.on.erase("Update");
        copy = GameObject::Instantiate(fighter, Vector3{5, 0, 0}, platform::Quaternion::Euler(0, 90, 0));
        j.add("made");
    };
    j.clear();
    host::Engine::step();
    ASSERT_NE(copy, nullptr);
    // The filter leaves out the lines of the original, which shares the journal. The copy has
    // neither Start nor Update in the frame that made it.
    EXPECT_EQ(j.with("(Clone)"), (Lines{"Awake Fighter(Clone)", "OnEnable Fighter(Clone)"}));
    // Awake and OnEnable ran inside the Instantiate call, before it returned to the spawner.
    EXPECT_LT(j.indexOf("OnEnable Fighter(Clone)"), j.indexOf("made"));
    EXPECT_TRUE(copy->transform().position() == (Vector3{5, 0, 0}));
    // The angle goes through a quaternion and back, hence a tolerance instead of equality.
    EXPECT_NEAR(copy->transform().eulerAngles().y, 90, 1e-3);

    j.clear();
    host::Engine::step();
    EXPECT_EQ(j.with("(Clone)"), (Lines{"Start Fighter(Clone)", "Update Fighter(Clone)"}));

    // An inactive original gives an inactive copy, created when first activated.
    fighter->SetActive(false);
    // Emptied after the original is switched off, so the check below sees only what Instantiate
    // itself causes.
    j.clear();
    GameObject* sleeper = GameObject::Instantiate(fighter);
    EXPECT_FALSE(sleeper->activeSelf());
    EXPECT_TRUE(j.lines.empty());
    sleeper->SetActive(true);
    EXPECT_EQ(j.lines, (Lines{"Awake Fighter(Clone)", "OnEnable Fighter(Clone)"}));

    // Nothing to copy: refused with a log line.
    GameObject::Destroy(sleeper);
    // No frame runs between Destroy and this call: an object counts as destroyed from the moment
    // Destroy is called.
    EXPECT_EQ(GameObject::Instantiate(sleeper), nullptr);
    EXPECT_EQ(GameObject::Instantiate(nullptr), nullptr);
    EXPECT_TRUE(host::LogCapture::contains("Instantiate: the original is missing or destroyed"));
}

TEST_F(InstantiateTest, CopyMayGoBelowItsOwnOriginal) {
    GameObject* copy = GameObject::Instantiate(fighter, fighter);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), fighter);
    EXPECT_EQ(copy->children().size(), 2u);  // the copy itself is not copied again
    // Weapon, Hidden and the new copy make three. The copy has just the two children the fighter
    // had before the call.
    EXPECT_EQ(fighter->children().size(), 3u);
}

}  // namespace
