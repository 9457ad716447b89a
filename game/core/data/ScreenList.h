#pragma once
// The game's panels in their authored order ("game/screens"). The registry
// shows the last panel of a name, so the result screen comes after the lose
// screen: both register as ENDGAME.
#include <string>
#include <vector>

#include "game/core/base/ScreenName.h"

namespace Tovu {

struct ScreenEntry {
    std::string panel;  // "MainMenu", "Ingame", "BattlePanel", "LoseUI" or "EndGame"
    ScreenName screenName = ScreenName::MENU;
};

struct ScreenList {
    std::vector<ScreenEntry> screens;
};

// Throws data::DataError naming `file` and the field.
ScreenList readScreenList(const std::string& text, const std::string& file);

}  // namespace Tovu
