#include "game/core/track/TrackGenerator.h"

namespace Tovu {

TrackGenerator::TrackGenerator(const CourseModules& modules)
    : modulesContainer(modules.modulesContainer),
      listEndHard1(modules.listEndHard1),
      listEndHard2(modules.listEndHard2),
      listEndHard3(modules.listEndHard3),
      listEndHard4(modules.listEndHard4),
      moduleStart(modules.moduleStart) {}

void TrackGenerator::GenStartLevel(int) {}
void TrackGenerator::addMappFromString(const std::string&) {}
int TrackGenerator::GetNumitemMap(int) { return 4; }
void TrackGenerator::GenListMapCurr(int, int, const ModuleInfo&, bool) {}
void TrackGenerator::SaveListCurr() {}
void TrackGenerator::LoadSplinePath() {}
bool TrackGenerator::GetProject(const platform::Vector3&, platform::SplineComputer*& spline,
                                platform::SplineSample&) const {
    spline = nullptr;
    return false;
}

}  // namespace Tovu
