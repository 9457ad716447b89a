#pragma once
// The simulated Java side: classes registered by name, each keeping a call log,
// answering as scripted and able to fail on request. An unknown class or method
// raises JavaException, as the real bridge does.
//
// Objects and handles: newObject and classRef hand out handles; a result or a
// static field that is a Java object is handed out as a new handle on that object
// (the caller owns it and releases it). Handles are ids; release frees them, and
// a call through a released handle fails. Methods are looked up by name only;
// the call log keeps the arguments with their types. A constructor is logged as
// the method "<init>" and can be scripted and failed under that name.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/sim/Recent.h"
#include "platform/Java.h"

namespace host::sim {

inline constexpr const char* kConstructor = "<init>";

struct JavaCall {
    std::string className;
    std::string method;
    bool isStatic = false;
    platform::java::Args args;
    // The handle the call went through (empty for a constructor).
    platform::java::ObjectRef target;
};

using JavaHandler = std::function<platform::java::Value(const platform::java::Args&)>;
// A handler that also sees the handle it was called through.
using JavaSelfHandler =
    std::function<platform::java::Value(platform::java::ObjectRef self, const platform::java::Args&)>;

struct Java {
    // Registers a class so that it can be created and called (no-op when it exists).
    static void defineClass(const std::string& className);
    static bool hasClass(const std::string& className);
    // Scripts a method (static or instance) of a class, defining the class if needed.
    // A handler's exception reaches the caller as JavaException.
    static void onCall(const std::string& className, const std::string& method, JavaHandler handler);
    static void onCallWithSelf(const std::string& className, const std::string& method, JavaSelfHandler handler);
    // Defines the class if needed. An ObjectRef value is stored as the object it
    // refers to; each read hands out a new handle on it.
    static void setStaticField(const std::string& className, const std::string& field,
                               platform::java::Value value);
    // Every later call of that method (or constructor, or static-field read of that
    // name) raises JavaException(message) until cleared.
    static void failCall(const std::string& className, const std::string& method, const std::string& message);
    static void clearFailure(const std::string& className, const std::string& method);

    // The call log keeps the latest kRecordLimit calls, oldest first;
    // callCount takes in every call since the last clear.
    static std::vector<JavaCall> calls();
    static std::uint64_t callCount();
    static std::vector<JavaCall> callsTo(const std::string& method);
    static void clearCalls();
    // Handles created and not yet released.
    static std::size_t liveHandles();
    // The class of the object (or class) behind a handle, released or not; "" if unknown.
    static std::string classNameOf(platform::java::ObjectRef ref);
    // For handlers: a handle on a new object of `className`, or another handle on the
    // object behind `ref`, as a Java method returns them (not logged).
    static platform::java::ObjectRef makeObject(const std::string& className);
    static platform::java::ObjectRef newRef(platform::java::ObjectRef ref);

    // Java threads: a message to a named scene object, or a proxy call, sent from
    // a worker thread `delayMs` of simulated time from now.
    static void sendMessageLater(std::int64_t delayMs, const std::string& objectName, const std::string& method,
                                 const std::string& arg);
    static void callProxyLater(std::int64_t delayMs, std::shared_ptr<platform::java::JavaProxy> proxy,
                               const std::string& method, platform::java::Args args);
};

// What the simulated Android utility plugin answers.
struct AndroidDefaults {
    std::string countryCode = "us";
    std::string languageCode = "en";
    std::string adsId = "5f1c9a2e-7d43-4b8e-9a61-2c0d7e3b9f10";
    // Scene object that receives the plugin's answers.
    std::string answerObject = "GameHelper";
    std::int64_t answerDelayMs = 300;
    std::int32_t sdkInt = 33;
    std::int32_t freeMemMb = 2048;
    // The navigation bar's height in pixels, as the activity's resources report it
    // (48 dp at 420 dpi).
    std::int32_t navigationBarHeightPx = 126;
};
// Registers the player class (whose current activity is an object of
// platform::java::kActivityClass), "davazi.plugin.util.GameUtil",
// "davazi.plugin.util.TimeUtil", "android.os.Build$VERSION", "android.content.Intent"
// and "android.net.Uri" with these answers, replacing the methods of those classes.
// The activity also answers "getWindow" (an "android.view.Window"), "getResources"
// (an "android.content.res.Resources" that knows the navigation bar's dimension:
// "getIdentifier" and "getDimensionPixelSize") and "runOnUiThread" (the runnable
// runs on the simulated Java thread at the next frame).
// The process reset clears the whole Java side, calls it with defaults and
// registers the simulated ad plugins (host/sim/AdPluginsSim.h).
void installAndroid(const AndroidDefaults& d = AndroidDefaults{});

}  // namespace host::sim
