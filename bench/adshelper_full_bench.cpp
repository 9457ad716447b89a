// The interstitial pipeline of the ads hub over scripted networks:
//  - an end-of-level interstitial request through the gates and the show walk
//    (four circle networks with nothing loaded, each asked to load, then the
//    fallback network that shows), up to the first state the caller receives
//    (AD_SHOW, at the next frame); with the server event log on (argument 1: each
//    show's entry is posted and, with no server answering, kept in the capped
//    retry file) and off (argument 0: the hub and the networks alone);
//  - a preload walk over circle and fallback lists of 100 entries each, every
//    network failing at once, to its one AD_LOAD_FAIL.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/AdsProcessCB.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/app/ScriptedNetwork.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/AdjustHelper.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/LogEventApi.h"
#include "sdk_hub/SDKManager.h"

namespace {

using davazi::sdk::AD_State;
using davazi::sdk::AdsHelper;
using host::app::ScriptedNetwork;
using platform::GameObject;

constexpr const char* kPl = "full_endgame";

struct FullHub {
    AdsHelper* hub = nullptr;
    std::vector<std::pair<int, ScriptedNetwork*>> networks;

    ScriptedNetwork* net(int id) const {
        for (const auto& [n, p] : networks)
            if (n == id) return p;
        return nullptr;
    }
    void clearRecords() const {
        for (const auto& [n, p] : networks) p->clearCalls();
        davazi::sdk::AdjustHelper::loggedEvents.clear();
        Myapi::LogEventApi::recordedAds.clear();
        davazi::sdk::FIRhelper::listWaitLog.clear();
    }
};

AdsHelper::AdsRef& slotOf(AdsHelper& hub, int id) {
    switch (id) {
        case 0: return hub.adsAdmobMy;
        case 10: return hub.adsAdmobMyLower;
        case 3: return hub.adsIron;
        case 6: return hub.adsApplovinMax;
        case 11: return hub.adsApplovinMaxLow;
        case 8: return hub.adsMyTarget;
        case 9: return hub.adsMyYandex;
        default: return hub.adsToponMe;
    }
}

// The ads part of the app's scene with scripted networks (loads fail at once)
// in the given slots, through its first frame.
FullHub buildHub(const std::vector<int>& ids) {
    host::Engine::reset();
    GameObject::Create(davazi::sdk::AdsProcessCB::kObjectName)->AddComponent<davazi::sdk::AdsProcessCB>();
    GameObject::Create(platform::MainThreadDispatcher::kObjectName)->AddComponent<platform::MainThreadDispatcher>();
    auto* sdk = GameObject::Create("SDKManager")->AddComponent<davazi::sdk::SDKManager>();
    sdk->counSessionGame = 3;
    davazi::sdk::SDKManager::Instance = sdk;
    GameObject::Create("FIRhelper")->AddComponent<davazi::sdk::FIRhelper>();
    GameObject::Create("GameHelper")->AddComponent<davazi::sdk::GameHelper>();
    FullHub h;
    h.hub = GameObject::Create("AdsHelper")->AddComponent<AdsHelper>();
    for (int id : ids) {
        auto* n = GameObject::Create("ads_" + std::to_string(id), &h.hub->gameObject())->AddComponent<ScriptedNetwork>();
        n->adsType = id;
        n->advhelper = h.hub->handle<AdsHelper>();
        n->defaultScript.load = {.ok = false, .failSync = true};
        slotOf(*h.hub, id) = n->handle<davazi::sdk::AdsBase>();
        h.networks.emplace_back(id, n);
    }
    host::Engine::step();
    return h;
}

void BM_ShowFullToFirstState(benchmark::State& state) {
    FullHub h = buildHub({3, 6, 8, 9, 0});
    platform::PlayerPrefs::SetInt("mem_flag_log", static_cast<int>(state.range(0)));
    AdsHelper& hub = *h.hub;
    hub.currConfig.fullStepShowRe = {0};
    hub.currConfig.fullStepShowCircle = {3, 6, 8, 9};
    ScriptedNetwork& shows = *h.net(0);
    shows.script(kPl).show.timeline = {{ScriptedNetwork::ShowEvent::Displayed, 0.0f},
                                       {ScriptedNetwork::ShowEvent::Dismissed, 0.0f}};
    int received = 0;
    davazi::sdk::AdCallBack cb = [&received](AD_State s) {
        if (s == AD_State::AD_SHOW) ++received;
    };
    std::int64_t iterations = 0;
    for (auto _ : state) {
        shows.setLoaded(ScriptedNetwork::Kind::Full, kPl);
        hub.tFullShow = 0;
        hub.countFullShowOfDay = 200;
        const int before = received;
        if (!hub.showFull("endgame", 10, 0, false, true, true, cb)) {
            state.SkipWithError("the interstitial did not show");
            break;
        }
        while (received == before) host::Engine::step();
        if (++iterations % 1024 == 0) h.clearRecords();
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_ShowFullToFirstState)->Arg(1)->Arg(0);

void BM_FullLoadWalk100And100AllFailing(benchmark::State& state) {
    const std::vector<int> ids{3, 6, 8, 9, 10, 11, 12};
    FullHub h = buildHub(ids);
    AdsHelper& hub = *h.hub;
    std::vector<std::int32_t> circle;
    std::vector<std::int32_t> fallback;
    for (int i = 0; i < 100; ++i) {
        circle.push_back(ids[static_cast<std::size_t>(i) % ids.size()]);
        fallback.push_back(ids[static_cast<std::size_t>(i + 3) % ids.size()]);
    }
    hub.currConfig.fullStepShowCircle = circle;
    hub.currConfig.fullStepShowRe = fallback;
    int failed = 0;
    davazi::sdk::AdCallBack cb = [&failed](AD_State s) {
        if (s == AD_State::AD_LOAD_FAIL) ++failed;
    };
    std::int64_t iterations = 0;
    for (auto _ : state) {
        hub.loadFull4ThisTurn(kPl, false, 10, false, cb);
        if (++iterations % 64 == 0) h.clearRecords();
    }
    if (failed != iterations) state.SkipWithError("a walk did not answer AD_LOAD_FAIL once");
    state.counters["steps"] = 200;
    host::Engine::shutdown();
}
BENCHMARK(BM_FullLoadWalk100And100AllFailing);

}  // namespace
