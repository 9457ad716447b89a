#pragma once
// The shipped game data set, read once per process (it is never changed); a
// set that does not read throws with the reader's message.
#include <stdexcept>

#include "game/core/data/GameData.h"

namespace testsupport {

inline const Tovu::GameData& shippedData() {
    static const Tovu::GameData data = [] {
        auto result = Tovu::GameData::Load();
        if (!result) throw std::runtime_error(result.error);
        return *result.data;
    }();
    return data;
}

}  // namespace testsupport
