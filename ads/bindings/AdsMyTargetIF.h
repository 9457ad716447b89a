#pragma once
// The commands of the maker's myTarget ad plugin.
#include "ads/bindings/NetworkPluginIF.h"

namespace davazi::sdk {

class AdsMyTargetIF : public NetworkPluginIF {};

}  // namespace davazi::sdk
