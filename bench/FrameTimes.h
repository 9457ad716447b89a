#pragma once
// Whole engine frames timed one per benchmark iteration: the counters p50_us
// and p99_us are the median and the 99th percentile of the frames measured
// (the first 65,536). reportFrameTimes gives the same for frames timed
// elsewhere, with the 99.9th percentile and the longest frame as well.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "host/Host.h"

namespace benchsupport {

// p50_us, p99_us, p999_us (the 99.9th percentile), max_us and frames of `frameUs`
// (sorted in place).
inline void reportFrameTimes(benchmark::State& state, std::vector<double>& frameUs) {
    if (frameUs.empty()) return;
    std::sort(frameUs.begin(), frameUs.end());
    const auto at = [&](std::size_t perThousand) {
        return frameUs[std::min(frameUs.size() - 1, frameUs.size() * perThousand / 1000)];
    };
    state.counters["p50_us"] = at(500);
    state.counters["p99_us"] = at(990);
    state.counters["p999_us"] = at(999);
    state.counters["max_us"] = frameUs.back();
    state.counters["frames"] = double(frameUs.size());
}

inline void timeFrames(benchmark::State& state) {
    std::vector<double> frameUs;
    frameUs.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        host::Engine::step();
        const auto t1 = std::chrono::steady_clock::now();
        if (frameUs.size() < frameUs.capacity())
            frameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    if (!frameUs.empty()) {
        std::sort(frameUs.begin(), frameUs.end());
        state.counters["p50_us"] = frameUs[frameUs.size() / 2];
        state.counters["p99_us"] = frameUs[std::min(frameUs.size() - 1, frameUs.size() * 99 / 100)];
    }
}

}  // namespace benchsupport
