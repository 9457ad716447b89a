#pragma once
// What both AdMob plugin bridges share: the registration, the commands that
// both forward to their plugin proxy, and the events of the seven ad formats
// both know (banner, collapsible banner, rectangle banner, native full-screen,
// native collapsible, interstitial, rewarded) with one handler per event.
//
// Each handler runs on a plugin thread and hands its callback to the main thread
// (queueRaise): with subscribers at that moment, the event is raised at the next
// run of AdsProcessCB with the captured arguments; without, it is dropped. Events
// are static and may be subscribed and unsubscribed from any thread. Commands run
// on the main thread, on Instance(); a Java failure reaches their caller.
//
// At creation the first bridge registers itself, renames its object and creates
// its proxy (and so its Java plugin object). When that creation fails, the error
// is logged once and the bridge keeps an idle plugin: commands do nothing and the
// show commands answer false.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "ads/bindings/BridgeInstance.h"
#include "ads/bindings/PluginEvents.h"
#include "ads/bindings/admob/AdsAdmobMyIF.h"
#include "foundation/SdkUtil.h"
#include "platform/Scene.h"

namespace davazi::sdk {

// The plugin target of a bridge without a plugin object: does nothing.
class IdleAdmobPlugin final : public AdsAdmobMyIF {
public:
    // Succeeds without effect, so a caller cannot tell from this call that the plugin is idle.
    void Initialize() override {}
    // The open-ad pair and showNativeFull have no command in AdmobBridgeCore; they are here
    // because the interface declares them.
    void loadOpenAd(const std::string&, const std::string&) override {}
    bool showOpenAd(const std::string&) override { return false; }
    void showBanner(const std::string&, bool, int, int, int, bool, float) override {}
    // An idle load triggers neither a loaded nor a load-fail event, so a subscriber waiting for
    // one of them hears nothing.
    void loadBanner(const std::string&, bool, const std::string&, bool) override {}
    void hideBanner() override {}
    void destroyBanner() override {}
    void showBannerCl(const std::string&, int, int, int, bool, float) override {}
    void loadBannerCl(const std::string&, const std::string&, bool) override {}
    void hideBannerCl() override {}
    void destroyBannerCl() override {}
    void showBannerRect(const std::string&, int, float, float, float) override {}
    void loadBannerRect(const std::string&, const std::string&) override {}
    void hideBannerRect() override {}
    void destroyBannerRect() override {}
    void loadNativeFull(const std::string&, const std::string&, int) override {}
    // False is the one sign an idle plugin gives its caller; no failed-to-show event follows it.
    bool showNativeFull(const std::string&, int) override { return false; }
    void clearCurrFull(const std::string&) override {}
    void loadFull(const std::string&, const std::string&) override {}
    bool showFull(const std::string&) override { return false; }
    void clearCurrGift(const std::string&) override {}
    void loadGift(const std::string&, const std::string&) override {}
    bool showGift(const std::string&) override { return false; }
};

// Logs that a bridge's plugin object could not be made (once: at its creation).
void logPluginUnavailable(const char* bridge, const std::exception* e) noexcept;

// Derived has to inherit from this template, since the code casts *this to it, and has to offer
// kObjectName and a createPlugin() callable from here whose result fits adsAdmobIF. A different
// Derived gets its own copy of every static member, so subscribing on one bridge class does not
// subscribe on another.
template <typename Derived>
class AdmobBridgeCore : public platform::Component {
public:
    // The registered bridge while its scene object lives, else nullptr. Main thread.
    static Derived* Instance() { return instance_.get(); }
    // The registered bridge, held for the caller (the proxies' listener threads).
    static std::shared_ptr<Derived> liveFromAnyThread() { return instance_.lockFromAnyThread(); }

    // ---- Events ----
    // Banner (code 0)
    inline static AdEvent onBNLoaded;
    // The three banner formats report failure only for loading. The native, interstitial and
    // rewarded formats below have a failed-to-show event as well.
    inline static AdFailEvent onBNLoadFail;
    inline static AdEvent onBNOpen;
    inline static AdEvent onBNClick;
    inline static AdEvent onBNImpression;
    // Banners pair Open with Close; the other formats use Showed and Dismissed for their own pair.
    inline static AdEvent onBNClose;
    // The parameter types follow onBannerPaid, with a 64-bit amount; narrowing one to 32 bits
    // would cut off values above 2147483647.
    inline static AdPaidEvent onBNPaid;
    // BannerCl (code 1)
    inline static AdEvent onBNClLoaded;
    // This format has its own set of events instead of a flag on the banner events, so a
    // subscriber of onBNLoadFail is not told about failures here.
    inline static AdFailEvent onBNClLoadFail;
    inline static AdEvent onBNClOpen;
    inline static AdEvent onBNClClick;
    inline static AdEvent onBNClImpression;
    inline static AdEvent onBNClClose;
    inline static AdPaidEvent onBNClPaid;
    // BannerRect (code 2)
    inline static AdEvent onBNRectLoaded;
    // The event does not carry the format code, so a function subscribed to several formats has to
    // learn the format from which event it was attached to.
    inline static AdFailEvent onBNRectLoadFail;
    inline static AdEvent onBNRectOpen;
    inline static AdEvent onBNRectClick;
    inline static AdEvent onBNRectImpression;
    inline static AdEvent onBNRectClose;
    inline static AdPaidEvent onBNRectPaid;
    // NtFull (code 3)
    inline static AdEvent onNativeFullLoaded;
    inline static AdFailEvent onNativeFullLoadFail;
    // Separate from the boolean of a show command: that one comes back at once, while this event
    // arrives later through the queue with an error text.
    inline static AdFailEvent onNativeFullFailedToShow;
    inline static AdEvent onNativeFullShowed;
    inline static AdEvent onNativeFullClick;
    inline static AdEvent onNativeFullImpresstion;
    inline static AdEvent onNativeFullDismissed;
    inline static AdPaidEvent onNativeFullPaid;
    // NtCl (code 6)
    inline static AdEvent onNativeClLoaded;
    // The codes in these headings are labels only. The code does not use them, and code 6 stands
    // before 4 and 5, so nothing may be derived from the order of declaration.
    inline static AdFailEvent onNativeClLoadFail;
    inline static AdFailEvent onNativeClFailedToShow;
    inline static AdEvent onNativeClShowed;
    inline static AdEvent onNativeClClick;
    inline static AdEvent onNativeClImpresstion;
    inline static AdEvent onNativeClDismissed;
    inline static AdPaidEvent onNativeClPaid;
    // Full (code 4)
    inline static AdEvent onInterstitialLoaded;
    inline static AdFailEvent onInterstitialLoadFail;
    inline static AdFailEvent onInterstitialFailedToShow;
    inline static AdEvent onInterstitialShowed;
    inline static AdEvent onInterstitialClick;
    inline static AdEvent onInterstitialImpresstion;
    inline static AdEvent onInterstitialDismissed;
    inline static AdPaidEvent onInterstitialPaid;
    // Gift (code 5)
    inline static AdEvent onRewardLoaded;
    inline static AdFailEvent onRewardLoadFail;
    inline static AdFailEvent onRewardFailedToShow;
    inline static AdEvent onRewardShowed;
    inline static AdEvent onRewardClick;
    inline static AdEvent onRewardImpresstion;
    inline static AdEvent onRewardDismissed;
    // The rewarded format has this event on top of the usual set. It is raised only for
    // onGiftReward; neither onRewardShowed nor onRewardDismissed implies it.
    inline static AdEvent onRewardReward;
    inline static AdPaidEvent onRewardPaid;

    // ---- Commands (main thread) ----
    void Initialize() { plugin().Initialize(); }
    // The caller does not pass the iPad flag; it is read at each call and inserted before
    // dxCenter. On an iPad, ("home", false, 1, 320, 0, 0.5f) reaches the plugin as ("home", false,
    // 1, 320, 0, true, 0.5f).
    void showBanner(const std::string& placement, bool isCollapse, int pos, int width, int orien, float dxCenter) {
        plugin().showBanner(placement, isCollapse, pos, width, orien, SdkUtil::isiPad(), dxCenter);
    }
    // Here the iPad flag goes last, after adsId, unlike in showBanner.
    void loadBanner(const std::string& placement, bool isCollapse, const std::string& adsId) {
        plugin().loadBanner(placement, isCollapse, adsId, SdkUtil::isiPad());
    }
    // Hiding and destroying take no placement, so a caller cannot single out one banner of this
    // format.
    void hideBanner() { plugin().hideBanner(); }
    void destroyBanner() { plugin().destroyBanner(); }
    // There is no isCollapse argument: this format has its own commands, so the choice is made by
    // calling this one instead of showBanner.
    void showBannerCl(const std::string& placement, int pos, int width, int orien, float dxCenter) {
        plugin().showBannerCl(placement, pos, width, orien, SdkUtil::isiPad(), dxCenter);
    }
    void loadBannerCl(const std::string& placement, const std::string& adsId) {
        plugin().loadBannerCl(placement, adsId, SdkUtil::isiPad());
    }
    void hideBannerCl() { plugin().hideBannerCl(); }
    void destroyBannerCl() { plugin().destroyBannerCl(); }
    // The width is a float here and an int in the other two banner formats, and no iPad flag is
    // added. The three trailing floats have the same type, so exchanging two of them would compile
    // unnoticed.
    void showBannerRect(const std::string& placement, int pos, float width, float dxCenter, float dyVertical) {
        plugin().showBannerRect(placement, pos, width, dxCenter, dyVertical);
    }
    void loadBannerRect(const std::string& placement, const std::string& adsId) {
        plugin().loadBannerRect(placement, adsId);
    }
    void hideBannerRect() { plugin().hideBannerRect(); }
    void destroyBannerRect() { plugin().destroyBannerRect(); }
    // The matching show command is not offered at this level, although the plugin interface has a
    // showNativeFull.
    void loadNativeFull(const std::string& placement, const std::string& adsId, int orient) {
        plugin().loadNativeFull(placement, adsId, orient);
    }
    void clearCurrFull(const std::string& placement) { plugin().clearCurrFull(placement); }
    // Subscribe before loading: a callback that finds its event without subscribers is dropped and
    // not repeated for a later one.
    void loadFull(const std::string& placement, const std::string& adsId) { plugin().loadFull(placement, adsId); }
    // The plugin's answer comes back unchanged. A false from the idle plugin looks the same as a
    // refusal by a real one.
    bool showFull(const std::string& placement) { return plugin().showFull(placement); }
    void clearCurrGift(const std::string& placement) { plugin().clearCurrGift(placement); }
    // The result of a load is not returned; it comes back as onRewardLoaded or onRewardLoadFail
    // when the plugin calls the handler.
    void loadGift(const std::string& placement, const std::string& adsId) { plugin().loadGift(placement, adsId); }
    bool showGift(const std::string& placement) { return plugin().showGift(placement); }

    // ---- Handlers (the plugin's threads) ----
    // Banner (code 0)
    void onBannerLoaded(const std::string& placement, const std::string& adsId) {
        // Both texts are copied into the queued action, because the references may end with the
        // plugin's call. The action holds the static event and not this bridge, so the bridge may
        // be gone by the time the event is raised.
        queueRaise(onBNLoaded, placement, adsId);
    }
    void onBannerLoadFail(const std::string& placement, const std::string& adsId, const std::string& err) {
        // The error text comes third in the event as well. All three arguments are strings, so a
        // changed order would compile and give subscribers the wrong text.
        queueRaise(onBNLoadFail, placement, adsId, err);
    }
    void onBannerOpen(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNOpen, placement, adsId);
    }
    void onBannerClick(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNClick, placement, adsId);
    }
    void onBannerImpression(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNImpression, placement, adsId);
    }
    void onBannerClose(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNClose, placement, adsId);
    }
    // A call with ("home", "id1", 1, "USD", 2500) raises onBNPaid with those same five values. No
    // conversion of the amount or the currency takes place on the way.
    void onBannerPaid(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                      const std::string& currencyCode, std::int64_t valueMicros) {
        queueRaise(onBNPaid, placement, adsId, precisionType, currencyCode, valueMicros);
    }
    // BannerCl (code 1)
    void onBannerClLoaded(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNClLoaded, placement, adsId);
    }
    void onBannerClLoadFail(const std::string& placement, const std::string& adsId, const std::string& err) {
        // The subscriber test inside queueRaise looks at this event alone; subscribers of
        // onBNLoadFail do not keep this callback from being dropped.
        queueRaise(onBNClLoadFail, placement, adsId, err);
    }
    void onBannerClOpen(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNClOpen, placement, adsId);
    }
    void onBannerClClick(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNClClick, placement, adsId);
    }
    void onBannerClImpression(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNClImpression, placement, adsId);
    }
    void onBannerClClose(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNClClose, placement, adsId);
    }
    void onBannerClPaid(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                        const std::string& currencyCode, std::int64_t valueMicros) {
        // The numbers are stored by value beside the copied texts, so the queued action depends on
        // nothing of the calling thread.
        queueRaise(onBNClPaid, placement, adsId, precisionType, currencyCode, valueMicros);
    }
    // BannerRect (code 2)
    void onBannerRectLoaded(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNRectLoaded, placement, adsId);
    }
    void onBannerRectLoadFail(const std::string& placement, const std::string& adsId, const std::string& err) {
        // Nothing is thrown back to the plugin: queueRaise is noexcept and logs its own failures.
        queueRaise(onBNRectLoadFail, placement, adsId, err);
    }
    void onBannerRectOpen(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNRectOpen, placement, adsId);
    }
    void onBannerRectClick(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNRectClick, placement, adsId);
    }
    void onBannerRectImpression(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNRectImpression, placement, adsId);
    }
    void onBannerRectClose(const std::string& placement, const std::string& adsId) {
        queueRaise(onBNRectClose, placement, adsId);
    }
    void onBannerRectPaid(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                          const std::string& currencyCode, std::int64_t valueMicros) {
        // Handler and event names differ throughout: onBannerRectPaid feeds onBNRectPaid. The
        // event types are alike across formats, so naming the wrong event here would still
        // compile.
        queueRaise(onBNRectPaid, placement, adsId, precisionType, currencyCode, valueMicros);
    }
    // NtFull (code 3)
    void onNtFullLoaded(const std::string& placement, const std::string& adsId) {
        // Handlers say NtFull where events say NativeFull. The handler cannot take the event's
        // name, since both are members of the same class.
        queueRaise(onNativeFullLoaded, placement, adsId);
    }
    void onNtFullLoadFail(const std::string& placement, const std::string& adsId, const std::string& err) {
        queueRaise(onNativeFullLoadFail, placement, adsId, err);
    }
    // Takes the same three strings as the load failure above; only the event it names tells
    // subscribers that showing failed and not loading.
    void onNtFullFailedToShow(const std::string& placement, const std::string& adsId, const std::string& err) {
        queueRaise(onNativeFullFailedToShow, placement, adsId, err);
    }
    void onNtFullShowed(const std::string& placement, const std::string& adsId) {
        queueRaise(onNativeFullShowed, placement, adsId);
    }
    void onNtFullClick(const std::string& placement, const std::string& adsId) {
        queueRaise(onNativeFullClick, placement, adsId);
    }
    void onNtFullImpresstion(const std::string& placement, const std::string& adsId) {
        queueRaise(onNativeFullImpresstion, placement, adsId);
    }
    void onNtFullDismissed(const std::string& placement, const std::string& adsId) {
        // The action raises the event for whoever is subscribed when the queue runs, so a
        // subscriber removed after this call and before that run is not called.
        queueRaise(onNativeFullDismissed, placement, adsId);
    }
    void onNtFullPaid(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                      const std::string& currencyCode, std::int64_t valueMicros) {
        queueRaise(onNativeFullPaid, placement, adsId, precisionType, currencyCode, valueMicros);
    }
    // NtCl (code 6)
    void onNtClLoaded(const std::string& placement, const std::string& adsId) {
        queueRaise(onNativeClLoaded, placement, adsId);
    }
    void onNtClLoadFail(const std::string& placement, const std::string& adsId, const std::string& err) {
        // Works without looking at adsAdmobIF, so a handler does not depend on the state of the
        // command side.
        queueRaise(onNativeClLoadFail, placement, adsId, err);
    }
    void onNtClFailedToShow(const std::string& placement, const std::string& adsId, const std::string& err) {
        queueRaise(onNativeClFailedToShow, placement, adsId, err);
    }
    void onNtClShowed(const std::string& placement, const std::string& adsId) {
        // Runs on the plugin's thread but only queues; subscriber code that touches scene objects
        // stays on the main thread.
        queueRaise(onNativeClShowed, placement, adsId);
    }
    void onNtClClick(const std::string& placement, const std::string& adsId) {
        queueRaise(onNativeClClick, placement, adsId);
    }
    void onNtClImpresstion(const std::string& placement, const std::string& adsId) {
        queueRaise(onNativeClImpresstion, placement, adsId);
    }
    void onNtClDismissed(const std::string& placement, const std::string& adsId) {
        queueRaise(onNativeClDismissed, placement, adsId);
    }
    void onNtClPaid(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                    const std::string& currencyCode, std::int64_t valueMicros) {
        // As long as the event has subscribers, each call appends an action of its own. Two equal
        // paid callbacks raise the event twice; nothing here removes duplicates.
        queueRaise(onNativeClPaid, placement, adsId, precisionType, currencyCode, valueMicros);
    }
    // Full (code 4)
    void onFullLoaded(const std::string& placement, const std::string& adsId) {
        queueRaise(onInterstitialLoaded, placement, adsId);
    }
    void onFullLoadFail(const std::string& placement, const std::string& adsId, const std::string& err) {
        // No retry is started here; a new load is up to the subscriber or another caller of
        // loadFull.
        queueRaise(onInterstitialLoadFail, placement, adsId, err);
    }
    void onFullFailedToShow(const std::string& placement, const std::string& adsId, const std::string& err) {
        // Can follow a showFull that already answered true, because the two results travel by
        // separate paths.
        queueRaise(onInterstitialFailedToShow, placement, adsId, err);
    }
    void onFullShowed(const std::string& placement, const std::string& adsId) {
        queueRaise(onInterstitialShowed, placement, adsId);
    }
    void onFullClick(const std::string& placement, const std::string& adsId) {
        queueRaise(onInterstitialClick, placement, adsId);
    }
    void onFullImpresstion(const std::string& placement, const std::string& adsId) {
        queueRaise(onInterstitialImpresstion, placement, adsId);
    }
    void onFullDismissed(const std::string& placement, const std::string& adsId) {
        queueRaise(onInterstitialDismissed, placement, adsId);
    }
    void onFullPaid(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                    const std::string& currencyCode, std::int64_t valueMicros) {
        // The order of the five arguments has to match AdPaidEvent, since the captured tuple is
        // unpacked into the event by position.
        queueRaise(onInterstitialPaid, placement, adsId, precisionType, currencyCode, valueMicros);
    }
    // Gift (code 5)
    void onGiftLoaded(const std::string& placement, const std::string& adsId) {
        queueRaise(onRewardLoaded, placement, adsId);
    }
    void onGiftLoadFail(const std::string& placement, const std::string& adsId, const std::string& err) {
        // An empty err is passed on as it is; the event still means a failed load.
        queueRaise(onRewardLoadFail, placement, adsId, err);
    }
    void onGiftFailedToShow(const std::string& placement, const std::string& adsId, const std::string& err) {
        queueRaise(onRewardFailedToShow, placement, adsId, err);
    }
    void onGiftShowed(const std::string& placement, const std::string& adsId) {
        queueRaise(onRewardShowed, placement, adsId);
    }
    void onGiftClick(const std::string& placement, const std::string& adsId) {
        queueRaise(onRewardClick, placement, adsId);
    }
    void onGiftImpresstion(const std::string& placement, const std::string& adsId) {
        queueRaise(onRewardImpresstion, placement, adsId);
    }
    void onGiftDismissed(const std::string& placement, const std::string& adsId) {
        queueRaise(onRewardDismissed, placement, adsId);
    }
    void onGiftReward(const std::string& placement, const std::string& adsId) {
        // If the plugin calls this and then onGiftDismissed on one thread, with subscribers on
        // both events, the actions are appended in that order. Code that grants the reward should
        // rely on this event and not on the dismissal.
        queueRaise(onRewardReward, placement, adsId);
    }
    void onGiftPaid(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                    const std::string& currencyCode, std::int64_t valueMicros) {
        // Reports the ad's paid values and is independent of onGiftReward, which tells that the
        // user's reward is due.
        queueRaise(onRewardPaid, placement, adsId, precisionType, currencyCode, valueMicros);
    }

    // Sets the bridge up in an order that matters: only the bridge that wins registration goes on
    // to rename its object and create a Java plugin, so a duplicate component does not create a
    // second one.
    void Awake() override {
        // A bridge turned away here keeps a null adsAdmobIF; commands called on it still work,
        // through the static idle object in plugin().
        if (!instance_.tryRegister(static_cast<Derived&>(*this))) return;
        // Comes before the creation, so the object has its name even when no plugin object can be
        // made.
        gameObject().setName(Derived::kObjectName);
        try {
            // The cast reaches the derived class's createPlugin without a virtual call. If it
            // throws, the assignment does not happen and adsAdmobIF stays null for the fallback
            // below.
            adsAdmobIF = static_cast<Derived&>(*this).createPlugin();
        } catch (const std::exception& e) {
            logPluginUnavailable(Derived::kObjectName, &e);
        } catch (...) {
            // Something other than a std::exception carries no text to read, so null is passed and
            // the log says "unknown error".
            logPluginUnavailable(Derived::kObjectName, nullptr);
        }
        // Covers a failed creation and also a createPlugin that returns null without throwing; in
        // that second case nothing has been logged.
        if (!adsAdmobIF) adsAdmobIF = std::make_shared<IdleAdmobPlugin>();
    }
    // Passes the object itself, since this also runs for a bridge that Awake turned away. The
    // events are left alone: subscribers stay attached for a later bridge of the same class.
    void OnDestroy() override { instance_.unregister(static_cast<Derived&>(*this)); }

protected:
    // The command target: the proxy, or an idle plugin on a bridge without one.
    AdsAdmobMyIF& plugin() {
        // Needed for a bridge whose Awake has not run or ended at registration. The object has no
        // state, so the bridges of one derived class can share it.
        static IdleAdmobPlugin idle;
        // The reference is valid only as long as adsAdmobIF keeps its object; use it for the one
        // call and do not store it.
        return adsAdmobIF ? *adsAdmobIF : idle;
    }

    // A fresh process: no bridge registered, no subscriber on any event.
    static void resetShared() {
        // The registration goes first, so that listener threads stop finding the bridge before its
        // events are emptied.
        instance_.reset();
        // Every event declared above needs its line here. One left out would keep its subscribers
        // across the reset and call them in the next run.
        onBNLoaded.clear();
        onBNLoadFail.clear();
        onBNOpen.clear();
        onBNClick.clear();
        onBNImpression.clear();
        onBNClose.clear();
        onBNPaid.clear();
        onBNClLoaded.clear();
        onBNClLoadFail.clear();
        onBNClOpen.clear();
        onBNClClick.clear();
        onBNClImpression.clear();
        onBNClClose.clear();
        onBNClPaid.clear();
        onBNRectLoaded.clear();
        onBNRectLoadFail.clear();
        onBNRectOpen.clear();
        onBNRectClick.clear();
        onBNRectImpression.clear();
        onBNRectClose.clear();
        onBNRectPaid.clear();
        // An action already queued still refers to its event; after the clear it finds no
        // subscriber and does nothing.
        onNativeFullLoaded.clear();
        onNativeFullLoadFail.clear();
        onNativeFullFailedToShow.clear();
        onNativeFullShowed.clear();
        onNativeFullClick.clear();
        onNativeFullImpresstion.clear();
        onNativeFullDismissed.clear();
        onNativeFullPaid.clear();
        onNativeClLoaded.clear();
        onNativeClLoadFail.clear();
        onNativeClFailedToShow.clear();
        onNativeClShowed.clear();
        onNativeClClick.clear();
        onNativeClImpresstion.clear();
        onNativeClDismissed.clear();
        onNativeClPaid.clear();
        onInterstitialLoaded.clear();
        onInterstitialLoadFail.clear();
        onInterstitialFailedToShow.clear();
        onInterstitialShowed.clear();
        onInterstitialClick.clear();
        onInterstitialImpresstion.clear();
        onInterstitialDismissed.clear();
        onInterstitialPaid.clear();
        onRewardLoaded.clear();
        onRewardLoadFail.clear();
        onRewardFailedToShow.clear();
        onRewardShowed.clear();
        onRewardClick.clear();
        onRewardImpresstion.clear();
        onRewardDismissed.clear();
        onRewardReward.clear();
        // Ends the shared events only. Events that a derived bridge declares itself have to be
        // cleared by that class, which is also the one that can call this protected function.
        onRewardPaid.clear();
    }

    // Null until Awake has run, and for good on a bridge that lost registration. Derived classes
    // should issue their own commands through plugin(), which covers the null case, and not
    // through this pointer directly.
    std::shared_ptr<AdsAdmobMyIF> adsAdmobIF;

private:
    // One registry per derived class, so the two AdMob bridges can both be registered at the same
    // time while each class still allows a single bridge.
    inline static BridgeInstance<Derived> instance_;
};

}  // namespace davazi::sdk
