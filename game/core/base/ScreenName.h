#pragma once
// The names the game's full-screen panels register under.
namespace Tovu {

enum class ScreenName { MENU = 0, INGAME = 1, BATTLE = 2, ENDGAME = 3 };

}  // namespace Tovu
