/*
 * Turns the level table's JSON into LevelDataSO and refuses what can be judged from this text
 * alone: levels out of order, a level with no enemy, two enemies on one tile. Whether a tile or an
 * enemy exists is checked later, against the other data.
 */
#include "game/core/data/LevelDataSO.h"

#include <set>

#include <fmt/format.h>

#include "game/core/data/DataReader.h"

namespace Tovu {

using data::DataNode;

LevelDataSO readLevelData(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    LevelDataSO out;
    int number = 0;
    for (const DataNode& node : root.items("levels")) {
        ++number;
        LevelData level;
        level.level = node.integer("level");
        // The position decides which level an entry serves; the number must say the same.
        if (level.level != number) node.failAt("level", fmt::format("expected {} (entries are in level order)", number));
        const auto slots = node.items("slots");
        if (slots.empty()) node.failAt("slots", "expected at least one enemy");
        std::set<int> tiles;
        for (const DataNode& s : slots) {
            Slots slot;
            slot.index = s.integerAtLeast("index", 0);
            // The set is new for each level, so a tile may be used again in another level but not
            // twice in the same one.
            if (!tiles.insert(slot.index).second)
                s.failAt("index", fmt::format("tile {} already holds an enemy of this level", slot.index));
            slot.level = s.integerAtLeast("level", 1);
            // The range is checked before the cast, which by itself would let other integers
            // through.
            slot.chessType = static_cast<ChessType>(s.integerIn("chessType", 0, 1));
            level.slots.push_back(slot);
        }
        out.levels.push_back(std::move(level));
    }
    return out;
}

}  // namespace Tovu
