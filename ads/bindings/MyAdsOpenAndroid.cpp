/*
 * Forwards the four listener reports to the open-ad bridge, whichever thread they come from;
 * without a registered bridge a report is dropped.
 */
#include "ads/bindings/MyAdsOpenAndroid.h"

#include <memory>

#include "ads/bindings/MyAdsOpenBridge.h"

namespace davazi::plugin::Android {

namespace {
template <typename F>
void toBridge(F&& f) {
    // The shared pointer keeps the bridge alive until f returns, even if its registration is
    // cleared meanwhile.
    if (std::shared_ptr<sdk::MyAdsOpenBridge> bridge = sdk::MyAdsOpenBridge::liveFromAnyThread()) f(*bridge);
}
}  // namespace

void MyAdsOpenAndroid::onLoaded() {
    toBridge([](sdk::MyAdsOpenBridge& b) { b.CBLoaded(); });
}
void MyAdsOpenAndroid::onLoadFail(const std::string& err) {
    toBridge([&err](sdk::MyAdsOpenBridge& b) { b.CBLoadFail(err); });
}
void MyAdsOpenAndroid::onStart() {
    toBridge([](sdk::MyAdsOpenBridge& b) { b.CBOpen(); });
}
void MyAdsOpenAndroid::onClose() {
    toBridge([](sdk::MyAdsOpenBridge& b) { b.CBClose(); });
}

}  // namespace davazi::plugin::Android
