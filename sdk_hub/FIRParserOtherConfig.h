#pragma once
// The game's own remote switches, mirrored into the key-value store.

namespace davazi::sdk {

struct FIRParserOtherConfig {
    // "cf_game_mode" and "cf_type_game_lose", each stored under its own name when
    // its remote text is not empty (the integer view, narrowed to 32 bits).
    static void parserInGameConfig();
};

}  // namespace davazi::sdk
