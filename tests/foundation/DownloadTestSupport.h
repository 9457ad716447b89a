#pragma once
// What the download tests share: a fresh data folder per test, a web server on
// 127.0.0.1 that the test scripts, and PNG bytes to serve.
#include <httplib.h>

#include <algorithm>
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
#include <vector>

#include "host/Store.h"
#include "platform/Image.h"
#include "support/LocalServer.h"
#include "support/TextFiles.h"

namespace dltest {

namespace fs = std::filesystem;

using testsupport::readFile;
using testsupport::writeFile;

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
        server_.server().Get(R"(/.*)",
                             [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
        server_.start();
    }
    ~LocalServer() {
        releaseAll();
        server_.stop();
    }

    std::string url(const std::string& path) const { return server_.url(path); }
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

    testsupport::LocalServer server_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::map<std::string, Reply> replies_;
    std::set<std::string> held_;
    std::vector<std::string> requests_;
    int active_ = 0;
    int maxActive_ = 0;
};

using testsupport::refusedUrl;

// An engine test with its own data folder, removed afterwards.
class DataDirTest : public testsupport::DataFolderTest {
protected:
    fs::path cacheDir() const { return dir / "caches"; }
    // Files in a folder that end in ".tmp" (left-over temporaries). The store's
    // writer thread may be replacing prefs.json in the data folder: it finishes first.
    static int temporaries(const fs::path& folder) {
        host::Store::waitUntilWritten();
        int n = 0;
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(folder, ec))
            n += e.path().extension() == ".tmp";
        return n;
    }
};

}  // namespace dltest
