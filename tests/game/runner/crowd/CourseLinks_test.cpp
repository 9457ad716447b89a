// The hazard a runner reads off an object it touched.
#include "game/runner/crowd/CourseLinks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/runner/obstacles/ObstacleCollider.h"
#include "game/runner/traps/Traps.h"
#include "host/Host.h"
#include "platform/world/Collider.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using Tovu::links::Hazard;

// A marker of a kind of its own that is still a gap.
class DeepGap : public platform::Copyable<DeepGap, Tovu::TriggerDeath> {};

using HazardTest = EngineTest;

// The first kind in test order wins whatever order the components were added
// in; a destroyed component counts for nothing; a derived marker is its base's
// kind. Each object is read twice so that a remembered type answers as the
// first look did.
TEST_F(HazardTest, AnObjectReadsAsTheFirstKindItCarries) {
    using Adds = std::function<void(GameObject&)>;
    struct Case {
        const char* name;
        Adds add;
        Hazard expected;
    };
    const std::vector<Case> cases = {
        {"plain", [](GameObject& o) { o.AddComponent<platform::BoxCollider>(); }, Hazard::None},
        {"tnt then obstacle",
         [](GameObject& o) {
             o.AddComponent<Tovu::TrapTNT>();
             o.AddComponent<Tovu::ObstacleCollider>();
         },
         Hazard::Obstacle},
        {"edge then bridge",
         [](GameObject& o) {
             o.AddComponent<Tovu::TriggerEdge>();
             o.AddComponent<Tovu::TriggerBridge>();
         },
         Hazard::Bridge},
        {"edge", [](GameObject& o) { o.AddComponent<Tovu::TriggerEdge>(); }, Hazard::Edge},
        {"tnt", [](GameObject& o) { o.AddComponent<Tovu::TrapTNT>(); }, Hazard::TNT},
        {"derived gap", [](GameObject& o) { o.AddComponent<DeepGap>(); }, Hazard::Death},
        {"destroyed obstacle before tnt",
         [](GameObject& o) {
             GameObject::Destroy(o.AddComponent<Tovu::ObstacleCollider>());
             o.AddComponent<Tovu::TrapTNT>();
         },
         Hazard::TNT},
    };
    for (const auto& c : cases) {
        auto* o = GameObject::Create(c.name);
        o->AddComponent<platform::BoxCollider>()->isTrigger = true;
        c.add(*o);
        EXPECT_EQ(Tovu::links::hazardOf(o), c.expected) << c.name;
        EXPECT_EQ(Tovu::links::hazardOf(o), c.expected) << c.name << ", read again";
    }
    EXPECT_EQ(Tovu::links::hazardOf(nullptr), Hazard::None);
}

}  // namespace
