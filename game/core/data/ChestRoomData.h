#pragma once
// The chest room's board ("game/chests"): the number of chests and the timings
// of their appearance.
#include <string>

namespace Tovu {

struct ChestRoomData {
    int chestCount = 9;       // children of the chest holder; odd
    float time = 0.1f;        // delay before the first chest appears
    float scaleTime = 0.4f;   // a chest accepts taps scaleTime * 0.3 s after it appears
    float rotateTime = 1;
    float distance = 10;
};

// Throws data::DataError naming `file` and the field.
ChestRoomData readChestRoomData(const std::string& text, const std::string& file);

}  // namespace Tovu
