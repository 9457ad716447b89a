/*
 * Checks which object Instance() gives as managers are created, deactivated, destroyed and swept
 * away by an engine reset. The last one created is held as the instance; when it is gone the scene
 * is searched, and a message is logged if that finds nothing. The log is cleared shortly before a
 * lookup whose message matters, so older messages cannot count.
 */
#include "game/core/base/Singleton.h"

#include <gtest/gtest.h>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;

struct Keeper : Singleton<Keeper> {
    int id = 0;
};
// A second type with no object in the scene, to show that each type keeps its own instance.
struct Other : Singleton<Other> {};

Keeper* addKeeper(const char* name, int id) {
    auto* k = GameObject::Create(name)->AddComponent<Keeper>();
    k->id = id;
    return k;
}

class SingletonTest : public EngineTest {};

TEST_F(SingletonTest, TheLastCreatedIsTheInstanceOfItsTypeOnly) {
    auto* first = addKeeper("First", 1);
    host::Engine::step();
    EXPECT_EQ(Keeper::Instance(), first);
    auto* second = addKeeper("Second", 2);  // created at once in a running scene
    EXPECT_EQ(Keeper::Instance(), second);

    host::LogCapture::clear();
    EXPECT_EQ(Other::Instance(), nullptr);
    EXPECT_EQ(host::LogCapture::count("Instance doesn't exist"), 1u);
    // The failed lookup of the other type left this one's instance alone.
    EXPECT_EQ(Keeper::Instance(), second);
}

TEST_F(SingletonTest, WithoutALiveInstanceTheSceneIsSearched) {
    // Not created yet (before the first frame): found by the search.
    auto* early = addKeeper("Early", 1);
    EXPECT_EQ(Keeper::Instance(), early);
    host::Engine::step();

    auto* later = addKeeper("Later", 2);
    EXPECT_EQ(Keeper::Instance(), later);
    GameObject::Destroy(&later->gameObject());
    EXPECT_EQ(Keeper::Instance(), early);  // marked destroyed: gone at once
    host::Engine::step();
    EXPECT_EQ(Keeper::Instance(), early);

    GameObject::Destroy(&early->gameObject());
    host::LogCapture::clear();
    EXPECT_EQ(Keeper::Instance(), nullptr);
    EXPECT_TRUE(host::LogCapture::contains("Instance doesn't exist"));
}

TEST_F(SingletonTest, DestroyingAnOlderManagerLeavesTheNewerOneInPlace) {
    auto* older = addKeeper("Older", 1);
    host::Engine::step();
    auto* newer = addKeeper("Newer", 2);
    // An inactive object is not found by the search, so the lookup below can succeed only if the
    // older one's destruction left the held instance untouched.
    newer->gameObject().SetActive(false);  // out of the search's reach
    GameObject::Destroy(&older->gameObject());
    host::Engine::step();  // the older one's destroy step runs
    host::LogCapture::clear();
    EXPECT_EQ(Keeper::Instance(), newer);
    EXPECT_FALSE(host::LogCapture::contains("Instance doesn't exist"));
}

TEST_F(SingletonTest, AFreshStartForgetsTheInstance) {
    addKeeper("First", 1);
    host::Engine::step();
    ASSERT_NE(Keeper::Instance(), nullptr);
    host::Engine::reset();
    host::LogCapture::clear();
    EXPECT_EQ(Keeper::Instance(), nullptr);
    EXPECT_TRUE(host::LogCapture::contains("Instance doesn't exist"));
}

}  // namespace
