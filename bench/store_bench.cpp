// The key-value store with 1,000 keys: reads, writes, a flush to disk and the
// hand-off of a frame to the writer thread.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/Store.h"
#include "platform/PlayerPrefs.h"

namespace {

constexpr int Keys = 1000;

std::vector<std::string> keys() {
    std::vector<std::string> k;
    for (int i = 0; i < Keys; ++i) k.push_back("level_" + std::to_string(i) + "_best");
    return k;
}

// A third of the keys of each kind.
void fill(const std::vector<std::string>& k) {
    for (int i = 0; i < Keys; ++i) {
        if (i % 3 == 0) platform::PlayerPrefs::SetInt(k[i], i);
        else if (i % 3 == 1) platform::PlayerPrefs::SetFloat(k[i], float(i) * 0.37f);
        else platform::PlayerPrefs::SetString(k[i], "value " + std::to_string(i));
    }
}

void BM_StoreRead1000(benchmark::State& state) {
    host::Engine::reset();
    const auto k = keys();
    fill(k);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int i = 0; i < Keys; i += 3) sum += platform::PlayerPrefs::GetInt(k[i]);
        for (int i = 1; i < Keys; i += 3) sum += std::int64_t(platform::PlayerPrefs::GetFloat(k[i]));
        for (int i = 2; i < Keys; i += 3) sum += std::int64_t(platform::PlayerPrefs::GetString(k[i]).size());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Keys);
    host::Engine::shutdown();
}
BENCHMARK(BM_StoreRead1000);

void BM_StoreWrite1000(benchmark::State& state) {
    host::Engine::reset();
    const auto k = keys();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < Keys; ++i) platform::PlayerPrefs::SetInt(k[i], i + round);
    }
    state.SetItemsProcessed(state.iterations() * Keys);
    host::Engine::shutdown();
}
BENCHMARK(BM_StoreWrite1000);

// A fresh engine whose store lives in a temporary folder with the 1,000 keys,
// removed again with the engine at the end of the benchmark.
struct StoreOnDisk {
    char dir[32] = "/tmp/tandrel-store-bench-XXXXXX";
    bool ok = false;
    explicit StoreOnDisk(benchmark::State& state) {
        if (!::mkdtemp(dir)) {
            state.SkipWithError("mkdtemp failed");
            return;
        }
        ok = true;
        host::Engine::reset();
        host::Store::open(dir);
        fill(keys());
    }
    ~StoreOnDisk() {
        if (!ok) return;
        host::Engine::shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// One change and the end-of-frame flush: the whole file is rewritten and synced.
void BM_StoreFlush1000(benchmark::State& state) {
    StoreOnDisk store(state);
    if (!store.ok) return;
    const auto k = keys();
    int round = 0;
    for (auto _ : state) {
        platform::PlayerPrefs::SetInt(k[0], ++round);
        host::Store::flushIfDirty();
    }
}
BENCHMARK(BM_StoreFlush1000);

// One change and the end of a frame as the frame sees it: the snapshot is taken
// and handed to the writer thread, which writes what is newest when it gets to it.
void BM_StoreHandOff1000(benchmark::State& state) {
    StoreOnDisk store(state);
    if (!store.ok) return;
    const auto k = keys();
    int round = 0;
    for (auto _ : state) {
        platform::PlayerPrefs::SetInt(k[0], ++round);
        host::Store::handOffIfDirty();
    }
    host::Store::waitUntilWritten();
    state.counters["files_written"] = double(host::Store::writes().background);
}
BENCHMARK(BM_StoreHandOff1000);

// The text of the file alone, without the disk.
void BM_StoreToText1000(benchmark::State& state) {
    host::Engine::reset();
    fill(keys());
    for (auto _ : state) benchmark::DoNotOptimize(host::Store::toText());
    host::Engine::shutdown();
}
BENCHMARK(BM_StoreToText1000);

void BM_StoreLoad1000(benchmark::State& state) {
    host::Engine::reset();
    fill(keys());
    const std::string text = host::Store::toText();
    for (auto _ : state) benchmark::DoNotOptimize(host::Store::loadFromText(text));
    host::Engine::shutdown();
}
BENCHMARK(BM_StoreLoad1000);

}  // namespace
