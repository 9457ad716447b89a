#pragma once
// The static events of the plugin bridges, and the hop of a plugin callback to
// the main thread.
//
// A callback of a plugin arrives on one of the plugin's threads. When its event
// has subscribers at that moment, queueRaise captures the arguments and appends
// one action to AdsProcessCB; at the queue's next run on the main thread the
// action raises the event for the subscribers of that moment (none left: nothing
// happens). An event without subscribers drops the callback at once. Nothing of a
// subscriber runs on a plugin thread, and nothing leaves queueRaise: with no
// main-thread queue its message is logged and the callback is lost.
#include <cstdint>
#include <exception>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "foundation/AdsProcessCB.h"
#include "platform/Event.h"
#include "platform/Log.h"

namespace davazi::sdk {

// Events of the AdMob bridges: (placement, adsId), with the error text, or with
// the paid values (precisionType, currencyCode, valueMicros).
using AdEvent = platform::SharedEvent<const std::string&, const std::string&>;
using AdFailEvent = platform::SharedEvent<const std::string&, const std::string&, const std::string&>;
using AdPaidEvent =
    platform::SharedEvent<const std::string&, const std::string&, std::int32_t, const std::string&, std::int64_t>;

// Events of the myTarget and Yandex bridges: nothing, the error text, or the paid values.
using PluginEvent = platform::SharedEvent<>;
using PluginFailEvent = platform::SharedEvent<const std::string&>;
using PluginPaidEvent = platform::SharedEvent<std::int32_t, const std::string&, std::int64_t>;

// Logs an exception caught on a plugin thread ("mysdk: <where>: <what>"); never throws.
void logPluginError(const char* where, const std::exception* e) noexcept;

template <typename... Params, typename... A>
void queueRaise(platform::SharedEvent<Params...>& event, A&&... args) noexcept {
    try {
        if (event.empty()) return;
        AdsProcessCB::EnqueueFromAnyThread(
            [&event, captured = std::make_tuple(std::decay_t<A>(std::forward<A>(args))...)] {
                std::apply([&event](const auto&... a) { event.raise(a...); }, captured);
            });
    } catch (const std::exception& e) {
        logPluginError("plugin callback", &e);
    } catch (...) {
        logPluginError("plugin callback", nullptr);
    }
}

}  // namespace davazi::sdk
