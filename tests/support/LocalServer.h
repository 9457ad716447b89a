#pragma once
// An HTTP server on 127.0.0.1 that a test starts on its own thread (the app's
// loopback server, with a record of the requests), plus a temporary data folder
// for engine tests that write files.
//
//   testsupport::LocalServer srv;
//   srv.server().Post("/x", [&](const httplib::Request& q, httplib::Response& r) { ... });
//   srv.start();
//   ... srv.url("/x") ...
//
// Handlers run on the server's threads. `hold()` makes a handler wait until
// `release()` (or the server's end), for replies that never come in time.
// An owner whose handlers use its other members calls stop() in its own
// destructor: members declared after the server are gone before the server's
// destructor would end a handler still running.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/standins/LoopbackServer.h"
#include "support/Fixture.h"

namespace testsupport {

class LocalServer {
public:
    struct Seen {
        std::string method, path, body, contentType, target;
        std::multimap<std::string, std::string> params;
    };

    LocalServer() {
        server().set_logger([this](const httplib::Request& q, const httplib::Response&) {
            std::lock_guard<std::mutex> lk(m_);
            Seen s{q.method, q.path, q.body, q.get_header_value("Content-Type"), q.target, {}};
            for (auto& [k, v] : q.params) s.params.emplace(k, v);
            seen_.push_back(std::move(s));
        });
    }
    ~LocalServer() { stop(); }

    httplib::Server& server() { return server_.http(); }

    void start() { ASSERT_TRUE(server_.start()) << "the loopback server did not start"; }
    void stop() {
        release();
        server_.stop();
    }
    int port() const { return server_.port(); }
    std::string url(const std::string& path) const { return server_.url(path); }

    // Requests answered so far, recorded after the reply went out (a client may
    // see its answer first; count handler arrivals with noteArrival() for that).
    std::vector<Seen> seen() const {
        std::lock_guard<std::mutex> lk(m_);
        return seen_;
    }
    std::size_t count() const {
        std::lock_guard<std::mutex> lk(m_);
        return seen_.size();
    }
    // Requests that reached a handler (before it returned).
    int arrived() const {
        std::lock_guard<std::mutex> lk(m_);
        return arrived_;
    }
    void noteArrival() {
        std::lock_guard<std::mutex> lk(m_);
        ++arrived_;
    }

    // Called from a handler: waits until release() (bounded, so a test always ends).
    void hold() {
        std::unique_lock<std::mutex> lk(m_);
        cv_.wait_for(lk, std::chrono::seconds(30), [&] { return released_; });
    }
    void release() {
        std::lock_guard<std::mutex> lk(m_);
        released_ = true;
        cv_.notify_all();
    }

private:
    app::standins::LoopbackServer server_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
    int arrived_ = 0;
    std::vector<Seen> seen_;
};

// An address on 127.0.0.1 where nothing listens: a port that was bound and
// closed again without listening.
inline std::string refusedUrl(const std::string& path) {
    int port = 1;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(fd);
    }
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// An engine test with a fresh data folder of its own, removed afterwards.
class DataFolderTest : public EngineTest {
protected:
    DataFolderTest() {
        char tmpl[] = "/tmp/tandrel-web-XXXXXX";
        if (::mkdtemp(tmpl)) dir = tmpl;
    }
    ~DataFolderTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    host::Settings settings() override {
        host::Settings s;
        s.dataDir = dir.string();
        return s;
    }
    std::filesystem::path dir;
};

// Frames until `done`, bounded by generous simulated time (real I/O needs real time).
inline bool waitFor(const std::function<bool()>& done, double maxSeconds = 300) {
    return host::Engine::runUntil(done, maxSeconds);
}

}  // namespace testsupport
