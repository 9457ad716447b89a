/*
 * Builds the proxy in two steps, because the Java object needs a shared_ptr to its listener.
 */
#include "ads/bindings/admob/AdsAdmobMyAndroid.h"

namespace davazi::plugin::Android {

std::shared_ptr<AdsAdmobMyAndroid> AdsAdmobMyAndroid::Create() {
    auto proxy = std::make_shared<AdsAdmobMyAndroid>(Key{});
    proxy->createPlugin(proxy);
    return proxy;
}

}  // namespace davazi::plugin::Android
