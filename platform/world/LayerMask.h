#pragma once
// The named layers of scene objects (GameObject::layer holds the number) and
// masks of them, one bit per layer.
//
// The table: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water",
// 5 "UI", 8 "Tile" (the battle grid's tiles), 9 "AdCanvasLayer" (in-world ad
// boards). Numbers 8 and 9 are this project's own choice.
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

struct LayerMask {
    int value = 0;

    static constexpr int kLayers = 32;
    // Every layer but "Ignore Raycast": what a query without a mask looks at.
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr int kAllLayers = ~0;

    // The layer's number, or -1 for a name not in the table.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" for a number without one.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <typename... N>
    static int GetMask(const N&... names) {
        return GetMask({std::string_view(names)...});
    }
    // Whether `layer` is in `mask`.
    static bool Contains(int mask, int layer) {
        return layer >= 0 && layer < kLayers && (static_cast<unsigned>(mask) >> layer & 1u) != 0;
    }
};

}  // namespace platform
