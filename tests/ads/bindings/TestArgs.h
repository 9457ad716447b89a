/*
 * Turns a Java argument list into one line of text, so that a test can compare types and values in
 * a single string.
 */
#pragma once
// Typed Java arguments as text: "S:full_a I:5 Z:false F:0.5 J:3000000000".
#include <string>
#include <variant>

#include <fmt/format.h>

#include "platform/Java.h"

namespace bindingtest {

inline std::string describe(const platform::java::Args& args) {
    std::string out;
    for (const auto& a : args) {
        if (!out.empty()) out += ' ';
        // Each argument gives non-empty text, so the check above adds a space before all but the
        // first.
        out += std::visit(
            [](const auto& v) -> std::string {
                using T = std::decay_t<decltype(v)>;
                // Types are matched exactly, without conversion, so a bool is never printed as a
                // number and 5 reads "I:5" or "J:5" by its width. A type not named here falls into
                // the last branch and prints as a proxy.
                if constexpr (std::is_same_v<T, bool>)
                    return v ? "Z:true" : "Z:false";
                else if constexpr (std::is_same_v<T, std::int32_t>)
                    return fmt::format("I:{}", v);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    return fmt::format("J:{}", v);
                else if constexpr (std::is_same_v<T, float>)
                    return fmt::format("F:{}", v);
                else if constexpr (std::is_same_v<T, double>)
                    return fmt::format("D:{}", v);
                else if constexpr (std::is_same_v<T, std::string>)
                    return "S:" + v;
                else if constexpr (std::is_same_v<T, platform::java::ObjectRef>)
                    return "L:object";
                else if constexpr (std::is_same_v<T, std::monostate>)
                    return "null";
                else
                    return "L:proxy";
            },
            a);
    }
    return out;
}

}  // namespace bindingtest
