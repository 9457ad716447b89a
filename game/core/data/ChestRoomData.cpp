#include "game/core/data/ChestRoomData.h"

#include "game/core/data/DataReader.h"

namespace Tovu {

using data::DataNode;

ChestRoomData readChestRoomData(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    ChestRoomData out;
    const DataNode count = root.at("chestCount");
    out.chestCount = root.integerIn("chestCount", 3, 99);
    // Three free keys, then two per ad: with an odd count the keys never run
    // out with exactly one chest closed.
    if (out.chestCount % 2 == 0) count.fail("expected an odd number of chests");
    out.time = root.nonNegativeOr("time", 0.1f);
    out.scaleTime = root.nonNegativeOr("scaleTime", 0.4f);
    out.rotateTime = root.nonNegativeOr("rotateTime", 1.0f);
    out.distance = root.nonNegativeOr("distance", 10.0f);
    return out;
}

}  // namespace Tovu
