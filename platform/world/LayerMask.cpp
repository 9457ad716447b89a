/*
 * Maps layer names to numbers and back through one fixed table indexed by layer number, and builds
 * bit masks on the name lookup.
 */
#include "platform/world/LayerMask.h"

#include <array>

namespace platform {
namespace {

constexpr std::array<std::string_view, LayerMask::kLayers> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Tile", "AdCanvasLayer",
};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Without this an empty name would match the first unnamed slot, 3.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayers; ++i)
        if (kNames[std::size_t(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayers) return {};
    return std::string(kNames[std::size_t(layer)]);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    // Unknown names add no bit; Water and UI give 16 + 32 = 48.
    unsigned mask = 0;
    for (auto n : names)
        if (const int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return static_cast<int>(mask);
}

}  // namespace platform
