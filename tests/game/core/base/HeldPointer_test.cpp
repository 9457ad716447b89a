#include "game/core/base/HeldPointer.h"

#include <gtest/gtest.h>

#include "host/Host.h"
#include "platform/Scene.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::Handle;

class HeldPointerTest : public EngineTest {};

// A held pointer gives what the handle's get() gives, however the handle or its
// target changed since the last read.
TEST_F(HeldPointerTest, AHeldPointerFollowsTheHandleItIsGiven) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Handle<GameObject> h = a->handle();
    Tovu::HeldPointer<GameObject> reader;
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
    // A copy reads its own handle.
    Tovu::HeldPointer<GameObject> copy = reader;
    Handle<GameObject> other = a->handle();
    EXPECT_EQ(copy.get(other), a);
}

}  // namespace
