#pragma once
// The ground tiles and the themes of the course ("game/themes"): per theme a
// fog colour, a skybox, its decor and its gate set; the tile templates in their
// order (half tile, empty tile, decorated tiles).
#include <string>
#include <vector>

#include "platform/Math.h"

struct EnvironmentThemes {
    std::vector<platform::Color> fogColors;
    std::vector<std::string> skyBoxs;
    std::vector<std::string> themes;  // decor objects, one per theme
    std::vector<std::string> gates;   // gate sets, one per theme
    std::vector<std::string> environmentPrefabs;
    int preloadNumb = 20;
};

namespace Tovu {
// The level set-up cycles the theme index 0, 1, 2.
inline constexpr int kThemeCount = 3;
// Throws data::DataError naming `file` and the field.
EnvironmentThemes readEnvironmentThemes(const std::string& text, const std::string& file);
}  // namespace Tovu
