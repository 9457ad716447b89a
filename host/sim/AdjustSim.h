#pragma once
// Recording stand-in of the second attribution service: it keeps the last
// events named to it (at most the records' limit), cleared by the process
// reset. Every operation may be called from any thread.
#include <map>
#include <string>
#include <vector>

#include "platform/Adjust.h"

namespace host::sim {

struct AdjustEvent {
    std::string name;
    std::map<std::string, std::string> parameters;
};

struct Adjust {
    // The recorded events, oldest first.
    static std::vector<AdjustEvent> events();
    // Their names only, oldest first.
    static std::vector<std::string> eventNames();
};

}  // namespace host::sim
