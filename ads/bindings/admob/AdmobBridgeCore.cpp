/*
 * Logs why a bridge has no plugin object; a null e reads as "unknown error", and an exception
 * while formatting or logging is swallowed.
 */
#include "ads/bindings/admob/AdmobBridgeCore.h"

#include <fmt/format.h>

#include "platform/Log.h"

namespace davazi::sdk {

void logPluginUnavailable(const char* bridge, const std::exception* e) noexcept {
    try {
        platform::Debug::LogError(
            fmt::format("mysdk: {} could not create its plugin object ({}); its commands do nothing", bridge,
                        e ? e->what() : "unknown error"));
    } catch (...) {
    }
}

}  // namespace davazi::sdk
