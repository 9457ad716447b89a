#pragma once
// Stored 32-bit counters and balances grow without overflowing: a value that
// reached a limit (a long life, or an edited or damaged store) stays there.

#include <cstdint>
#include <limits>

namespace davazi::sdk {

// base + add, held within the 32-bit range.
constexpr std::int32_t saturatingAdd(std::int32_t base, std::int64_t add) noexcept {
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    if (add >= hi - base) return std::int32_t(hi);
    if (add <= lo - base) return std::int32_t(lo);
    return std::int32_t(base + add);
}

// A 64-bit result narrowed to the 32-bit range.
constexpr std::int32_t saturatingNarrow(std::int64_t v) noexcept {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(v);
}

// The next count: a counter at the largest value stays there.
constexpr std::int32_t saturatingIncrement(std::int32_t v) noexcept { return saturatingAdd(v, 1); }

}  // namespace davazi::sdk
