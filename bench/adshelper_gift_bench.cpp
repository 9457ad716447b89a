// The rewarded pipeline of the ads hub over scripted networks:
//  - a rewarded request through the gates and the show walk (four circle
//    networks with nothing loaded, then the fallback network that shows), up to
//    the first state the caller receives (AD_SHOW, at the next frame);
//  - a load waterfall over circle and fallback lists of 100 entries each, every
//    network failing at once, to its one AD_LOAD_FAIL.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/AdsProcessCB.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/app/ScriptedNetwork.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Scene.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"

namespace {

using davazi::sdk::AD_State;
using davazi::sdk::AdsHelper;
using host::app::ScriptedNetwork;
using platform::GameObject;

constexpr const char* kPl = "gift_GetCoin";

struct Hub {
    AdsHelper* hub = nullptr;
    std::vector<std::pair<int, ScriptedNetwork*>> networks;

    ScriptedNetwork* net(int id) const {
        for (const auto& [n, p] : networks)
            if (n == id) return p;
        return nullptr;
    }
    void clearCalls() const {
        for (const auto& [n, p] : networks) p->clearCalls();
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

// The ads part of the app's scene with scripted networks in the given slots,
// through its first frame.
Hub buildHub(const std::vector<int>& ids) {
    host::Engine::reset();
    GameObject::Create(davazi::sdk::AdsProcessCB::kObjectName)->AddComponent<davazi::sdk::AdsProcessCB>();
    GameObject::Create(platform::MainThreadDispatcher::kObjectName)->AddComponent<platform::MainThreadDispatcher>();
    davazi::sdk::SDKManager::Instance = GameObject::Create("SDKManager")->AddComponent<davazi::sdk::SDKManager>();
    GameObject::Create("FIRhelper")->AddComponent<davazi::sdk::FIRhelper>();
    GameObject::Create("GameHelper")->AddComponent<davazi::sdk::GameHelper>();
    Hub h;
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

void BM_ShowGiftToFirstState(benchmark::State& state) {
    Hub h = buildHub({3, 6, 8, 9, 0});
    AdsHelper& hub = *h.hub;
    hub.currConfig.giftStepShowCircle = {3, 6, 8, 9};
    hub.currConfig.giftStepShowRe = {0};
    hub.initListGift();
    ScriptedNetwork& shows = *h.net(0);
    shows.script(kPl).show.timeline = {{ScriptedNetwork::ShowEvent::Displayed, 0.0f},
                                       {ScriptedNetwork::ShowEvent::Dismissed, 0.0f}};
    int received = 0;
    davazi::sdk::AdCallBack cb = [&received](AD_State s) {
        if (s == AD_State::AD_SHOW) ++received;
    };
    std::int64_t iterations = 0;
    for (auto _ : state) {
        shows.setLoaded(ScriptedNetwork::Kind::Gift, kPl);
        hub.tGiftShow = 0;
        hub.countGiftShowOfDay = 200;
        const int before = received;
        if (hub.showGift("GetCoin", 10, cb, false) != 0) {
            state.SkipWithError("the rewarded ad did not show");
            break;
        }
        while (received == before) host::Engine::step();
        if (++iterations % 1024 == 0) h.clearCalls();
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_ShowGiftToFirstState);

void BM_LoadWalk100And100AllFailing(benchmark::State& state) {
    const std::vector<int> ids{3, 6, 8, 9, 10, 11, 12};
    Hub h = buildHub(ids);
    AdsHelper& hub = *h.hub;
    std::vector<std::int32_t> circle;
    std::vector<std::int32_t> fallback;
    for (int i = 0; i < 100; ++i) {
        circle.push_back(ids[static_cast<std::size_t>(i) % ids.size()]);
        fallback.push_back(ids[static_cast<std::size_t>(i + 3) % ids.size()]);
    }
    hub.currConfig.giftStepShowCircle = circle;
    hub.currConfig.giftStepShowRe = fallback;
    hub.initListGift();
    if (hub.listStepShowGiftCircle.size() != 100 || hub.listStepShowGiftRe.size() != 100) {
        state.SkipWithError("the lists were not built");
        host::Engine::shutdown();
        return;
    }
    int failed = 0;
    davazi::sdk::AdCallBack cb = [&failed](AD_State s) {
        if (s == AD_State::AD_LOAD_FAIL) ++failed;
    };
    std::int64_t iterations = 0;
    for (auto _ : state) {
        hub.loadGift4ThisTurn(kPl, 1, cb);
        if (++iterations % 64 == 0) h.clearCalls();
    }
    if (failed != iterations) state.SkipWithError("a walk did not answer AD_LOAD_FAIL once");
    state.counters["steps"] = 200;
    host::Engine::shutdown();
}
BENCHMARK(BM_LoadWalk100And100AllFailing);

}  // namespace
