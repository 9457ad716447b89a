#pragma once
// What the plugin listener proxies share: the creation of their Java plugin
// object, the guard around a call that Java makes on a listener proxy, and the
// typed reading of that call's arguments. A count or a kind that does not match raises
// platform::java::JavaException; a Java null String reads as "".
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <variant>

#include "platform/Java.h"

namespace davazi::plugin::Android::detail {

// Creates an object of the Java plugin class `javaClass` with (the engine's
// current activity, `listener`). The local handles on the player class and the
// activity are released whether the creation succeeds or not; a failure is raised.
platform::java::JavaObject newPluginObject(const char* javaClass,
                                           const std::shared_ptr<platform::java::JavaProxy>& listener);

// Logs an exception that left listener method `method` of the proxy
// `proxyName` ("mysdk: <proxyName>.<method>: <what>"); never throws.
void logListenerError(const char* proxyName, const std::string& method, const std::exception* e) noexcept;

// Runs the listener call `call` of `method`; an exception leaving it is logged
// and goes no further. The call answers Java nothing.
template <typename F>
platform::java::Value guardListenerCall(const char* proxyName, const std::string& method, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        logListenerError(proxyName, method, &e);
    } catch (...) {
        logListenerError(proxyName, method, nullptr);
    }
    return std::monostate{};
}

void expectArgs(const platform::java::Args& args, std::size_t n, const std::string& method);
std::int32_t intArg(const platform::java::Args& args, std::size_t i);
std::int64_t longArg(const platform::java::Args& args, std::size_t i);
const std::string& stringArg(const platform::java::Args& args, std::size_t i);

}  // namespace davazi::plugin::Android::detail
