#include "app/standins/LoopbackServers.h"

#include <atomic>
#include <ctime>

#include "app/standins/LoopbackServer.h"
#include "platform/Time.h"

namespace app::standins {

namespace {

// An HTTP date ("Tue, 15 Jan 2025 10:00:00 GMT") of the simulated UTC clock, so
// the online clock agrees with the app's own time.
std::string httpDate() {
    const std::time_t t = static_cast<std::time_t>(platform::Time::utcMillis() / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return buf;
}

}  // namespace

struct LoopbackServers::Impl {
    LoopbackServer eventLog;
    LoopbackServer clock;
    std::atomic<int> events{0};
    bool ok = false;
};

LoopbackServers::LoopbackServers() : impl_(std::make_unique<Impl>()) {
    auto* impl = impl_.get();
    impl->eventLog.http().Post(R"(/.*)", [impl](const httplib::Request&, httplib::Response& res) {
        impl->events.fetch_add(1);
        res.set_content(R"({"status":1,"message":"ok"})", "application/json");
    });
    impl->clock.http().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", httpDate());
        res.set_content("<html><body>ok</body></html>", "text/html");
    });
    // Both listen before the app's first request goes out.
    impl->ok = impl->eventLog.start() && impl->clock.start();
}

LoopbackServers::~LoopbackServers() {
    impl_->eventLog.stop();
    impl_->clock.stop();
}

bool LoopbackServers::running() const { return impl_->ok; }

std::string LoopbackServers::eventLogBase() const {
    return impl_->eventLog.url();
}

std::string LoopbackServers::clockSite() const {
    return impl_->clock.url("/");
}

int LoopbackServers::eventsReceived() const { return impl_->events.load(); }

}  // namespace app::standins
