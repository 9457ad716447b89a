#pragma once
// The run-track generator of the crowd-run levels: composes a course as an
// ordered list of course modules (plain modules, jumps, a speed piece, a
// turning piece, an end piece) whose lengths reach a target that grows with the
// level, and stores it under "tovu_mapdata" as module codes (type * 1000 + id)
// joined by ','. It does not build the modules. It also keeps the course's
// spline paths found under the level's object and projects points onto them.
//
// The level controller holds one generator. Main thread only.
#include <string>
#include <vector>

#include "game/core/data/CourseModules.h"
#include "game/runner/backward/EnemyFactory.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/SplineComputer.h"

namespace Tovu {

class TrackGenerator {
public:
    TrackGenerator() = default;
    // The authored modules, end pieces and start module.
    explicit TrackGenerator(const CourseModules& modules);

    ModulesContainer modulesContainer;
    std::vector<ModuleInfo> listEndHard1;
    std::vector<ModuleInfo> listEndHard2;
    std::vector<ModuleInfo> listEndHard3;
    std::vector<ModuleInfo> listEndHard4;
    // The start module's record, inserted as a separator.
    ModuleInfo moduleStart;
    // The generated course: the course's start first, the end piece last.
    std::vector<ModuleInfo> currentLevel;
    // The course's spline paths (LoadSplinePath) and the object under which
    // they are looked for (the level controller's).
    std::vector<platform::Handle<platform::SplineComputer>> splineComputers;
    // The course's corner markers, collected in the backward mode.
    std::vector<platform::Handle<TriggerChangeDirection>> triggerChanges;
    platform::Handle<platform::GameObject> levelRoot;

    // Builds currentLevel for `level` (a prepared course stored under
    // "cf_map_level_<level>" first, else a generated one) and stores it.
    void GenStartLevel(int level);
    // Appends the modules of a course text to currentLevel; a text of 10
    // characters or less is ignored, codes that name nothing are skipped.
    void addMappFromString(const std::string& mapdata);
    // The number of modules before the end piece.
    int GetNumitemMap(int level);
    // The course body for `level` ending in `itemend`.
    void GenListMapCurr(int level, int numitemmap, const ModuleInfo& itemend, bool hasSpeed);
    // Writes currentLevel's codes under "tovu_mapdata" (nothing when empty).
    void SaveListCurr();
    // splineComputers := every spline path under levelRoot; in the backward
    // mode the chaser factory is first handed the corner markers under
    // levelRoot and the waves of the backward level there.
    void LoadSplinePath();
    // The projection of `position` onto the nearest qualifying path (percent
    // above 0 up to 1; nearest by the path's own transform). False, with
    // `spline` null, when none qualifies.
    bool GetProject(const platform::Vector3& position, platform::SplineComputer*& spline,
                    platform::SplineSample& sample) const;

    // The code of a module in stored courses.
    static int CodeOf(const ModuleInfo& m) { return int(m.type) * 1000 + m.id; }
};

}  // namespace Tovu
