/*
 * Creates the proxy in two steps, because createPlugin needs the shared pointer that owns it.
 */
#include "ads/bindings/AdsMyTargetAndroid.h"

namespace davazi::plugin::Android {

std::shared_ptr<AdsMyTargetAndroid> AdsMyTargetAndroid::Create() {
    auto proxy = std::make_shared<AdsMyTargetAndroid>(Key{});
    proxy->createPlugin(proxy);
    return proxy;
}

}  // namespace davazi::plugin::Android
