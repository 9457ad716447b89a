#pragma once
// Lays a generated course (the run-track generator's module list, start
// first, end piece last) as scene objects, along +z from the origin:
//
//   "Course"                     at the origin, under the given parent
//     "<module>"                 ItemMapModel, one per module in course order
//       "Gates"                  a gate module's pair across the road
//         "GateLeft" "GateRight" GateItem, trigger box, label, panel
//     "Path"                     SplineComputer: the straight course the crowd follows
//     "BattleTrigger"            BattleTrigger: the course's end, across the road
//
// A module covers its length times kCourseUnit world units. Only gate modules
// carry objects of their own; the other kinds are plain road. Module sizes,
// gate places and gate amounts are our own choice.
#include <vector>

#include "game/core/data/CourseModules.h"
#include "platform/Scene.h"

namespace platform {
class SplineComputer;
}

namespace Tovu {

class AllyRunner;
class BattleTrigger;

// World units per unit of a module's length.
inline constexpr float kCourseUnit = 10;

struct LaidCourse {
    platform::GameObject* root = nullptr;
    platform::SplineComputer* path = nullptr;
    BattleTrigger* end = nullptr;
    // From the origin to the end trigger, in world units.
    float length = 0;
};

// `runner` is the template the gates copy for the runners they add.
LaidCourse LayCourse(const std::vector<ModuleInfo>& modules, platform::GameObject& parent,
                     const platform::Handle<AllyRunner>& runner);

}  // namespace Tovu
