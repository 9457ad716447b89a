#pragma once
// The simulated Java side: classes registered by name, each keeping a call log,
// answering as scripted and able to fail on request. An unknown class or method
// raises JavaException, as the real bridge does.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Java.h"

namespace host::sim {

struct JavaCall {
    std::string className;
    std::string method;
    bool isStatic = false;
    platform::java::Args args;
};

using JavaHandler = std::function<platform::java::Value(const platform::java::Args&)>;

struct Java {
    // Registers a class so that it can be created and called.
    static void defineClass(const std::string& className);
    // Scripts a method (static or instance) of a registered class.
    static void onCall(const std::string& className, const std::string& method, JavaHandler handler);
    static void setStaticField(const std::string& className, const std::string& field,
                               platform::java::Value value);
    // Every later call of that method raises JavaException(message) until cleared.
    static void failCall(const std::string& className, const std::string& method, const std::string& message);
    static void clearFailure(const std::string& className, const std::string& method);

    static std::vector<JavaCall> calls();
    static std::vector<JavaCall> callsTo(const std::string& method);
    static void clearCalls();
    // Handles created and not yet released.
    static std::size_t liveHandles();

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
};
// Registers the player class, "davazi.plugin.util.GameUtil", "davazi.plugin.util.TimeUtil"
// and "android.os.Build$VERSION" with these answers. Called by Engine::reset with defaults.
void installAndroid(const AndroidDefaults& d = AndroidDefaults{});

}  // namespace host::sim
