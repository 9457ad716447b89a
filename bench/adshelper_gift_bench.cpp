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
#include "app/standins/ScriptedNetwork.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"
#include "support/AdsHubScene.h"

#include "AdsHubBench.h"

namespace {

using davazi::sdk::AD_State;
using davazi::sdk::AdsHelper;
using app::standins::ScriptedNetwork;

constexpr const char* kPl = "gift_GetCoin";

void BM_ShowGiftToFirstState(benchmark::State& state) {
    auto h = adsbench::failingHub({3, 6, 8, 9, 0}, 1);
    AdsHelper& hub = *h.hub;
    hub.currConfig.giftStepShowCircle = {3, 6, 8, 9};
    hub.currConfig.giftStepShowRe = {0};
    hub.initListGift();
    ScriptedNetwork& shows = h.net(0);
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
        if (++iterations % 1024 == 0) h.clearCalls();  // so a long run stays small
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_ShowGiftToFirstState);

void BM_LoadWalk100And100AllFailing(benchmark::State& state) {
    const std::vector<int> ids{3, 6, 8, 9, 10, 11, 12};
    auto h = adsbench::failingHub(ids, 1);
    AdsHelper& hub = *h.hub;
    auto [circle, fallback] = adsbench::lists100(ids);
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
