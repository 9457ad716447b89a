/*
 * Creates Java plugin objects and checks the arguments of calls arriving from Java. A listener
 * first checks the count, then reads each argument by position; a mismatch raises an exception,
 * which guardListenerCall catches and passes to the logger here.
 */
#include "ads/bindings/ListenerArgs.h"

#include <variant>

#include "ads/bindings/PluginEvents.h"

namespace davazi::plugin::Android::detail {

using platform::java::Args;
using platform::java::JavaException;

platform::java::JavaObject newPluginObject(const char* javaClass,
                                           const std::shared_ptr<platform::java::JavaProxy>& listener) {
    platform::java::JavaClass player(platform::java::kPlayerClass);
    platform::java::JavaObject activity = player.GetStaticObject(platform::java::kCurrentActivityField);
    return platform::java::JavaObject(javaClass, activity, listener);
}

void logListenerError(const char* proxyName, const std::string& method, const std::exception* e) noexcept {
    // Building the text can itself throw, for instance when memory runs out; without this catch
    // the noexcept would end the process.
    try {
        const std::string where = std::string(proxyName) + "." + method;
        sdk::logPluginError(where.c_str(), e);
    } catch (...) {
    }
}

void expectArgs(const Args& args, std::size_t n, const std::string& method) {
    if (args.size() != n)
        throw JavaException(method + " takes " + std::to_string(n) + " arguments, not " + std::to_string(args.size()));
}

namespace {
template <typename T>
const T& typed(const Args& args, std::size_t i, const char* javaType) {
    // An index past the end raises std::out_of_range from at(), not JavaException; both derive
    // from std::exception.
    if (const T* v = std::get_if<T>(&args.at(i))) return *v;
    throw JavaException("argument " + std::to_string(i) + " is not a Java " + javaType);
}
}  // namespace

std::int32_t intArg(const Args& args, std::size_t i) { return typed<std::int32_t>(args, i, "int"); }
std::int64_t longArg(const Args& args, std::size_t i) { return typed<std::int64_t>(args, i, "long"); }
// A Java null String arrives as no value and reads as the empty text.
const std::string& stringArg(const Args& args, std::size_t i) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kNull;
    // The size test keeps args[i] in range; a missing argument falls through to typed, which
    // raises.
    if (i < args.size() && std::holds_alternative<std::monostate>(args[i])) return kNull;
    return typed<std::string>(args, i, "String");
}

}  // namespace davazi::plugin::Android::detail
