#include "app/standins/LoopbackServers.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include <fmt/format.h>
#include <httplib.h>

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

struct Server {
    httplib::Server http;
    std::thread thread;
    int port = -1;

    bool start() {
        port = http.bind_to_any_port("127.0.0.1");
        if (port <= 0) return false;
        thread = std::thread([this] { http.listen_after_bind(); });
        return true;
    }
    void stop() {
        http.stop();
        if (thread.joinable()) thread.join();
    }
};

}  // namespace

struct LoopbackServers::Impl {
    Server eventLog;
    Server clock;
    std::atomic<int> events{0};
    bool ok = false;
};

LoopbackServers::LoopbackServers() : impl_(std::make_unique<Impl>()) {
    auto* impl = impl_.get();
    impl->eventLog.http.Post(R"(/.*)", [impl](const httplib::Request&, httplib::Response& res) {
        impl->events.fetch_add(1);
        res.set_content(R"({"status":1,"message":"ok"})", "application/json");
    });
    impl->clock.http.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", httpDate());
        res.set_content("<html><body>ok</body></html>", "text/html");
    });
    impl->ok = impl->eventLog.start() && impl->clock.start();
    // Both listen before the app's first request goes out.
    for (int i = 0; impl->ok && i < 200 && !(impl->eventLog.http.is_running() && impl->clock.http.is_running()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

LoopbackServers::~LoopbackServers() {
    impl_->eventLog.stop();
    impl_->clock.stop();
}

bool LoopbackServers::running() const { return impl_->ok; }

std::string LoopbackServers::eventLogBase() const {
    return impl_->eventLog.port > 0 ? fmt::format("http://127.0.0.1:{}", impl_->eventLog.port) : "";
}

std::string LoopbackServers::clockSite() const {
    return impl_->clock.port > 0 ? fmt::format("http://127.0.0.1:{}/", impl_->clock.port) : "";
}

int LoopbackServers::eventsReceived() const { return impl_->events.load(); }

}  // namespace app::standins
