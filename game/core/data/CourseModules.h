#pragma once
// The course modules of the run mode ("game/modules"): the module container,
// the start module and the four lists of end pieces of rising difficulty.
#include <string>
#include <vector>

enum class ModuleType { Module_empty2 = 0, Jumping = 1, Module = 2, Speed = 3, Turning = 4 };

struct ModuleInfo {
    ModuleType type = ModuleType::Module;
    int id = 0;  // index within its list; stored courses name a module type * 1000 + id
    float length = 0;
    float width = 0;
    float turnAngle = 0;
    bool isOverBegin = false;
    bool isEmptyEnd = true;
    bool isUse4StartLevel = false;
    int hardlevel = 1;
    std::string pathRes = "Modules/";
    std::string name;  // the module template
};

struct ModulesContainer {
    std::vector<ModuleInfo> mapStart;
    std::vector<ModuleInfo> backwardLevels;
    std::vector<ModuleInfo> mapItemJump;
    std::vector<ModuleInfo> mapItemModule;
    std::vector<ModuleInfo> mapItemSpeed;
    std::vector<ModuleInfo> mapItemTurning;
    std::vector<ModuleInfo> mapItemBonus;
};

struct CourseModules {
    ModulesContainer modulesContainer;
    ModuleInfo moduleStart;
    std::vector<ModuleInfo> listEndHard1;
    std::vector<ModuleInfo> listEndHard2;
    std::vector<ModuleInfo> listEndHard3;
    std::vector<ModuleInfo> listEndHard4;
};

namespace Tovu {
// Throws data::DataError naming `file` and the field.
CourseModules readCourseModules(const std::string& text, const std::string& file);
}  // namespace Tovu
