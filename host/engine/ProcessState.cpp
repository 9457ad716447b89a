// Registry of the reset functions of process-wide state, run in the order they
// were registered.
#include <mutex>
#include <vector>

#include "host/engine/EngineInternal.h"
#include "platform/ProcessState.h"

namespace platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<void (*)()> resets;
};
// Function-local so registrations from static initialisers of any file work.
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void ProcessState::registerReset(void (*fn)()) {
    if (!fn) return;
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.resets.push_back(fn);
}

void ProcessState::resetAll() {
    std::vector<void (*)()> fns;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        fns = r.resets;
    }
    for (auto* fn : fns) host::engine::guarded(fn);
}

}  // namespace platform
