/*
 * Formats and logs one line for a failed callback; a null e reads as "unknown error", and failures
 * while logging are swallowed.
 */
#include "ads/bindings/PluginEvents.h"

#include <fmt/format.h>

namespace davazi::sdk {

void logPluginError(const char* where, const std::exception* e) noexcept {
    try {
        platform::Debug::LogError(
            fmt::format("mysdk: {}: {}; the callback is dropped", where, e ? e->what() : "unknown error"));
    } catch (...) {
    }
}

}  // namespace davazi::sdk
