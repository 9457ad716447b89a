/*
 * Creates the proxy in two steps, because createPlugin needs the shared pointer that owns it.
 */
#include "ads/bindings/AdsMyYandexAndroid.h"

namespace davazi::plugin::Android {

std::shared_ptr<AdsMyYandexAndroid> AdsMyYandexAndroid::Create() {
    auto proxy = std::make_shared<AdsMyYandexAndroid>(Key{});
    proxy->createPlugin(proxy);
    return proxy;
}

}  // namespace davazi::plugin::Android
