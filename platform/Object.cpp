#include "platform/Object.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace platform {

namespace {

// Shortest text that reads back to the same value; the exponent marker is upper
// case and non-finite values are spelled out, as the engine's runtime prints them.
template <typename F>
std::string floatText(F v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    for (char* p = buf; p != r.ptr; ++p)
        if (*p == 'e') *p = 'E';
    return std::string(buf, r.ptr);
}

}  // namespace

std::string toText(const ObjectValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, bool>) {
                return x ? "True" : "False";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return x;
            } else if constexpr (std::is_floating_point_v<T>) {
                return floatText(x);
            } else {
                return std::to_string(x);
            }
        },
        v);
}

}  // namespace platform
