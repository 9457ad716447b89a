#pragma once
// The enemy roster of a level beyond the authored level table: replayed from
// "chess_enemy_pref" when a roster is stored there (a lost level), else drawn
// from the player's roster with the engine's random numbers and stored.
#include <string>
#include <vector>

#include "game/core/save/ChessManager.h"

namespace Tovu {

struct ChessContainerSO;

struct EnemyGenerator {
    // The stored enemy roster's key.
    static constexpr const char* kEnemyKey = "chess_enemy_pref";

    // The tile orders of a pattern (pattern 1, or any other value).
    static const std::vector<int>& RangedTiles(int pattern);
    static const std::vector<int>& MeleeTiles(int pattern);

    // A uniform draw over lower <= x < upper; when upper <= lower, over
    // upper < x <= lower (so Range(1, 0) gives 1); never below 1.
    static int DrawLevel(int lower, int upper);

    // Draws a new enemy roster for `player` with the pattern `pattern`, in
    // roster order; stores nothing.
    static ChessManager Generate(const ChessManager& player, int pattern);

    // The roster of a generated level: the stored one when "chess_enemy_pref"
    // holds a readable roster (entries checked against `catalogue` and
    // `tileCount`); else a new one from the current pattern, which then advances
    // (0, 1, 2, 0, ...) and the roster is stored.
    static ChessManager EnemyRoster(const ChessManager& player, const ChessContainerSO* catalogue, int tileCount);

    // Reads / writes / empties the stored enemy roster.
    static std::string enemyDataPref();
    static void enemyDataPref(const std::string& value);
};

}  // namespace Tovu
