#pragma once
// Loopback stand-ins of the outside web services the app talks to, so that a
// run reaches no address off this machine: the maker's event-log server (every
// POST answers {"status":1}), the site the online clock reads its "date"
// header from, and the maker's promotion site, which serves the images and
// playables of the more-games list. Each serves on 127.0.0.1; the event-log
// server and the clock site on a port the system picks, the promotion site on
// the port it is asked for when that is free (the addresses the SDK stores name
// it from one launch to the next), else on any.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace app::standins {

class LoopbackServers {
public:
    // The paths of the promotion site's requests kept for reading back.
    static constexpr std::size_t kMaxPromoPaths = 256;

    explicit LoopbackServers(int promoSitePreferredPort = 0);
    ~LoopbackServers();
    LoopbackServers(const LoopbackServers&) = delete;
    LoopbackServers& operator=(const LoopbackServers&) = delete;

    // False when a server could not be started (then its address is empty).
    bool running() const;
    std::string eventLogBase() const;  // "http://127.0.0.1:<port>"
    std::string clockSite() const;     // "http://127.0.0.1:<port>/"
    int eventsReceived() const;
    // The ad shows the event log reported, by kind and placement: each logged
    // show counted once (a resend of the same entry is not counted again).
    struct AdShows {
        std::vector<std::pair<std::string, int>> interstitials;  // by placement, in name order
        std::vector<std::pair<std::string, int>> rewarded;
    };
    AdShows adShows() const;

    // The promotion site. An image path (".png", ".jpg", ".jpeg", ".gif") gets a
    // small PNG, any other path a small static HTML playable.
    std::string promoSiteBase() const;  // "http://127.0.0.1:<port>"
    int promoSitePort() const;          // -1 when it did not start
    // Requests the site answered, all of them counted.
    int promoRequests() const;
    // Their paths in arrival order, the first kMaxPromoPaths only.
    std::vector<std::string> promoPaths() const;
    // The requests by kind, the first segment of the path ("icons" for
    // "/icons/a.png"), in the order of the kinds' names; past 16 kinds the rest
    // count as "other".
    std::vector<std::pair<std::string, int>> promoRequestsByKind() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app::standins
