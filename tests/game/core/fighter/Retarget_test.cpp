#include "game/core/fighter/Retarget.h"

#include <gtest/gtest.h>

#include "host/Host.h"
#include "platform/Scene.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::Handle;

class RetargetTest : public EngineTest {};

struct Mark : platform::Component {};

// The reader gives what the handle's get() gives, however the handle or its
// target changed since the last read.
TEST_F(RetargetTest, AReaderFollowsTheHandleItIsGiven) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Handle<GameObject> h = a->handle();
    Tovu::HandleReader<GameObject> reader;
    EXPECT_EQ(reader.get(h), a);
    EXPECT_EQ(reader.get(h), a);
    h = b->handle();
    EXPECT_EQ(reader.get(h), b);
    GameObject::Destroy(b);
    EXPECT_EQ(reader.get(h), nullptr) << "marked for destruction";
    host::Engine::step();
    EXPECT_EQ(reader.get(h), nullptr) << "removed";
    h = a->handle();
    EXPECT_EQ(reader.get(h), a);
    h = Handle<GameObject>();
    EXPECT_EQ(reader.get(h), nullptr);
    // A copied reader reads its own handle.
    Tovu::HandleReader<GameObject> copy = reader;
    Handle<GameObject> other = a->handle();
    EXPECT_EQ(copy.get(other), a);
}

TEST_F(RetargetTest, RetargetPointsAtTheGivenComponentOrAtNothing) {
    auto* a = GameObject::Create("A")->AddComponent<Mark>();
    auto* b = GameObject::Create("B")->AddComponent<Mark>();
    Handle<Mark> h;
    Tovu::Retarget(h, a);
    EXPECT_EQ(h.get(), a);
    const Handle<Mark> before = h;
    Tovu::Retarget(h, a);
    EXPECT_TRUE(h == before);
    Tovu::Retarget(h, b);
    EXPECT_EQ(h.get(), b);
    Tovu::Retarget(h, static_cast<Mark*>(nullptr));
    EXPECT_EQ(h.get(), nullptr);
}

}  // namespace
