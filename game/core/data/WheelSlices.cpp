#include "game/core/data/WheelSlices.h"

#include <cstdint>

#include <fmt/format.h>

#include "game/core/data/DataReader.h"

namespace Tovu {

using data::DataNode;

WheelSlices readWheelSlices(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    WheelSlices out;
    const auto items = root.items("wheelPieces");
    // The slice angle is 360 over the slice count, in integers: it must be at least 1.
    if (items.empty() || items.size() > 360) root.failAt("wheelPieces", "expected 1 to 360 slices");
    int coins = 0, others = 0;
    std::int64_t weight = 0;
    for (const DataNode& node : items) {
        WheelPiece p;
        p.index = static_cast<int>(out.wheelPieces.size());
        p.rewardType = static_cast<RewardType>(node.integerIn("rewardType", 0, 1));
        p.icon = node.stringOr("icon", "");
        p.chanceRate = node.integerIn("chanceRate", 0, 1000000);
        p.amount = node.integerIn("amount", 0, 1000000000);
        p.requreAdCount = node.integerOr("requreAdCount", 0);
        p.requreSpinCount = node.integerOr("requreSpinCount", 0);
        if (p.rewardType == RewardType::COIN) {
            ++coins;
            if (p.icon.empty()) node.failAt("icon", "expected the coin icon of a coin slice");
        } else {
            ++others;
            p.chessType = static_cast<ChessType>(node.integerIn("chessType", 0, 1));
            p.level = node.integerAtLeast("level", 1);
        }
        if (p.requreAdCount >= 0 && p.requreSpinCount >= 0) weight += p.chanceRate;
        out.wheelPieces.push_back(std::move(p));
    }
    // The prize update gives coin slice c the weight 50 - 10c and turns the
    // third other slice into the piece slice.
    if (coins > 5) root.failAt("wheelPieces", fmt::format("{} coin slices: at most 5 keep every coin weight above 0", coins));
    if (others < 3) root.failAt("wheelPieces", fmt::format("{} other slices: expected at least 3 (the third becomes the piece slice)", others));
    // The draw picks r in [0, total): a total of 0 leaves nothing to draw.
    if (weight <= 0) root.failAt("wheelPieces", "the chanceRate of the slices in the draw sums to 0");
    return out;
}

}  // namespace Tovu
