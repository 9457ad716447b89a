#include "app/standins/LoopbackServer.h"

#include <sys/socket.h>

namespace app::standins {

LoopbackServer::LoopbackServer() {
    // One request per connection: a connection left open by a client would
    // otherwise hold a worker (and stop()) for the whole keep-alive time-out.
    http_.set_keep_alive_max_count(1);
    // Address reuse only: a port whose last connections linger in TIME_WAIT can
    // be bound again at once, while a port that another socket listens on
    // (with or without port sharing) is refused instead of shared with it.
    http_.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

LoopbackServer::~LoopbackServer() { stop(); }

bool LoopbackServer::start(int preferredPort) {
    if (thread_.joinable()) return running();
    port_ = -1;
    if (preferredPort > 0 && preferredPort <= 65535 && http_.bind_to_port("127.0.0.1", preferredPort))
        port_ = preferredPort;
    else
        port_ = http_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        port_ = -1;
        return false;
    }
    listenEnded_ = false;
    thread_ = std::thread([this] {
        http_.listen_after_bind();
        listenEnded_ = true;
    });
    // Until the accept loop runs, stop() could not end it.
    while (!http_.is_running() && !listenEnded_) std::this_thread::yield();
    return http_.is_running();
}

void LoopbackServer::stop() {
    if (!thread_.joinable()) return;
    http_.stop();
    thread_.join();
}

std::string LoopbackServer::url(const std::string& path) const {
    return port_ > 0 ? "http://127.0.0.1:" + std::to_string(port_) + path : std::string();
}

}  // namespace app::standins
