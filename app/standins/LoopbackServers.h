#pragma once
// Loopback stand-ins of the outside web services the app talks to, so that a
// run reaches no address off this machine: the maker's event-log server (every
// POST answers {"status":1}) and the site the online clock reads its "date"
// header from. Each serves on 127.0.0.1 on a port the system picks.
#include <memory>
#include <string>

namespace app::standins {

class LoopbackServers {
public:
    LoopbackServers();
    ~LoopbackServers();
    LoopbackServers(const LoopbackServers&) = delete;
    LoopbackServers& operator=(const LoopbackServers&) = delete;

    // False when a server could not be started (then its address is empty).
    bool running() const;
    std::string eventLogBase() const;  // "http://127.0.0.1:<port>"
    std::string clockSite() const;     // "http://127.0.0.1:<port>/"
    int eventsReceived() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app::standins
