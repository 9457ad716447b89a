// Stand-in of the second attribution service: records, sends nothing.
#include "host/sim/AdjustSim.h"

#include <mutex>

#include "host/sim/Recent.h"
#include "platform/ProcessState.h"

namespace host::sim {
namespace {

// Tracked events go into one bounded record under a single lock, and the readers return copies, so
// a caller can walk a result while other threads keep tracking.
std::mutex gMutex;
Recent<AdjustEvent>& records() {
    static Recent<AdjustEvent> r;
    return r;
}

}  // namespace

std::vector<AdjustEvent> Adjust::events() {
    std::lock_guard<std::mutex> g(gMutex);
    return std::vector<AdjustEvent>(records());
}

std::vector<std::string> Adjust::eventNames() {
    std::vector<std::string> out;
    // Goes through events(), which takes and releases the lock itself; holding gMutex here as well
    // would lock a non-recursive mutex twice.
    for (const AdjustEvent& e : events()) out.push_back(e.name);
    return out;
}

TANDREL_PROCESS_RESET(resetAdjustSim) {
    std::lock_guard<std::mutex> g(gMutex);
    records().clear();
}

}  // namespace host::sim

namespace platform::adjust {

void Adjust::trackEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) {
    std::lock_guard<std::mutex> g(host::sim::gMutex);
    host::sim::records().push_back({eventName, parameters});
}

}  // namespace platform::adjust
