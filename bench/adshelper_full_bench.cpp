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
#include "app/standins/ScriptedNetwork.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/AdjustHelper.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/LogEventApi.h"
#include "sdk_hub/SDKManager.h"
#include "support/AdsHubScene.h"

#include "AdsHubBench.h"

namespace {

using davazi::sdk::AD_State;
using davazi::sdk::AdsHelper;
using app::standins::ScriptedNetwork;

constexpr const char* kPl = "full_endgame";

// Forgets what the networks were asked (and the recorders), so a long run stays small.
void clearRecords(testsupport::AdsHubScene& h) {
    h.clearCalls();
    Myapi::LogEventApi::Instance().listQueueLog.clear();
    davazi::sdk::FIRhelper::listWaitLog.clear();
}

void BM_ShowFullToFirstState(benchmark::State& state) {
    auto h = adsbench::failingHub({3, 6, 8, 9, 0}, 3);
    platform::PlayerPrefs::SetInt("mem_flag_log", static_cast<int>(state.range(0)));
    AdsHelper& hub = *h.hub;
    hub.currConfig.fullStepShowRe = {0};
    hub.currConfig.fullStepShowCircle = {3, 6, 8, 9};
    ScriptedNetwork& shows = h.net(0);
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
        if (++iterations % 1024 == 0) clearRecords(h);
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_ShowFullToFirstState)->Arg(1)->Arg(0);

void BM_FullLoadWalk100And100AllFailing(benchmark::State& state) {
    const std::vector<int> ids{3, 6, 8, 9, 10, 11, 12};
    auto h = adsbench::failingHub(ids, 3);
    AdsHelper& hub = *h.hub;
    auto [circle, fallback] = adsbench::lists100(ids);
    hub.currConfig.fullStepShowCircle = circle;
    hub.currConfig.fullStepShowRe = fallback;
    int failed = 0;
    davazi::sdk::AdCallBack cb = [&failed](AD_State s) {
        if (s == AD_State::AD_LOAD_FAIL) ++failed;
    };
    std::int64_t iterations = 0;
    for (auto _ : state) {
        hub.loadFull4ThisTurn(kPl, false, 10, false, cb);
        if (++iterations % 64 == 0) clearRecords(h);
    }
    if (failed != iterations) state.SkipWithError("a walk did not answer AD_LOAD_FAIL once");
    state.counters["steps"] = 200;
    host::Engine::shutdown();
}
BENCHMARK(BM_FullLoadWalk100And100AllFailing);

}  // namespace
