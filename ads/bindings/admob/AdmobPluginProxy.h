#pragma once
// What both AdMob plugin proxies share: one object of the Java class
// "davazi.plugin.myads.adsmob.AdsAdmobMy" driven by method name, and the
// listener "davazi.plugin.myads.adsmob.IFAdsAdmobMy" that the plugin calls on its
// own threads.
//
// Commands run synchronously on the caller's thread; a Java failure (a missing
// method or signature, an exception in the plugin) reaches the caller as
// platform::java::JavaException. `isCollapse` of showBanner and loadBanner and
// `orient` of loadNativeFull are accepted and not sent.
//
// Listener calls: while the bridge `Bridge` is registered and alive, each is
// handed by its ad-format code `typeAds` to the bridge handler that the bridge's
// dispatch table names; a code without a handler is dropped. No exception leaves
// a listener call: arguments of the wrong kind or a failing handler are logged
// ("mysdk: ...") and that callback is dropped.
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "ads/bindings/ListenerArgs.h"
#include "ads/bindings/PluginEvents.h"
#include "ads/bindings/admob/AdsAdmobMyIF.h"
#include "platform/Java.h"

namespace davazi::plugin::Android {

// The bridge handler for each ad-format code (0 to 7), per listener operation;
// an empty cell drops the callback.
template <typename Bridge>
struct AdmobDispatch {
    using Ad = void (Bridge::*)(const std::string&, const std::string&);
    using Fail = void (Bridge::*)(const std::string&, const std::string&, const std::string&);
    using Paid = void (Bridge::*)(const std::string&, const std::string&, std::int32_t, const std::string&,
                                  std::int64_t);
    std::array<Ad, 8> onLoaded{};
    std::array<Fail, 8> onLoadFail{};
    std::array<Fail, 8> onShowFail{};
    std::array<Ad, 8> onShowed{};
    std::array<Ad, 8> onImpresstion{};
    std::array<Ad, 8> onClick{};
    std::array<Ad, 8> onDismissed{};
    std::array<Ad, 8> onRewarded{};
    std::array<Paid, 8> onPaidEvent{};
};

template <typename Bridge>
class AdmobPluginProxy : public platform::java::JavaProxy, public sdk::AdsAdmobMyIF {
public:
    static constexpr const char* AdsAdmobMyName = "davazi.plugin.myads.adsmob.AdsAdmobMy";
    static constexpr const char* IFAdsAdmobMyName = "davazi.plugin.myads.adsmob.IFAdsAdmobMy";

    // ---- Commands ----
    void Initialize() override { adsAdmobMy.Call("Initialize"); }
    void loadOpenAd(const std::string& placement, const std::string& adsId) override {
        adsAdmobMy.Call("loadOpenAd", placement, adsId);
    }
    bool showOpenAd(const std::string& placement) override { return adsAdmobMy.Call<bool>("showOpenAd", placement); }
    void showBanner(const std::string& placement, bool /*isCollapse*/, int pos, int width, int orien, bool iPad,
                    float dxCenter) override {
        adsAdmobMy.Call("showBanner", placement, std::int32_t(pos), std::int32_t(width), std::int32_t(orien), iPad,
                        dxCenter);
    }
    void loadBanner(const std::string& placement, bool /*isCollapse*/, const std::string& adsId, bool iPad) override {
        adsAdmobMy.Call("loadBanner", placement, adsId, iPad);
    }
    void hideBanner() override { adsAdmobMy.Call("hideBanner"); }
    void destroyBanner() override { adsAdmobMy.Call("destroyBanner"); }
    void showBannerCl(const std::string& placement, int pos, int width, int orien, bool iPad, float dxCenter) override {
        adsAdmobMy.Call("showBannerCl", placement, std::int32_t(pos), std::int32_t(width), std::int32_t(orien), iPad,
                        dxCenter);
    }
    void loadBannerCl(const std::string& placement, const std::string& adsId, bool iPad) override {
        adsAdmobMy.Call("loadBannerCl", placement, adsId, iPad);
    }
    void hideBannerCl() override { adsAdmobMy.Call("hideBannerCl"); }
    void destroyBannerCl() override { adsAdmobMy.Call("destroyBannerCl"); }
    void showBannerRect(const std::string& placement, int pos, float width, float dxCenter, float dyVertical) override {
        adsAdmobMy.Call("showBannerRect", placement, std::int32_t(pos), width, dxCenter, dyVertical);
    }
    void loadBannerRect(const std::string& placement, const std::string& adsId) override {
        adsAdmobMy.Call("loadBannerRect", placement, adsId);
    }
    void hideBannerRect() override { adsAdmobMy.Call("hideBannerRect"); }
    void destroyBannerRect() override { adsAdmobMy.Call("destroyBannerRect"); }
    void loadNativeFull(const std::string& placement, const std::string& adsId, int /*orient*/) override {
        adsAdmobMy.Call("loadNativeFull", placement, adsId);
    }
    bool showNativeFull(const std::string& placement, int timeShowBtClose) override {
        return adsAdmobMy.Call<bool>("showNativeFull", placement, std::int32_t(timeShowBtClose));
    }
    void clearCurrFull(const std::string& placement) override { adsAdmobMy.Call("clearCurrFull", placement); }
    void loadFull(const std::string& placement, const std::string& adsId) override {
        adsAdmobMy.Call("loadFull", placement, adsId);
    }
    bool showFull(const std::string& placement) override { return adsAdmobMy.Call<bool>("showFull", placement); }
    void clearCurrGift(const std::string& placement) override { adsAdmobMy.Call("clearCurrGift", placement); }
    void loadGift(const std::string& placement, const std::string& adsId) override {
        adsAdmobMy.Call("loadGift", placement, adsId);
    }
    bool showGift(const std::string& placement) override { return adsAdmobMy.Call<bool>("showGift", placement); }
    // The plugin's log switch: its "Initialize" with one boolean.
    void setLog(bool isLog) { adsAdmobMy.Call("Initialize", isLog); }

    // ---- Listener operations (the plugin's threads) ----
    void onLoaded(std::int32_t typeAds, const std::string& placement, const std::string& adId) {
        dispatch(&Table::onLoaded, typeAds, placement, adId);
    }
    void onLoadFail(std::int32_t typeAds, const std::string& placement, const std::string& adId,
                    const std::string& err) {
        dispatch(&Table::onLoadFail, typeAds, placement, adId, err);
    }
    void onShowFail(std::int32_t typeAds, const std::string& placement, const std::string& adId,
                    const std::string& err) {
        dispatch(&Table::onShowFail, typeAds, placement, adId, err);
    }
    void onShowed(std::int32_t typeAds, const std::string& placement, const std::string& adId) {
        dispatch(&Table::onShowed, typeAds, placement, adId);
    }
    void onImpresstion(std::int32_t typeAds, const std::string& placement, const std::string& adId) {
        dispatch(&Table::onImpresstion, typeAds, placement, adId);
    }
    void onClick(std::int32_t typeAds, const std::string& placement, const std::string& adId) {
        dispatch(&Table::onClick, typeAds, placement, adId);
    }
    void onDismissed(std::int32_t typeAds, const std::string& placement, const std::string& adId) {
        dispatch(&Table::onDismissed, typeAds, placement, adId);
    }
    void onRewarded(std::int32_t typeAds, const std::string& placement, const std::string& adId) {
        dispatch(&Table::onRewarded, typeAds, placement, adId);
    }
    void onPaidEvent(std::int32_t typeAds, const std::string& placement, const std::string& adId,
                     std::int32_t precisionType, const std::string& currencyCode, std::int64_t valueMicros) {
        dispatch(&Table::onPaidEvent, typeAds, placement, adId, precisionType, currencyCode, valueMicros);
    }

    // Java's entry: the listener method by name, with its Java arguments.
    platform::java::Value invoke(const std::string& method, const platform::java::Args& args) override {
        using namespace detail;
        return guardListenerCall(Bridge::kProxyName, method, [&] {
            if (method == "onLoadFail" || method == "onShowFail") {
                expectArgs(args, 4, method);
                auto op = method == "onLoadFail" ? &AdmobPluginProxy::onLoadFail : &AdmobPluginProxy::onShowFail;
                (this->*op)(intArg(args, 0), stringArg(args, 1), stringArg(args, 2), stringArg(args, 3));
            } else if (method == "onPaidEvent") {
                expectArgs(args, 6, method);
                onPaidEvent(intArg(args, 0), stringArg(args, 1), stringArg(args, 2), intArg(args, 3),
                            stringArg(args, 4), longArg(args, 5));
            } else if (auto op = simpleOperation(method)) {
                expectArgs(args, 3, method);
                (this->*op)(intArg(args, 0), stringArg(args, 1), stringArg(args, 2));
            } else {
                throw platform::java::JavaException("no listener method " + method);
            }
        });
    }

protected:
    using Table = AdmobDispatch<Bridge>;
    AdmobPluginProxy() : JavaProxy(IFAdsAdmobMyName) {}

    // Creates the Java plugin object with the engine's current activity and
    // `listener` (this proxy); a failure is raised.
    void createPlugin(const std::shared_ptr<platform::java::JavaProxy>& listener) {
        adsAdmobMy = detail::newPluginObject(AdsAdmobMyName, listener);
    }

    // The Java plugin object; set once by the construction, never replaced.
    platform::java::JavaObject adsAdmobMy;

private:
    using Simple = void (AdmobPluginProxy::*)(std::int32_t, const std::string&, const std::string&);
    static Simple simpleOperation(const std::string& method) {
        if (method == "onLoaded") return &AdmobPluginProxy::onLoaded;
        if (method == "onShowed") return &AdmobPluginProxy::onShowed;
        if (method == "onImpresstion") return &AdmobPluginProxy::onImpresstion;
        if (method == "onClick") return &AdmobPluginProxy::onClick;
        if (method == "onDismissed") return &AdmobPluginProxy::onDismissed;
        if (method == "onRewarded") return &AdmobPluginProxy::onRewarded;
        return nullptr;
    }

    template <typename Row, typename... A>
    static void dispatch(Row Table::*row, std::int32_t typeAds, const A&... args) {
        std::shared_ptr<Bridge> bridge = Bridge::liveFromAnyThread();
        if (!bridge) return;
        const auto& cells = Bridge::listenerTable().*row;
        if (typeAds < 0 || typeAds >= std::int32_t(cells.size())) return;
        const auto handler = cells[std::size_t(typeAds)];
        if (handler == nullptr) return;
        ((*bridge).*handler)(args...);
    }
};

}  // namespace davazi::plugin::Android
