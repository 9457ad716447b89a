#pragma once
// The lucky wheel's slices ("game/wheel"), in slice order.
#include <string>
#include <vector>

#include "game/core/base/ChessType.h"

enum class RewardType { COIN = 0, CHARACTER = 1 };

struct WheelPiece {
    int index = 0;
    std::string icon;  // the coin icon of a coin slice
    RewardType rewardType = RewardType::COIN;
    Tovu::ChessType chessType = Tovu::ChessType::MELEE;
    int level = 1;
    int amount = 0;
    int chanceRate = 0;
    int requreAdCount = 0;
    int requreSpinCount = 0;
};

struct WheelSlices {
    std::vector<WheelPiece> wheelPieces;
};

namespace Tovu {
// Throws data::DataError naming `file` and the field.
WheelSlices readWheelSlices(const std::string& text, const std::string& file);
}  // namespace Tovu
