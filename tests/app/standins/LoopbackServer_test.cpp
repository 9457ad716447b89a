#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/standins/LoopbackServer.h"
#include "app/standins/LoopbackServers.h"
#include "platform/Image.h"

namespace {

using app::standins::LoopbackServer;
using app::standins::LoopbackServers;

// A client that asks for keep-alive and then leaves its connection open.
class KeepAliveClient {
public:
    explicit KeepAliveClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(std::uint16_t(port));
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~KeepAliveClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool connected() const { return connected_; }

    bool send(const std::string& method, const std::string& path) {
        const std::string req = method + " " + path +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n";
        return ::send(fd_, req.data(), req.size(), 0) == ssize_t(req.size());
    }

    // Everything the server sends until it closes the connection. A server that
    // keeps the connection open leaves `closed` false once the (generous) bound
    // is reached; the bound only keeps a broken server from hanging the test.
    std::string readUntilClosed(bool& closed) {
        std::string got;
        closed = false;
        for (int rounds = 0; rounds < 200; ++rounds) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closed = true;
                break;
            }
            got.append(buf, std::size_t(n));
        }
        return got;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// The app's servers and the tests' share the helper: after its answer the server
// closes a keep-alive client's connection itself ("Connection: close"), so no
// idle connection is left for the server's stop to wait out.
TEST(LoopbackServer, ClosesKeepAliveConnectionsSoStopDoesNotWait) {
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        // Starts the server(s), returns the port to ask and a stop.
        std::function<std::pair<int, std::function<void()>>()> start;
    };
    const Case cases[] = {
        {"a bare helper", "GET", "/x",
         [] {
             auto srv = std::make_shared<LoopbackServer>();
             srv->http().Get("/x", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
             EXPECT_TRUE(srv->start());
             return std::pair<int, std::function<void()>>{srv->port(), [srv] { srv->stop(); }};
         }},
        {"the app's event-log server", "POST", "/api",
         [] {
             auto both = std::make_shared<std::unique_ptr<LoopbackServers>>(std::make_unique<LoopbackServers>());
             EXPECT_TRUE((*both)->running());
             const std::string base = (*both)->eventLogBase();
             const int port = std::stoi(base.substr(base.rfind(':') + 1));
             return std::pair<int, std::function<void()>>{port, [both] { both->reset(); }};
         }},
        {"the app's online-clock site", "GET", "/",
         [] {
             auto both = std::make_shared<std::unique_ptr<LoopbackServers>>(std::make_unique<LoopbackServers>());
             EXPECT_TRUE((*both)->running());
             const std::string site = (*both)->clockSite();
             const int port = std::stoi(site.substr(site.rfind(':') + 1));
             return std::pair<int, std::function<void()>>{port, [both] { both->reset(); }};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [port, stop] = c.start();
        KeepAliveClient client(port);
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.send(c.method, c.path));
        bool closed = false;
        const std::string reply = client.readUntilClosed(closed);
        EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
        EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply;
        EXPECT_TRUE(closed) << "the server kept the keep-alive connection open";
        // The client still holds its end; the stop returns all the same.
        stop();
    }
}

TEST(LoopbackServer, ServesOnLoopbackUntilStopped) {
    LoopbackServer srv;
    EXPECT_EQ(srv.url("/x"), "");
    srv.http().Get("/x", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
    ASSERT_TRUE(srv.start());
    EXPECT_TRUE(srv.running());
    EXPECT_EQ(srv.url("/x"), "http://127.0.0.1:" + std::to_string(srv.port()) + "/x");
    // A keep-alive client is served request after request (each on a connection of its own).
    httplib::Client client("127.0.0.1", srv.port());
    client.set_keep_alive(true);
    for (int i = 0; i < 3; ++i) {
        auto res = client.Get("/x");
        ASSERT_TRUE(res) << i;
        EXPECT_EQ(res->body, "ok");
    }
    srv.stop();
    EXPECT_FALSE(srv.running());
    srv.stop();  // a second stop is harmless
    EXPECT_FALSE(client.Get("/x"));
}

}  // namespace

namespace {

// The promotion site keeps its port from one launch to the next: a port freed
// by a stopped server (its connections still in TIME_WAIT) is taken again,
// and one another server listens on is not shared with it.
TEST(LoopbackServer, TakesThePreferredPortWhenFreeElseAny) {
    auto serveOk = [](LoopbackServer& srv) {
        srv.http().Get("/x", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
    };
    int freed = 0;
    {
        LoopbackServer first;
        serveOk(first);
        ASSERT_TRUE(first.start());
        freed = first.port();
        httplib::Client client("127.0.0.1", freed);
        ASSERT_TRUE(client.Get("/x"));
    }
    LoopbackServer again;
    serveOk(again);
    ASSERT_TRUE(again.start(freed));
    EXPECT_EQ(again.port(), freed);

    LoopbackServer other;
    serveOk(other);
    ASSERT_TRUE(other.start(freed));
    EXPECT_NE(other.port(), freed);
    EXPECT_GT(other.port(), 0);
    httplib::Client client("127.0.0.1", other.port());
    auto res = client.Get("/x");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "ok");
}

TEST(LoopbackServers, PromotionSiteServesImagesAndPlayablesAndCountsThem) {
    LoopbackServers servers;
    ASSERT_TRUE(servers.running());
    const std::string base = servers.promoSiteBase();
    EXPECT_EQ(base, "http://127.0.0.1:" + std::to_string(servers.promoSitePort()));
    httplib::Client client("127.0.0.1", servers.promoSitePort());

    for (const char* path : {"/icons/a.png", "/button/more.JPG"}) {
        SCOPED_TRACE(path);
        auto res = client.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
        const std::vector<std::uint8_t> bytes(res->body.begin(), res->body.end());
        const auto image = platform::Image::decodePng(bytes);
        ASSERT_TRUE(image) << "not a readable PNG";
        EXPECT_GT(image->width, 0);
    }
    // Anything else is the static playable; a dot in a folder name is no extension.
    for (const char* path : {"/playables/a.html", "/playables/v1.png/index"}) {
        SCOPED_TRACE(path);
        auto res = client.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html");
        EXPECT_NE(res->body.find("<html"), std::string::npos);
    }
    EXPECT_EQ(servers.promoRequests(), 4);
    EXPECT_EQ(servers.promoPaths(),
              (std::vector<std::string>{"/icons/a.png", "/button/more.JPG", "/playables/a.html", "/playables/v1.png/index"}));
    EXPECT_EQ(servers.promoRequestsByKind(),
              (std::vector<std::pair<std::string, int>>{{"button", 1}, {"icons", 1}, {"playables", 2}}));

    // What a client can grow is capped: the path list and the kinds.
    const int extra = int(LoopbackServers::kMaxPromoPaths) + 20;
    for (int i = 0; i < extra; ++i) ASSERT_TRUE(client.Get("/k" + std::to_string(i) + "/x.html")) << i;
    EXPECT_EQ(servers.promoRequests(), 4 + extra);
    EXPECT_EQ(servers.promoPaths().size(), LoopbackServers::kMaxPromoPaths);
    const auto kinds = servers.promoRequestsByKind();
    EXPECT_LE(kinds.size(), 17u);
    int counted = 0;
    for (const auto& [kind, n] : kinds) counted += n;
    EXPECT_EQ(counted, 4 + extra);
}

}  // namespace
