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
    out.time = root.nonNegativeUpToOr("time", 10, 0.1f);
    out.scaleTime = root.nonNegativeUpToOr("scaleTime", 10, 0.4f);
    out.rotateTime = root.nonNegativeUpToOr("rotateTime", 10, 1.0f);
    out.distance = root.nonNegativeUpToOr("distance", 1000, 10.0f);
    return out;
}

}  // namespace Tovu
