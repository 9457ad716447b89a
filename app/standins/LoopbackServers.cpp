/*
 * Runs three loopback HTTP servers that give canned answers and tallies what they are asked. The
 * constructor registers the handlers and then starts the servers; from then on the handlers run on
 * server threads and write into Impl, whose tallies the accessors read back. The event counter is
 * atomic, while the promotion site's tallies and the ad shows each have a mutex of their own. The
 * tables have size caps, so a long run cannot grow them without end.
 */
#include "app/standins/LoopbackServers.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>
#include <map>
#include <mutex>
#include <set>

#include "app/standins/LoopbackServer.h"
#include "platform/Image.h"
#include "platform/Json.h"
#include "platform/Time.h"

namespace app::standins {

namespace {

// An HTTP date ("Tue, 15 Jan 2025 10:00:00 GMT") of the simulated UTC clock, so
// the online clock agrees with the app's own time.
std::string httpDate() {
    // Whole seconds only: the division drops the milliseconds, which an HTTP date cannot carry.
    const std::time_t t = static_cast<std::time_t>(platform::Time::utcMillis() / 1000);
    std::tm tm{};
    // The reentrant form fills the local tm. std::gmtime may hand out one static buffer, and this
    // runs on a server thread.
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return buf;
}

bool isImagePath(const std::string& path) {
    const auto dot = path.rfind('.');
    // The last dot must lie in the last segment: "/a.b/c" has a slash after its dot and is no
    // image path.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif";
}

// "/icons/a.png" -> "icons"; "/" -> "/".
std::string kindOf(const std::string& path) {
    // All leading slashes are skipped, so "//icons/a.png" also gives "icons". A path of one
    // segment is its own kind: "/a.png" gives "a.png".
    const std::size_t start = path.find_first_not_of('/');
    if (start == std::string::npos) return "/";
    const std::size_t end = path.find('/', start);
    return end == std::string::npos ? path.substr(start) : path.substr(start, end - start);
}

// An 8 x 8 PNG of one opaque colour.
std::string smallPng() {
    platform::Texture2D tex(8, 8);
    // Four bytes a pixel: red, green, blue, alpha. The colour is the #2e86de that the playable
    // page has as its background.
    for (std::size_t i = 0; i < tex.pixels.size(); i += 4) {
        tex.pixels[i] = 0x2e;
        tex.pixels[i + 1] = 0x86;
        tex.pixels[i + 2] = 0xde;
        tex.pixels[i + 3] = 0xff;
    }
    const auto bytes = platform::Image::encodePng(tex);
    return std::string(bytes.begin(), bytes.end());
}

constexpr const char* kPlayable =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Playable</title></head>\n"
    "<body style=\"margin:0;background:#2e86de\"><p>Tap to play</p></body></html>\n";

// The first 16 kinds keep their names. A later new one is booked under "other", which can itself
// be a 17th key.
constexpr std::size_t kMaxKinds = 16;
// Placements told apart per kind of ad; the rest count as "other".
constexpr std::size_t kMaxPlacements = 64;
// Entry numbers remembered to tell a resend from a new show.
constexpr std::size_t kMaxAdEntries = 1u << 16;

}  // namespace

// The handlers hold a plain pointer to this object, so it must stay at one address and outlive the
// server threads. No code path takes both mutexes at once.
struct LoopbackServers::Impl {
    LoopbackServer eventLog;
    LoopbackServer clock;
    LoopbackServer promo;
    std::atomic<int> events{0};
    bool ok = false;

    std::string png;  // made before the site starts, read-only after
    mutable std::mutex promoMutex;
    int promoCount = 0;
    std::vector<std::string> promoPaths;
    std::map<std::string, int> promoKinds;

    mutable std::mutex adMutex;
    std::map<std::string, int> interstitials, rewarded;
    std::set<std::int64_t> adEntries;

    // An ad-show entry of the event log: {"typeAd":"Interstitial"|"Reward","where":...,"count":n}.
    // Its count numbers the shows, so a resend of an entry already seen is not counted again.
    // The SDK posts it percent-encoded as a form body.
    void sawEvent(const std::string& body) {
        // The false leaves plus signs as they are instead of turning them into spaces. A body that
        // is not JSON fails the object test below and adds no show, though it has already been
        // counted as an event.
        const auto doc = platform::parseJsonOrDiscarded(httplib::detail::decode_url(body, false));
        if (!doc.is_object()) return;
        const auto type = doc.find("typeAd");
        const auto where = doc.find("where");
        if (type == doc.end() || where == doc.end() || !type->is_string() || !where->is_string()) return;
        std::lock_guard lock(adMutex);
        if (const auto count = doc.find("count"); count != doc.end() && count->is_number_integer()) {
            if (adEntries.contains(count->get<std::int64_t>())) return;
            // Once the set is full, a new number still counts as a show but is not remembered, so
            // its resend would count again.
            if (adEntries.size() < kMaxAdEntries) adEntries.insert(count->get<std::int64_t>());
        }
        // Any type other than "Reward" is booked as an interstitial.
        auto& byPlacement = type->get<std::string>() == "Reward" ? rewarded : interstitials;
        std::string name = where->get<std::string>();
        // The cap only stops new names: with 64 placements booked, a known one still counts under
        // its own name and a 65th goes to "other".
        if (!byPlacement.contains(name) && byPlacement.size() >= kMaxPlacements) name = "other";
        ++byPlacement[name];
    }

    void sawPromo(const std::string& path) {
        std::lock_guard lock(promoMutex);
        ++promoCount;
        // The total above goes on counting after the list of paths is full.
        if (promoPaths.size() < kMaxPromoPaths) promoPaths.push_back(path);
        std::string kind = kindOf(path);
        if (!promoKinds.contains(kind) && promoKinds.size() >= kMaxKinds) kind = "other";
        ++promoKinds[kind];
    }
};

LoopbackServers::LoopbackServers(int promoSitePreferredPort) : impl_(std::make_unique<Impl>()) {
    auto* impl = impl_.get();
    impl->eventLog.http().Post(R"(/.*)", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->events.fetch_add(1);
        impl->sawEvent(req.body);
        res.set_content(R"({"status":1,"message":"ok"})", "application/json");
    });
    impl->clock.http().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", httpDate());
        res.set_content("<html><body>ok</body></html>", "text/html");
    });
    impl->png = smallPng();
    impl->promo.http().Get(R"(/.*)", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->sawPromo(req.path);
        if (isImagePath(req.path))
            res.set_content(impl->png, "image/png");
        else
            res.set_content(kPlayable, "text/html");
    });
    // All listen before the app's first request goes out.
    impl->ok = impl->eventLog.start() && impl->clock.start() && impl->promo.start(promoSitePreferredPort);
}

LoopbackServers::~LoopbackServers() {
    // Members are destroyed in reverse order, so the mutexes and tallies would go before the
    // servers declared above them. Stopping here joins the serving threads while everything the
    // handlers touch still exists.
    impl_->eventLog.stop();
    impl_->clock.stop();
    impl_->promo.stop();
}

bool LoopbackServers::running() const { return impl_->ok; }

std::string LoopbackServers::eventLogBase() const {
    return impl_->eventLog.url();
}

std::string LoopbackServers::clockSite() const {
    return impl_->clock.url("/");
}

int LoopbackServers::eventsReceived() const { return impl_->events.load(); }

std::string LoopbackServers::promoSiteBase() const { return impl_->promo.url(); }

int LoopbackServers::promoSitePort() const { return impl_->promo.port(); }

int LoopbackServers::promoRequests() const {
    std::lock_guard lock(impl_->promoMutex);
    return impl_->promoCount;
}

std::vector<std::string> LoopbackServers::promoPaths() const {
    // The returned copy is made before the lock is released, so a request arriving meanwhile
    // cannot change the list under the copy.
    std::lock_guard lock(impl_->promoMutex);
    return impl_->promoPaths;
}

std::vector<std::pair<std::string, int>> LoopbackServers::promoRequestsByKind() const {
    std::lock_guard lock(impl_->promoMutex);
    return {impl_->promoKinds.begin(), impl_->promoKinds.end()};
}

LoopbackServers::AdShows LoopbackServers::adShows() const {
    std::lock_guard lock(impl_->adMutex);
    return {{impl_->interstitials.begin(), impl_->interstitials.end()},
            {impl_->rewarded.begin(), impl_->rewarded.end()}};
}

}  // namespace app::standins
