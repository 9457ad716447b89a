#pragma once
// The second attribution service: one call that names an in-app event with its
// parameters. This build carries no such service, so a port is free to send the
// event or drop it; the host's stand-in records the last events it was given.
// May be called from any thread.
#include <map>
#include <string>

namespace platform::adjust {

struct Adjust {
    static void trackEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters);
};

}  // namespace platform::adjust
