/*
 * Turns C++ ad commands into by-name calls on one Java object, and Java's by-name listener calls
 * back into typed calls on a bridge. Inward, invoke runs dispatch inside a guard, dispatch checks
 * and unpacks the arguments, the matching listener method hands them to forward, and forward calls
 * the receiver on the bridge that is live at that moment. Outward, a command goes straight through
 * plugin_, which is only default-constructed until createPlugin assigns it, so createPlugin has to
 * run before the first command. The inward path does not touch plugin_.
 */
#pragma once
// What the myTarget and Yandex plugin proxies share: one Java object of the
// plugin, created with the engine's current activity and the proxy as its
// listener, driven by method name; and the plugin's 22 listener methods, which
// Java calls on its own threads and which reach the receivers of `Bridge` while a
// bridge is registered and alive (otherwise the callback is dropped).
//
// Commands catch nothing: a Java failure (a missing method or signature, an
// exception in the plugin) reaches the caller. No exception leaves a listener
// call: arguments of the wrong kind are logged ("mysdk: ...") and dropped.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "ads/bindings/ListenerArgs.h"
#include "ads/bindings/PluginEvents.h"
#include "platform/Java.h"

namespace davazi::plugin::Android {

// Bridge has to supply kProxyName, a static liveFromAnyThread() and the receivers named below;
// Interface has to declare the virtual commands overridden here. Because invoke is virtual and
// dispatch names every listener method, a receiver missing from Bridge shows up as a compile error
// once the template is instantiated.
template <typename Bridge, typename Interface>
class NetworkPluginProxy : public platform::java::JavaProxy, public Interface {
public:
    // ---- Commands ----
    void Initialize() override { plugin_.Call("Initialize"); }
    // The plugin's log switch: its "Initialize" with one boolean.
    void setLog(bool isLog) { plugin_.Call("Initialize", isLog); }
    void addTestDevice(const std::string& deviceId) override { plugin_.Call("addTestDevice", deviceId); }
    void setTestMode(bool isTestMode) override { plugin_.Call("setTestMode", isTestMode); }
    // The fixed-width casts match Java's 32-bit int, while dxCenter stays a float. Changing a C++
    // argument type here changes what is asked of the Java method as well.
    void setBannerPos(int pos, int width, float dxCenter) override {
        plugin_.Call("setBannerPos", std::int32_t(pos), std::int32_t(width), dxCenter);
    }
    // The argument order is that of the Java method. Ints, bool and float convert into each other
    // silently in C++, so swapping two of them would still compile.
    void showBanner(const std::string& adsId, int pos, int width, int orien, bool iPad, float dxCenter) override {
        plugin_.Call("showBanner", adsId, std::int32_t(pos), std::int32_t(width), std::int32_t(orien), iPad, dxCenter);
    }
    void hideBanner() override { plugin_.Call("hideBanner"); }
    void clearCurrFull() override { plugin_.Call("clearCurrFull"); }
    void loadFull(const std::string& adsId) override { plugin_.Call("loadFull", adsId); }
    // The template argument names the Java return type, a boolean, and the plugin's answer is
    // passed on unchanged.
    bool showFull() override { return plugin_.Call<bool>("showFull"); }
    void clearCurrGift() override { plugin_.Call("clearCurrGift"); }
    void loadGift(const std::string& adsId) override { plugin_.Call("loadGift", adsId); }
    bool showGift() override { return plugin_.Call<bool>("showGift"); }

    // ---- Listener methods (the plugin's threads) ----
    void onBannerLoaded() { forward(&Bridge::onBannerLoaded); }
    void onBannerLoadFail(const std::string& err) { forward(&Bridge::onBannerLoadFail, err); }
    void onBannerClose() { forward(&Bridge::onBannerClose); }
    void onBannerOpen() { forward(&Bridge::onBannerOpen); }
    void onBannerClick() { forward(&Bridge::onBannerClick); }
    void onBannerImpression() { forward(&Bridge::onBannerImpression); }
    // The Java name ends in "Event" and the bridge's receiver does not; dispatch matches the Java
    // name, so the two cannot be renamed alike. The amount is 64-bit: 3000000000 would not fit in
    // the int32_t used for precisionType.
    void onBannerPaidEvent(std::int32_t precisionType, const std::string& currencyCode, std::int64_t valueMicros) {
        forward(&Bridge::onBannerPaid, precisionType, currencyCode, valueMicros);
    }
    void onFullLoaded() { forward(&Bridge::onFullLoaded); }
    void onFullLoadFail(const std::string& err) { forward(&Bridge::onFullLoadFail, err); }
    void onFullFailedToShow(const std::string& err) { forward(&Bridge::onFullFailedToShow, err); }
    void onFullShowed() { forward(&Bridge::onFullShowed); }
    void onFullDismissed() { forward(&Bridge::onFullDismissed); }
    void onFullImpresstion() { forward(&Bridge::onFullImpresstion); }
    void onFullPaidEvent(std::int32_t precisionType, const std::string& currencyCode, std::int64_t valueMicros) {
        forward(&Bridge::onFullPaid, precisionType, currencyCode, valueMicros);
    }
    void onGiftLoaded() { forward(&Bridge::onGiftLoaded); }
    void onGiftLoadFail(const std::string& err) { forward(&Bridge::onGiftLoadFail, err); }
    void onGiftFailedToShow(const std::string& err) { forward(&Bridge::onGiftFailedToShow, err); }
    void onGiftShowed() { forward(&Bridge::onGiftShowed); }
    void onGiftDismissed() { forward(&Bridge::onGiftDismissed); }
    void onGiftImpresstion() { forward(&Bridge::onGiftImpresstion); }
    void onGiftReward() { forward(&Bridge::onGiftReward); }
    void onGiftPaidEvent(std::int32_t precisionType, const std::string& currencyCode, std::int64_t valueMicros) {
        forward(&Bridge::onGiftPaid, precisionType, currencyCode, valueMicros);
    }

    // Java's entry: the listener method by name, with its Java arguments.
    platform::java::Value invoke(const std::string& method, const platform::java::Args& args) override {
        // The throw for an unknown name sits inside the guarded lambda, so it is handled like a
        // bad argument. Moved outside, it would escape into the Java call.
        return detail::guardListenerCall(Bridge::kProxyName, method, [&] {
            if (!dispatch(method, args)) throw platform::java::JavaException("no listener method " + method);
        });
    }

protected:
    // Only the two names are stored here. The Java object is made later, in createPlugin, because
    // it needs a shared_ptr to its listener, and a proxy that is its own listener has none while
    // its constructor runs.
    NetworkPluginProxy(const char* javaClass, const char* listenerInterface)
        : JavaProxy(listenerInterface), javaClass_(javaClass) {}

    // Creates the Java plugin object with (the current activity, `listener`); a
    // failure is raised.
    void createPlugin(const std::shared_ptr<platform::java::JavaProxy>& listener) {
        // If the creation throws, the assignment is not reached and plugin_ keeps its earlier
        // value.
        plugin_ = detail::newPluginObject(javaClass_, listener);
    }

    // The Java plugin object, owned for the proxy's whole life.
    platform::java::JavaObject plugin_;

private:
    // Receiver is deduced as a pointer to a member function of Bridge, so one template serves the
    // receivers without arguments, with an error text and with paid values. It is static because
    // it needs nothing of the proxy.
    template <typename Receiver, typename... A>
    static void forward(Receiver receiver, const A&... args) {
        // The shared_ptr holds the bridge for the length of the call, even if the main thread lets
        // go of it meanwhile. With no live bridge the callback ends here without a log line.
        if (std::shared_ptr<Bridge> bridge = Bridge::liveFromAnyThread()) ((*bridge).*receiver)(args...);
    }

    // Compares the name exactly, one branch after another, and returns true once a listener method
    // has run. A new listener method needs a branch here, a method above and a receiver in Bridge.
    bool dispatch(const std::string& method, const platform::java::Args& args) {
        using namespace detail;
        if (method == "onBannerLoaded") {
            // The count check comes before the listener call, so a call with the wrong number of
            // arguments forwards nothing.
            expectArgs(args, 0, method);
            onBannerLoaded();
            return true;
        }
        if (method == "onBannerLoadFail") {
            expectArgs(args, 1, method);
            // The text is converted before the listener method is entered, so a failed conversion
            // leaves the bridge untouched.
            onBannerLoadFail(stringArg(args, 0));
            return true;
        }
        if (method == "onBannerClose") {
            expectArgs(args, 0, method);
            onBannerClose();
            return true;
        }
        if (method == "onBannerOpen") {
            expectArgs(args, 0, method);
            onBannerOpen();
            return true;
        }
        if (method == "onBannerClick") {
            expectArgs(args, 0, method);
            onBannerClick();
            return true;
        }
        if (method == "onBannerImpression") {
            expectArgs(args, 0, method);
            onBannerImpression();
            return true;
        }
        if (method == "onBannerPaidEvent") {
            expectArgs(args, 3, method);
            // Arguments are read by position: (1, "USD", 2500000) becomes precisionType 1,
            // currencyCode "USD" and valueMicros 2500000. If one conversion fails, none of the
            // three is forwarded.
            onBannerPaidEvent(intArg(args, 0), stringArg(args, 1), longArg(args, 2));
            return true;
        }
        if (method == "onFullLoaded") {
            expectArgs(args, 0, method);
            onFullLoaded();
            return true;
        }
        if (method == "onFullLoadFail") {
            expectArgs(args, 1, method);
            onFullLoadFail(stringArg(args, 0));
            return true;
        }
        if (method == "onFullFailedToShow") {
            expectArgs(args, 1, method);
            onFullFailedToShow(stringArg(args, 0));
            return true;
        }
        if (method == "onFullShowed") {
            expectArgs(args, 0, method);
            onFullShowed();
            return true;
        }
        if (method == "onFullDismissed") {
            expectArgs(args, 0, method);
            onFullDismissed();
            return true;
        }
        // The spelling is part of the match: a corrected "onFullImpression" would fall through to
        // the false at the end.
        if (method == "onFullImpresstion") {
            expectArgs(args, 0, method);
            onFullImpresstion();
            return true;
        }
        if (method == "onFullPaidEvent") {
            expectArgs(args, 3, method);
            onFullPaidEvent(intArg(args, 0), stringArg(args, 1), longArg(args, 2));
            return true;
        }
        if (method == "onGiftLoaded") {
            expectArgs(args, 0, method);
            onGiftLoaded();
            return true;
        }
        if (method == "onGiftLoadFail") {
            expectArgs(args, 1, method);
            onGiftLoadFail(stringArg(args, 0));
            return true;
        }
        if (method == "onGiftFailedToShow") {
            expectArgs(args, 1, method);
            onGiftFailedToShow(stringArg(args, 0));
            return true;
        }
        if (method == "onGiftShowed") {
            expectArgs(args, 0, method);
            onGiftShowed();
            return true;
        }
        if (method == "onGiftDismissed") {
            expectArgs(args, 0, method);
            onGiftDismissed();
            return true;
        }
        if (method == "onGiftImpresstion") {
            expectArgs(args, 0, method);
            onGiftImpresstion();
            return true;
        }
        if (method == "onGiftReward") {
            expectArgs(args, 0, method);
            onGiftReward();
            return true;
        }
        if (method == "onGiftPaidEvent") {
            expectArgs(args, 3, method);
            onGiftPaidEvent(intArg(args, 0), stringArg(args, 1), longArg(args, 2));
            return true;
        }
        // Makes invoke throw with the method name in the message.
        return false;
    }

    // Kept as a bare pointer, not a copy, so the text has to stay valid until createPlugin has
    // used it; a string literal does.
    const char* javaClass_;
};

}  // namespace davazi::plugin::Android
