#pragma once
// What the download tests share: a fresh data folder per test, a web server on
// 127.0.0.1 that the test scripts, and PNG bytes to serve.
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Image.h"
#include "support/Fixture.h"

namespace dltest {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << data;
}

// A w x h PNG whose pixel (x, y) is (x, y, seed, 255).
inline std::string pngBytes(int w, int h, std::uint8_t seed = 7) {
    platform::Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &t.pixels[(std::size_t(y) * w + x) * 4];
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(y);
            p[2] = seed;
            p[3] = 255;
        }
    auto png = platform::Image::encodePng(t);
    return std::string(png.begin(), png.end());
}

// A web server on 127.0.0.1 (its own threads). Each path answers as scripted;
// unscripted paths answer 404. A held path blocks its reply until released.
class LocalServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
    };

    LocalServer() {
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
        // One request per connection: no idle keep-alive holds up stop().
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the accept loop runs would be lost: wait for it (bounded).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_.is_running() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }
    ~LocalServer() {
        releaseAll();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void on(const std::string& path, Reply r) {
        std::lock_guard<std::mutex> lk(m_);
        replies_[path] = std::move(r);
    }
    void hold(const std::string& path) {
        std::lock_guard<std::mutex> lk(m_);
        held_.insert(path);
    }
    void release(const std::string& path) {
        std::lock_guard<std::mutex> lk(m_);
        held_.erase(path);
        cv_.notify_all();
    }
    void releaseAll() {
        std::lock_guard<std::mutex> lk(m_);
        held_.clear();
        cv_.notify_all();
    }
    // Paths requested so far, in arrival order.
    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> lk(m_);
        return requests_;
    }
    std::size_t count(const std::string& path) const {
        std::lock_guard<std::mutex> lk(m_);
        std::size_t n = 0;
        for (auto& p : requests_) n += p == path;
        return n;
    }
    // The most requests that were being answered at the same time.
    int maxConcurrent() const {
        std::lock_guard<std::mutex> lk(m_);
        return maxActive_;
    }

private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock<std::mutex> lk(m_);
        requests_.push_back(req.path);
        maxActive_ = std::max(maxActive_, ++active_);
        // Bounded: a test that forgets to release still ends.
        cv_.wait_for(lk, std::chrono::seconds(20), [&] { return !held_.count(req.path); });
        auto it = replies_.find(req.path);
        Reply r = it != replies_.end() ? it->second : Reply{404, "not found", "text/plain"};
        --active_;
        lk.unlock();
        res.status = r.status;
        res.set_content(r.body, r.contentType.c_str());
    }

    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::map<std::string, Reply> replies_;
    std::set<std::string> held_;
    std::vector<std::string> requests_;
    int active_ = 0;
    int maxActive_ = 0;
};

// An address on 127.0.0.1 where nothing listens: a port that was just freed.
inline std::string refusedUrl(const std::string& path) {
    int port = 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0) ::close(fd);  // bound, never listening, now closed
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// An engine test with its own data folder, removed afterwards.
class DataDirTest : public EngineTest {
protected:
    DataDirTest() {
        char tmpl[] = "/tmp/tandrel-dl-XXXXXX";
        if (::mkdtemp(tmpl)) dir = tmpl;
    }
    ~DataDirTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    host::Settings settings() override {
        host::Settings s;
        s.dataDir = dir.string();
        return s;
    }
    fs::path cacheDir() const { return dir / "caches"; }
    // Files in a folder that end in ".tmp" (left-over temporaries).
    static int temporaries(const fs::path& folder) {
        int n = 0;
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(folder, ec))
            n += e.path().extension() == ".tmp";
        return n;
    }

    fs::path dir;
};

}  // namespace dltest
