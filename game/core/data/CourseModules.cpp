/*
 * Turns the module document into the lists and single pieces a course is built from. One helper
 * reads a module, another a list of them, and for the four typed lists the latter also ties each
 * element's type and id to its place. Those lists must be filled before the end pieces are read,
 * because an end piece is a numeric code looked up in them.
 */
#include "game/core/data/CourseModules.h"

#include <optional>

#include <fmt/format.h>

#include "game/core/data/DataReader.h"

namespace Tovu {

using data::DataNode;

namespace {

ModuleInfo readModule(const DataNode& node) {
    ModuleInfo m;
    // The bounds are the lowest and highest values of ModuleType, so the cast yields a declared
    // enumerator.
    m.type = static_cast<ModuleType>(node.integerIn("type", 0, 4));
    // Three digits at most keep type * 1000 + id unambiguous: type 2 with id 999 gives 2999, still
    // below the codes of type 3.
    m.id = node.integerIn("id", 0, 999);
    m.length = node.nonNegativeUpTo("length", 1000);
    m.width = node.numberInOr("width", 0, 1000, 0);
    m.turnAngle = node.numberInOr("turnAngle", -360, 360, 0);
    m.isOverBegin = node.booleanOr("isOverBegin", false);
    m.isEmptyEnd = node.booleanOr("isEmptyEnd", true);
    m.isUse4StartLevel = node.booleanOr("isUse4StartLevel", false);
    m.hardlevel = node.integerOr("hardlevel", 1);
    m.pathRes = node.stringOr("pathRes", "Modules/");
    m.name = node.stringOr("name", "");
    return m;
}

// A list the course generator draws from by code: every element has the
// list's type, its index as id and a length.
std::vector<ModuleInfo> readList(const DataNode& container, const char* member, std::optional<ModuleType> type) {
    std::vector<ModuleInfo> out;
    for (const DataNode& node : container.items(member)) {
        ModuleInfo m = readModule(node);
        // Without a type the list may mix module types, and neither ids nor a length of 0 are
        // checked.
        if (type) {
            if (m.type != *type) node.failAt("type", fmt::format("expected {} in {}", static_cast<int>(*type), member));
            // The element is not stored yet, so the current size is the index it will take: the
            // third element must have id 2.
            if (m.id != static_cast<int>(out.size()))
                node.failAt("id", fmt::format("expected {} (its index in {})", out.size(), member));
            if (m.length <= 0) node.failAt("length", "expected a number > 0");
        }
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace

CourseModules readCourseModules(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    CourseModules out;
    const DataNode c = root.at("modulesContainer");
    ModulesContainer& mc = out.modulesContainer;
    mc.mapStart = readList(c, "mapStart", std::nullopt);
    mc.backwardLevels = readList(c, "backwardLevels", std::nullopt);
    mc.mapItemJump = readList(c, "mapItemJump", ModuleType::Jumping);
    mc.mapItemModule = readList(c, "mapItemModule", ModuleType::Module);
    mc.mapItemSpeed = readList(c, "mapItemSpeed", ModuleType::Speed);
    mc.mapItemTurning = readList(c, "mapItemTurning", ModuleType::Turning);
    mc.mapItemBonus = readList(c, "mapItemBonus", std::nullopt);
    if (mc.mapItemModule.empty()) c.failAt("mapItemModule", "expected at least one module");
    out.moduleStart = readModule(root.at("moduleStart"));

    // End pieces are named by their course code (type * 1000 + id).
    auto endList = [&](const char* member, std::vector<ModuleInfo>& into) {
        const auto codes = root.items(member);
        // A random element is drawn from each list.
        if (codes.empty()) root.failAt(member, "expected at least one end piece");
        for (const DataNode& code : codes) {
            const int value = code.integer();
            const std::vector<ModuleInfo>* list = nullptr;
            switch (value / 1000) {
                case 1: list = &mc.mapItemJump; break;
                case 2: list = &mc.mapItemModule; break;
                case 3: list = &mc.mapItemSpeed; break;
                case 4: list = &mc.mapItemTurning; break;
                default: break;
            }
            // Code 2003 gives list 2 and element 3, the fourth entry of mapItemModule. Division
            // truncates toward zero, so codes below 1000, negative ones included, select no list
            // and fail in the next check.
            const int element = value % 1000;
            if (!list || element < 0 || element >= static_cast<int>(list->size()))
                code.fail(fmt::format("no module has the code {}", value));
            // The module is copied, so the end list keeps no reference into the container.
            into.push_back((*list)[static_cast<std::size_t>(element)]);
        }
    };
    endList("listEndHard1", out.listEndHard1);
    endList("listEndHard2", out.listEndHard2);
    endList("listEndHard3", out.listEndHard3);
    endList("listEndHard4", out.listEndHard4);
    return out;
}

}  // namespace Tovu
