/*
 * Checks that Retarget points a handle at the given component, leaves it equal when that component
 * is given again, and empties it on null.
 */
#include "game/core/fighter/Retarget.h"

#include <gtest/gtest.h>

#include "platform/Scene.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::Handle;

class RetargetTest : public EngineTest {};

struct Mark : platform::Component {};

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
    // The cast gives the null a component type, which a bare nullptr lacks.
    Tovu::Retarget(h, static_cast<Mark*>(nullptr));
    EXPECT_EQ(h.get(), nullptr);
}

}  // namespace
