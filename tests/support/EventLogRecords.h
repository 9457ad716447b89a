#pragma once
// The events the event-log client handed to the network, read back from its
// retry queue: each event is queued before it is posted and stays there until
// the server accepts it, so in a test without a log server (every post fails
// at once) the queue holds every event sent, bounded by the queue's cap.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "sdk_hub/LogEventApi.h"

namespace testsupport {

// The bodies of the queued events of `event` (the address's path segment, as
// "logResource"), oldest first.
inline std::vector<nlohmann::json> loggedEvents(const std::string& event) {
    std::vector<nlohmann::json> out;
    const std::string segment = "/" + event + "?";
    for (const auto& r : Myapi::LogEventApi::Instance().listQueueLog)
        if (r.url.find(segment) != std::string::npos) out.push_back(nlohmann::json::parse(r.jsonData));
    return out;
}

}  // namespace testsupport
