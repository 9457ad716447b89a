/*
 * Reads the themes and ground tiles of the course from JSON. The four theme lists must have
 * exactly kThemeCount entries, so one theme index fits all of them. The tile list may be longer,
 * but its positions have fixed roles that are checked through name prefixes.
 */
#include "game/core/data/EnvironmentThemes.h"

#include <fmt/format.h>

#include "game/core/data/DataReader.h"

namespace Tovu {

using data::DataNode;

namespace {
// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not searched.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

EnvironmentThemes readEnvironmentThemes(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    EnvironmentThemes out;
    auto perTheme = [&](const char* member) {
        const auto items = root.items(member);
        if (items.size() != kThemeCount) root.failAt(member, fmt::format("expected {} entries, one per theme", kThemeCount));
        return items;
    };
    for (const DataNode& c : perTheme("fogColors")) out.fogColors.push_back(c.color());
    for (const DataNode& s : perTheme("skyBoxs")) out.skyBoxs.push_back(s.nonEmptyString());
    for (const DataNode& s : perTheme("themes")) out.themes.push_back(s.nonEmptyString());
    for (const DataNode& s : perTheme("gates")) out.gates.push_back(s.nonEmptyString());
    // A tile's kind is read from its template's name.
    const auto prefabs = root.items("environmentPrefabs");
    if (prefabs.size() < 3) root.failAt("environmentPrefabs", "expected at least 3 tile templates");
    for (std::size_t i = 0; i < prefabs.size(); ++i) {
        const std::string name = prefabs[i].nonEmptyString();
        // Index 0 must be the half tile, index 1 the empty one and later ones neither:
        // "Environment_05" at index 2 is refused because it begins with "Environment_0".
        const bool half = startsWith(name, "Environment_half"), empty = startsWith(name, "Environment_0");
        if (i == 0 && !half) prefabs[i].fail("expected the half tile, a name beginning \"Environment_half\"");
        if (i == 1 && !empty) prefabs[i].fail("expected the empty tile, a name beginning \"Environment_0\"");
        if (i >= 2 && (half || empty))
            prefabs[i].fail("expected a decorated tile, a name beginning neither \"Environment_half\" nor \"Environment_0\"");
        out.environmentPrefabs.push_back(name);
    }
    // The range applies only to a value that is present.
    out.preloadNumb = root.has("preloadNumb") ? root.integerIn("preloadNumb", 0, 1000) : 20;
    return out;
}

}  // namespace Tovu
