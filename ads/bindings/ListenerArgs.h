#pragma once
// Typed reading of the arguments of a call that Java makes on a listener proxy.
// A count or a kind that does not match raises platform::java::JavaException; a
// Java null String reads as "".
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Java.h"

namespace davazi::plugin::Android::detail {

void expectArgs(const platform::java::Args& args, std::size_t n, const std::string& method);
std::int32_t intArg(const platform::java::Args& args, std::size_t i);
std::int64_t longArg(const platform::java::Args& args, std::size_t i);
const std::string& stringArg(const platform::java::Args& args, std::size_t i);

}  // namespace davazi::plugin::Android::detail
