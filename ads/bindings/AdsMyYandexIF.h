#pragma once
// The commands of the maker's Yandex ad plugin.
#include "ads/bindings/NetworkPluginIF.h"

namespace davazi::sdk {

class AdsMyYandexIF : public NetworkPluginIF {};

}  // namespace davazi::sdk
