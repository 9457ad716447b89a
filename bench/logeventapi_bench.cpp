// The event log's retry queue at its cap of 1,000 records: queuing them one by
// one (each change is one line appended to the file), queuing more while the
// queue is full (each drops the oldest), and draining them the way a resend
// chain does (raise the head's count, then drop it), without the network.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host/Host.h"
#include "sdk_hub/LogEventApi.h"

namespace {

constexpr int Records = 1000;

struct TempData {
    std::string dir;
    TempData() {
        char tmpl[] = "/tmp/tandrel-bench-log-XXXXXX";
        if (::mkdtemp(tmpl)) dir = tmpl;
        host::Settings s;
        s.dataDir = dir;
        host::Engine::reset(s);
    }
    ~TempData() {
        host::Engine::shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const std::string kUrl =
    "http://127.0.0.1:8080/api/logResource?gameid=1104&deviceid=38400000-8cf0-11bd-b23e-10b96e40000d&version=6"
    "&platform=ANDROID&country=vn&createTime=1736935200";
const std::string kBody =
    R"({"level":12,"flowType":"source","itemType":"gold","itemId":1,"currency":"gold","amount":50,"valueBefore":10,"valueAfter":60,"dictionaryDetail":"chest"})";

void BM_LogQueueAppend1000(benchmark::State& state) {
    for (auto _ : state) {
        TempData t;
        auto& api = Myapi::LogEventApi::Instance();
        for (int i = 0; i < Records; ++i) api.saveLog(kUrl, kBody);
        benchmark::DoNotOptimize(api.listQueueLog.size());
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_LogQueueAppend1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Appends to a full queue: each drops the oldest record and queues a new one.
void BM_LogQueueAppendAtCap(benchmark::State& state) {
    TempData t;
    auto& api = Myapi::LogEventApi::Instance();
    for (int i = 0; i < Records; ++i) api.saveLog(kUrl, kBody);
    for (auto _ : state) {
        api.saveLog(kUrl, kBody);
        benchmark::DoNotOptimize(api.listQueueLog.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogQueueAppendAtCap)->Unit(benchmark::kMicrosecond);

void BM_LogQueueDrain1000(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            TempData t;
            auto& api = Myapi::LogEventApi::Instance();
            for (int i = 0; i < Records; ++i) api.saveLog(kUrl, kBody);
            state.ResumeTiming();
            while (!api.listQueueLog.empty()) {
                api.listQueueLog.front().tryCount += 1;
                api.saveTryCount(api.listQueueLog.front());
                api.removeLogwhenLogOkOrOvertime(api.listQueueLog.front());
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_LogQueueDrain1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading a full retry file at the first use of the client.
void BM_LogQueueLoad1000(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < Records; ++i)
        text += std::to_string(1736935200000 + i) + ";s;0;s;" + kUrl + ";s;" + kBody + "\n";
    for (auto _ : state) {
        auto records = Myapi::LogEventApi::parseLogText(text, 1736935200000 + Records);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_LogQueueLoad1000)->Unit(benchmark::kMicrosecond);

}  // namespace
