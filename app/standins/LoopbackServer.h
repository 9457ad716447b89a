#pragma once
// An HTTP server on 127.0.0.1, on a port the system picks (or one asked for),
// serving on its own thread: the app's stand-ins of outside web services and
// the tests' servers.
//
//   app::standins::LoopbackServer srv;
//   srv.http().Get("/", [](const httplib::Request&, httplib::Response& res) { ... });
//   if (srv.start()) ... srv.url("/") ...
//
// Each connection serves one request and is then closed ("Connection: close"),
// so the server never holds idle keep-alive connections and stop() does not
// wait them out. Handlers run on the server's threads.
#include <atomic>
#include <string>
#include <thread>

#include <httplib.h>

namespace app::standins {

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Register handlers before start().
    httplib::Server& http() { return http_; }

    // Binds and serves; returns once the server accepts connections, or false
    // when it could not bind or listen. A `preferredPort` above 0 is tried
    // first; when it is taken (another socket listens on it) the server binds
    // any free port instead: compare port() with it to tell.
    bool start(int preferredPort = 0);
    // Ends the server and joins its thread (requests being handled finish first).
    void stop();

    bool running() const { return http_.is_running(); }
    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>"; empty when the server did not start.
    std::string url(const std::string& path = "") const;

private:
    httplib::Server http_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int port_ = -1;
};

}  // namespace app::standins
