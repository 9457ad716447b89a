/*
 * Gives the shared replies of an adapter whose network cannot serve ads. A load that brings its
 * callback hands it to fail, while a tryLoad looks up the placement's record and lets failPending
 * answer the callback stored there.
 */
#include "ads/adapters/AbsentNetworkAdapter.h"

#include <utility>

#include "foundation/SdkUtil.h"

namespace davazi::sdk {

void AbsentNetworkAdapter::failPending(AdPlacementBase* record) {
    if (!record || !record->cbLoad) return;
    // The record is emptied before the callback runs, so a callback that stores a new one on the
    // same record does not lose it, and a repeated tryLoad does not answer twice.
    AdCallBack cb = std::move(record->cbLoad);
    // A moved-from callback is not sure to test as empty, so it is cleared by hand.
    record->cbLoad = nullptr;
    cb(AD_State::AD_LOAD_FAIL);
}

void AbsentNetworkAdapter::tryLoadBanner(const std::string& placement) { failPending(getPlBanner(placement, 0).get()); }

void AbsentNetworkAdapter::loadBanner(const std::string& placement, bool isCollapse, AdCallBack cb) {
    SdkUtil::logd("mysdk: ", getname(), " loadBanner not available");
    fail(cb);
}

bool AbsentNetworkAdapter::showBanner(const std::string& placement, bool isCollapse, int pos, int width,
                                      AdCallBack cb, float dxCenter, bool highP) {
    fail(cb);
    return false;
}

void AbsentNetworkAdapter::tryLoadFull(const std::string& placement) { failPending(getPlFull(placement).get()); }

void AbsentNetworkAdapter::loadFull(const std::string& placement, AdCallBack cb) {
    SdkUtil::logd("mysdk: ", getname(), " loadFull not available");
    fail(cb);
}

void AbsentNetworkAdapter::tryloadGift(const std::string& placement) { failPending(getPlGift(placement).get()); }

void AbsentNetworkAdapter::loadGift(const std::string& placement, AdCallBack cb) {
    SdkUtil::logd("mysdk: ", getname(), " loadGift not available");
    fail(cb);
}

}  // namespace davazi::sdk
