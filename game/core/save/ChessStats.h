#pragma once
// One merge piece of a roster: its kind, level and tile.
#include <cstdint>

#include "game/core/base/ChessType.h"

namespace Tovu {

struct ChessStats {
    ChessType type = ChessType::MELEE;
    std::int32_t level = 1;
    std::int32_t index = 0;  // the tile on the owner's grid; 0 for a stored reinforcement

    ChessStats() = default;
    ChessStats(ChessType type, std::int32_t level, std::int32_t index) : type(type), level(level), index(index) {}
    friend bool operator==(const ChessStats&, const ChessStats&) = default;
};

}  // namespace Tovu
