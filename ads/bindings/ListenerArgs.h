#pragma once
// What the plugin listener proxies share: the creation of their Java plugin
// object, and the typed reading of the arguments of a call that Java makes on a
// listener proxy. A count or a kind that does not match raises
// platform::java::JavaException; a Java null String reads as "".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Java.h"

namespace davazi::plugin::Android::detail {

// Creates an object of the Java plugin class `javaClass` with (the engine's
// current activity, `listener`). The local handles on the player class and the
// activity are released whether the creation succeeds or not; a failure is raised.
platform::java::JavaObject newPluginObject(const char* javaClass,
                                           const std::shared_ptr<platform::java::JavaProxy>& listener);

void expectArgs(const platform::java::Args& args, std::size_t n, const std::string& method);
std::int32_t intArg(const platform::java::Args& args, std::size_t i);
std::int64_t longArg(const platform::java::Args& args, std::size_t i);
const std::string& stringArg(const platform::java::Args& args, std::size_t i);

}  // namespace davazi::plugin::Android::detail
