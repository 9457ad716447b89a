#pragma once
// Scene set-up shared by the benchmarks of the ads hub's pipelines.
#include <cstdint>
#include <vector>

#include "host/Host.h"
#include "support/AdsHubScene.h"

namespace adsbench {

// The ads part of the app's scene with scripted networks (loads fail at once)
// in the given slots, through its first frame.
inline testsupport::AdsHubScene failingHub(const std::vector<int>& ids, int sessions) {
    host::Engine::reset();
    testsupport::AdsHubScene h;
    h.build({.networks = ids, .sessions = sessions});
    for (const auto& [id, n] : h.networks) n->defaultScript.load = {.ok = false, .failSync = true};
    h.start();
    return h;
}

// Circle and fallback lists of 100 entries each over `ids` (the fallback shifted by 3).
struct Lists100 {
    std::vector<std::int32_t> circle;
    std::vector<std::int32_t> fallback;
};

inline Lists100 lists100(const std::vector<int>& ids) {
    Lists100 out;
    for (std::size_t i = 0; i < 100; ++i) {
        out.circle.push_back(ids[i % ids.size()]);
        out.fallback.push_back(ids[(i + 3) % ids.size()]);
    }
    return out;
}

}  // namespace adsbench
