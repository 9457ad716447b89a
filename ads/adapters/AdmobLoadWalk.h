#pragma once
// The steps of a load walk over a placement's ad-unit ids that the AdMob
// adapters share.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ads/orchestration/AdPlacement.h"

namespace davazi::sdk::admobwalk {

// Every id the plugin can load starts with this.
inline constexpr std::string_view kPubPrefix = "ca-app-pub";

// Takes the pending load callback off the record and answers it.
inline void answerLoad(AdPlacementBase& record, AD_State state) {
    AdCallBack cb = std::move(record.cbLoad);
    record.cbLoad = nullptr;
    if (cb) cb(state);
}

// Ends a cycle that cannot go on: the record is neither loading nor loaded, and
// its load is answered AD_LOAD_FAIL.
inline void endCycle(AdPlacementBase& record) {
    record.isLoading = false;
    record.isloaded = false;
    answerLoad(record, AD_State::AD_LOAD_FAIL);
}

// Puts the walk of a record with ids on a valid id, marks whether it is a
// high-priority one and returns it; once the record has used its `toTryLoad`
// passes its load is answered AD_LOAD_FAIL and no id is returned.
inline std::optional<std::string> idToLoad(AdPlacementBase& record, std::int32_t toTryLoad) {
    AdECPMs& ids = record.adECPM;
    if (ids.idxCurrEcpm < 0 || ids.idxCurrEcpm >= static_cast<int>(ids.list.size())) ids.idxCurrEcpm = 0;
    std::string id = ids.list[ids.idxCurrEcpm]->adsId;
    record.isAdHigh = ids.idxCurrEcpm <= ids.idxHighPriority;
    if (record.countLoad >= toTryLoad) {
        answerLoad(record, AD_State::AD_LOAD_FAIL);
        return std::nullopt;
    }
    return id;
}

// Moves the walk to the next id; after a configuration change (the format's
// flag, which this clears) it starts again at the first.
inline void nextId(AdECPMs& ids, bool& configChanged) {
    if (configChanged) {
        configChanged = false;
        ids.idxCurrEcpm = 0;
    } else {
        ++ids.idxCurrEcpm;
    }
}

}  // namespace davazi::sdk::admobwalk
