#pragma once
// The level table ("game/levels"): entry i is the authored enemy layout of
// level i + 1; levels beyond it get a generated roster.
#include <string>
#include <vector>

#include "game/core/base/ChessType.h"

namespace Tovu {

// One authored enemy piece.
struct Slots {
    int index = 0;  // tile of the enemy grid
    int level = 1;
    ChessType chessType = ChessType::MELEE;
};

struct LevelData {
    int level = 0;
    std::vector<Slots> slots;
    LevelData() = default;
    LevelData(int level, std::vector<Slots> slots) : level(level), slots(std::move(slots)) {}
};

struct LevelDataSO {
    std::vector<LevelData> levels;
};

// Throws data::DataError naming `file` and the field.
LevelDataSO readLevelData(const std::string& text, const std::string& file);

}  // namespace Tovu
