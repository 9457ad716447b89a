#pragma once
// The billboard networks and the billboard formats.
#include <cstdint>

namespace davazi::sdk {

// A billboard network: an adapter's registry key and the entries of the hub's
// network rotation.
enum class AdCanvasType : std::int32_t {
    GadsMe = 0,
    AdVerty = 1,
    Bidstack = 2,
    Google = 3,
    Greedy = 4,
    AdMy = 5,
};

// A billboard's format, and the key of the billboard pools.
enum class AdCanvasSize : std::int32_t {
    Size6x5 = 0,
    Size_3f_6x5 = 1,
    Size32x5 = 2,
    Size4x3Video = 3,
    Size300x600 = 4,
    Size960x540 = 5,
};

}  // namespace davazi::sdk
