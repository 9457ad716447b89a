/*
 * Builds the proxy in two steps, because createPlugin needs the shared_ptr already owning it.
 */
#include "ads/bindings/admob/AdsAdmobMyLowAndroid.h"

namespace davazi::plugin::Android {

std::shared_ptr<AdsAdmobMyLowAndroid> AdsAdmobMyLowAndroid::Create() {
    auto proxy = std::make_shared<AdsAdmobMyLowAndroid>(Key{});
    proxy->createPlugin(proxy);
    return proxy;
}

}  // namespace davazi::plugin::Android
