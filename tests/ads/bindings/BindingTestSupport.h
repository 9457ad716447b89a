/*
 * Turns the events of the ad bridges into text that a test can compare as a whole. A listenTo
 * function subscribes one handler per event through the listen overload that fits the event's
 * type; the handler formats its arguments and adds the line to an EventJournal together with the
 * current thread id. The events are static members of the bridge classes, so listening needs no
 * bridge object, but the journal has to outlive any raise that can still reach its handlers. The
 * helpers for the scene only create objects, and the tests step the engine afterwards before they
 * rely on the components.
 */
#pragma once
// Test helpers of the plugin bindings: a scene with the main-thread queue and
// the bridges, and journals that every event of a bridge writes to, as
// "event(arg,arg,...)" lines on the thread that raised it.
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "ads/bindings/AdsMyTargetBridge.h"
#include "ads/bindings/AdsMyYandexBridge.h"
#include "ads/bindings/admob/AdsAdmobMyBridge.h"
#include "ads/bindings/admob/AdsAdmobMyLowBridge.h"
#include "foundation/AdsProcessCB.h"
#include "platform/Scene.h"

namespace bindingtest {

// Lines written by event handlers, with the thread each ran on. Any thread.
class EventJournal {
public:
    // Both vectors grow under one lock, so entry i of threads_ always belongs to entry i of
    // lines_, even when handlers run on several threads.
    void add(std::string line) {
        std::lock_guard<std::mutex> g(m_);
        lines_.push_back(std::move(line));
        threads_.push_back(std::this_thread::get_id());
    }
    // Returns a copy taken under the lock, so a comparison is not disturbed by lines added
    // meanwhile.
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> g(m_);
        return lines_;
    }
    // Locks separately from lines(), so the two results are sure to match only when no handler
    // runs between the calls.
    std::vector<std::thread::id> threads() const {
        std::lock_guard<std::mutex> g(m_);
        return threads_;
    }
    // Drops the record but not the subscriptions; the same journal goes on collecting, which lets
    // a test check one phase at a time.
    void clear() {
        std::lock_guard<std::mutex> g(m_);
        lines_.clear();
        threads_.clear();
    }

private:
    // Mutable because the const readers have to lock it too.
    mutable std::mutex m_;
    std::vector<std::string> lines_;
    std::vector<std::thread::id> threads_;
};

// The overloads differ only in the event type, which fixes the handler's signature and the line
// format. The handler keeps the journal by reference and the name as a bare pointer, so both must
// stay valid while it is subscribed; string literals meet that for the name. The returned id is
// what unsubscribe takes.
inline platform::SubscriptionId listen(EventJournal& j, const char* name, davazi::sdk::AdEvent& e) {
    return e.subscribe(
        [&j, name](const std::string& p, const std::string& id) { j.add(fmt::format("{}({},{})", name, p, id)); });
}
// The error text is the last field and is written even when empty, so a null text from Java
// appears as onInterstitialLoadFail(full_a,id,) with the trailing comma.
inline platform::SubscriptionId listen(EventJournal& j, const char* name, davazi::sdk::AdFailEvent& e) {
    return e.subscribe([&j, name](const std::string& p, const std::string& id, const std::string& err) {
        j.add(fmt::format("{}({},{},{})", name, p, id, err));
    });
}
// The amount is formatted from 64 bits, so 3000000000 is written in full and a value cut on the
// way would change the line.
inline platform::SubscriptionId listen(EventJournal& j, const char* name, davazi::sdk::AdPaidEvent& e) {
    return e.subscribe([&j, name](const std::string& p, const std::string& id, std::int32_t precision,
                                  const std::string& currency, std::int64_t micros) {
        j.add(fmt::format("{}({},{},{},{},{})", name, p, id, precision, currency, micros));
    });
}
// The Plugin events carry neither placement nor ad-unit id, so the name alone identifies the line,
// as in onBNLoaded().
inline platform::SubscriptionId listen(EventJournal& j, const char* name, davazi::sdk::PluginEvent& e) {
    return e.subscribe([&j, name] { j.add(fmt::format("{}()", name)); });
}
// An empty error prints as onBNLoadFail(), the same shape as an event without arguments; only the
// name tells them apart.
inline platform::SubscriptionId listen(EventJournal& j, const char* name, davazi::sdk::PluginFailEvent& e) {
    return e.subscribe([&j, name](const std::string& err) { j.add(fmt::format("{}({})", name, err)); });
}
// Writes precision, currency and amount, for example onBNPaid(3,RUB,3000000000).
inline platform::SubscriptionId listen(EventJournal& j, const char* name, davazi::sdk::PluginPaidEvent& e) {
    return e.subscribe([&j, name](std::int32_t precision, const std::string& currency, std::int64_t micros) {
        j.add(fmt::format("{}({},{},{})", name, precision, currency, micros));
    });
}

// Every event the two AdMob bridges share.
template <typename B>
void listenToSharedAdmobEvents(EventJournal& j) {
    // The events are static members, so the bridge type alone selects them. There are 54: 7 for
    // each of the three banner kinds, 8 each for full native, collapsible native and interstitial,
    // and 9 for rewarded. The literal beside each event is what the tests expect to read, so it
    // has to match the member's name letter for letter.
    listen(j, "onBNLoaded", B::onBNLoaded);
    listen(j, "onBNLoadFail", B::onBNLoadFail);
    listen(j, "onBNOpen", B::onBNOpen);
    listen(j, "onBNClick", B::onBNClick);
    listen(j, "onBNImpression", B::onBNImpression);
    listen(j, "onBNClose", B::onBNClose);
    listen(j, "onBNPaid", B::onBNPaid);
    listen(j, "onBNClLoaded", B::onBNClLoaded);
    listen(j, "onBNClLoadFail", B::onBNClLoadFail);
    listen(j, "onBNClOpen", B::onBNClOpen);
    listen(j, "onBNClClick", B::onBNClClick);
    listen(j, "onBNClImpression", B::onBNClImpression);
    listen(j, "onBNClClose", B::onBNClClose);
    listen(j, "onBNClPaid", B::onBNClPaid);
    listen(j, "onBNRectLoaded", B::onBNRectLoaded);
    listen(j, "onBNRectLoadFail", B::onBNRectLoadFail);
    listen(j, "onBNRectOpen", B::onBNRectOpen);
    listen(j, "onBNRectClick", B::onBNRectClick);
    listen(j, "onBNRectImpression", B::onBNRectImpression);
    listen(j, "onBNRectClose", B::onBNRectClose);
    listen(j, "onBNRectPaid", B::onBNRectPaid);
    listen(j, "onNativeFullLoaded", B::onNativeFullLoaded);
    listen(j, "onNativeFullLoadFail", B::onNativeFullLoadFail);
    listen(j, "onNativeFullFailedToShow", B::onNativeFullFailedToShow);
    listen(j, "onNativeFullShowed", B::onNativeFullShowed);
    listen(j, "onNativeFullClick", B::onNativeFullClick);
    listen(j, "onNativeFullImpresstion", B::onNativeFullImpresstion);
    listen(j, "onNativeFullDismissed", B::onNativeFullDismissed);
    listen(j, "onNativeFullPaid", B::onNativeFullPaid);
    // These events exist on both bridges, although the second one raises them only when its
    // handlers are called directly and not for a listener call with code 6.
    listen(j, "onNativeClLoaded", B::onNativeClLoaded);
    listen(j, "onNativeClLoadFail", B::onNativeClLoadFail);
    listen(j, "onNativeClFailedToShow", B::onNativeClFailedToShow);
    listen(j, "onNativeClShowed", B::onNativeClShowed);
    listen(j, "onNativeClClick", B::onNativeClClick);
    listen(j, "onNativeClImpresstion", B::onNativeClImpresstion);
    listen(j, "onNativeClDismissed", B::onNativeClDismissed);
    listen(j, "onNativeClPaid", B::onNativeClPaid);
    listen(j, "onInterstitialLoaded", B::onInterstitialLoaded);
    listen(j, "onInterstitialLoadFail", B::onInterstitialLoadFail);
    listen(j, "onInterstitialFailedToShow", B::onInterstitialFailedToShow);
    listen(j, "onInterstitialShowed", B::onInterstitialShowed);
    listen(j, "onInterstitialClick", B::onInterstitialClick);
    listen(j, "onInterstitialImpresstion", B::onInterstitialImpresstion);
    listen(j, "onInterstitialDismissed", B::onInterstitialDismissed);
    listen(j, "onInterstitialPaid", B::onInterstitialPaid);
    listen(j, "onRewardLoaded", B::onRewardLoaded);
    listen(j, "onRewardLoadFail", B::onRewardLoadFail);
    listen(j, "onRewardFailedToShow", B::onRewardFailedToShow);
    listen(j, "onRewardShowed", B::onRewardShowed);
    listen(j, "onRewardClick", B::onRewardClick);
    listen(j, "onRewardImpresstion", B::onRewardImpresstion);
    listen(j, "onRewardDismissed", B::onRewardDismissed);
    // The one event beyond the eight that rewarded ads share with the other full-screen formats.
    listen(j, "onRewardReward", B::onRewardReward);
    listen(j, "onRewardPaid", B::onRewardPaid);
}

// Every event of the main AdMob bridge.
inline void listenToAll(EventJournal& j, davazi::sdk::AdsAdmobMyBridge*) {
    using davazi::sdk::AdsAdmobMyBridge;
    // Adds the 8 open-ad events to the 54 shared ones. The resulting 62 equal the number of events
    // the main instance raises when each code gets each listener call once.
    listenToSharedAdmobEvents<AdsAdmobMyBridge>(j);
    listen(j, "onOpenAdLoaded", AdsAdmobMyBridge::onOpenAdLoaded);
    listen(j, "onOpenAdLoadFail", AdsAdmobMyBridge::onOpenAdLoadFail);
    listen(j, "onOpenAdFailedToShow", AdsAdmobMyBridge::onOpenAdFailedToShow);
    listen(j, "onOpenAdShowed", AdsAdmobMyBridge::onOpenAdShowed);
    listen(j, "onOpenAdClick", AdsAdmobMyBridge::onOpenAdClick);
    listen(j, "onOpenAdImpresstion", AdsAdmobMyBridge::onOpenAdImpresstion);
    listen(j, "onOpenAdDismissed", AdsAdmobMyBridge::onOpenAdDismissed);
    listen(j, "onOpenAdPaid", AdsAdmobMyBridge::onOpenAdPaid);
}
// The unnamed pointer parameter exists for overload choice alone, so callers pass a null pointer
// cast to the bridge type.
inline void listenToAll(EventJournal& j, davazi::sdk::AdsAdmobMyLowBridge*) {
    listenToSharedAdmobEvents<davazi::sdk::AdsAdmobMyLowBridge>(j);
}

// Every event of a myTarget or Yandex bridge.
template <typename B>
void listenToNetworkEvents(EventJournal& j) {
    // Subscribes 22 events: 7 for banners, 7 for interstitials and 8 for rewarded ads. Only the
    // banner group has a click event here, and the arguments lack placement and id, so the Plugin
    // overloads of listen are the ones chosen.
    listen(j, "onBNLoaded", B::onBNLoaded);
    listen(j, "onBNLoadFail", B::onBNLoadFail);
    listen(j, "onBNClose", B::onBNClose);
    listen(j, "onBNOpen", B::onBNOpen);
    listen(j, "onBNClick", B::onBNClick);
    listen(j, "onBNImpression", B::onBNImpression);
    listen(j, "onBNPaid", B::onBNPaid);
    listen(j, "onInterstitialLoaded", B::onInterstitialLoaded);
    listen(j, "onInterstitialLoadFail", B::onInterstitialLoadFail);
    listen(j, "onInterstitialFailedToShow", B::onInterstitialFailedToShow);
    listen(j, "onInterstitialShowed", B::onInterstitialShowed);
    listen(j, "onInterstitialDismissed", B::onInterstitialDismissed);
    listen(j, "onInterstitialImpresstion", B::onInterstitialImpresstion);
    listen(j, "onInterstitialPaid", B::onInterstitialPaid);
    listen(j, "onRewardLoaded", B::onRewardLoaded);
    listen(j, "onRewardLoadFail", B::onRewardLoadFail);
    listen(j, "onRewardFailedToShow", B::onRewardFailedToShow);
    listen(j, "onRewardShowed", B::onRewardShowed);
    listen(j, "onRewardDismissed", B::onRewardDismissed);
    listen(j, "onRewardImpresstion", B::onRewardImpresstion);
    listen(j, "onRewardReward", B::onRewardReward);
    listen(j, "onRewardPaid", B::onRewardPaid);
}

// The main-thread queue on its object.
inline platform::GameObject* addMainThreadQueue() {
    // Returns the object and not the component, because a test that wants to lose the queue
    // destroys the object.
    auto* obj = platform::GameObject::Create(davazi::sdk::AdsProcessCB::kObjectName);
    obj->AddComponent<davazi::sdk::AdsProcessCB>();
    return obj;
}

// A bridge component on a new object named `objectName`.
template <typename B>
B* addBridge(const std::string& objectName = "bridge") {
    // The name matters where a test adds two bridges: the one that registers renames its object,
    // and the other keeps the name given here.
    return platform::GameObject::Create(objectName)->AddComponent<B>();
}

}  // namespace bindingtest
