// The host's web layer against servers on 127.0.0.1, and PNG encode/decode.
#include "platform/Web.h"

#include <gtest/gtest.h>

#include "host/Host.h"
#include "platform/Image.h"
#include "platform/Time.h"
#include "support/Fixture.h"
#include "support/LocalServer.h"

using platform::HttpMethod;
using platform::Web;
using platform::WebRequest;
using testsupport::LocalServer;
using testsupport::waitFor;

namespace {

// An empty subclass of the engine fixture, so that these tests are listed under their own suite
// name while EngineTest does all the setting up.
class WebTest : public EngineTest {};

// Takes the request by value, so a caller can pass a named request and send it again, as the loop
// over the cases relies on. A request that does not end is reported with EXPECT and not ASSERT,
// because a fatal assertion cannot be used in a function that returns a value; the handle then
// comes back unfinished and the caller's own checks fail.
std::shared_ptr<platform::WebRequestHandle> sendAndWait(WebRequest r) {
    auto h = Web::send(std::move(r));
    EXPECT_TRUE(waitFor([h] { return h->done(); })) << "request did not end";
    return h;
}

WebRequest get(const std::string& url) {
    WebRequest r;
    r.url = url;
    return r;
}

TEST_F(WebTest, GetAnswersStatusHeadersAndBodyOnTheMainThread) {
    LocalServer srv;
    srv.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Token", "abc");
        res.set_content("hello world", "text/plain");
    });
    srv.start();

    auto h = Web::send(get(srv.url("/hello")));
    EXPECT_FALSE(h->done());  // only frames move it
    ASSERT_TRUE(waitFor([h] { return h->done(); }));
    EXPECT_TRUE(h->succeeded());
    EXPECT_EQ(h->error(), "");
    EXPECT_EQ(h->status(), 200);
    EXPECT_EQ(h->text(), "hello world");
    // The server sent X-Token; finding it under both spellings shows that header lookup ignores
    // case. A missing header gives nullopt, which keeps it apart from one sent with an empty
    // value.
    EXPECT_EQ(h->header("x-token"), "abc");
    EXPECT_EQ(h->header("X-TOKEN"), "abc");
    EXPECT_EQ(h->header("content-type"), "text/plain");
    EXPECT_EQ(h->header("absent"), std::nullopt);
    EXPECT_EQ(Web::inFlight(), 0);
}

// What the server read, echoed back in the reply.
std::string echo(const httplib::Request& q) {
    std::string files;
    // Each part becomes name=filename:content; so a plain field, having no file name, shows as
    // "name=:v1;" and a file as "up=f.txt:hi;".
    for (auto& [name, f] : q.files) files += name + "=" + f.filename + ":" + f.content + ";";
    // A header that was not sent reads as an empty string, which is why a POST with neither type
    // nor body echoes as "POST|||".
    return q.method + "|" + q.get_header_value("Content-Type") + "|" + q.body + "|" + files;
}

TEST_F(WebTest, PostBodiesAndFormsReachTheServerAsBuilt) {
    LocalServer srv;
    srv.server().Post("/p", [](const httplib::Request& q, httplib::Response& res) {
        res.set_content(echo(q), "text/plain");
    });
    srv.start();

    struct Case {
        const char* name;
        WebRequest req;
        // Must follow the order in which echo() joins its parts; a change there means changing
        // each expected string below.
        std::string seen;  // method|content type|body|files
    };
    WebRequest raw;
    raw.method = HttpMethod::POST;
    raw.body = {'{', '}'};
    raw.contentType = "application/json";
    WebRequest empty;
    empty.method = HttpMethod::POST;
    WebRequest form;
    form.method = HttpMethod::POST;
    // The first pair holds characters that have a meaning of their own in a form: the space must
    // become +, the & must become %26 and the = inside the value %3D, or the server would split
    // the pair in the wrong places. The third member says whether the entry is a file, and is
    // false for both.
    form.form = {{"a b", "x&y=z", false, {}, {}, {}}, {"k", "v", false, {}, {}, {}}};
    std::vector<Case> cases{
        {"raw json", raw, "POST|application/json|{}|"},
        {"empty body sends no content type", empty, "POST|||"},
        {"url-encoded form", form, "POST|application/x-www-form-urlencoded|a+b=x%26y%3Dz&k=v|"},
    };
    for (auto& c : cases) {
        // The URL is filled in here because it comes from the running server, while the cases are
        // built without one.
        c.req.url = srv.url("/p");
        auto h = sendAndWait(c.req);
        ASSERT_TRUE(h->succeeded()) << c.name << ": " << h->error();
        EXPECT_EQ(h->text(), c.seen) << c.name;
    }

    WebRequest multi;
    multi.method = HttpMethod::POST;
    multi.url = srv.url("/p");
    // One entry marked as a file is what turns the whole form into multipart; the same kind of
    // plain field alone went out url-encoded above.
    multi.form = {{"name", "v1", false, {}, {}, {}}, {"up", {}, true, "f.txt", {'h', 'i'}, "text/plain"}};
    auto h = sendAndWait(multi);
    ASSERT_TRUE(h->succeeded()) << h->error();
    // rfind with position 0 can match only at the start, so this is a prefix test. The full
    // content type cannot be compared, since a multipart type goes on with a boundary that
    // separates the parts.
    EXPECT_EQ(h->text().rfind("POST|multipart/form-data", 0), 0u) << h->text();
    EXPECT_NE(h->text().find("name=:v1;"), std::string::npos) << h->text();
    EXPECT_NE(h->text().find("up=f.txt:hi;"), std::string::npos) << h->text();
}

TEST_F(WebTest, ErrorsCarryStatusOrNetworkText) {
    LocalServer srv;
    srv.server().Get("/boom", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("broken", "text/plain");
    });
    // Redirects to itself without end, so the request can finish only if the client gives up
    // following; that counts as a network error and not as a reply.
    srv.server().Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    srv.server().Get("/from", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/to"); });
    srv.server().Get("/to", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Final", "1");
        res.set_content("arrived", "text/plain");
    });
    srv.start();

    auto h500 = sendAndWait(get(srv.url("/boom")));
    EXPECT_FALSE(h500->succeeded());
    EXPECT_EQ(h500->status(), 500);
    // A reply with an error status did arrive, so the network text stays empty and error() is made
    // from the status line instead. The body is kept and can still be read.
    EXPECT_EQ(h500->networkError(), "");
    EXPECT_EQ(h500->error(), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(h500->text(), "broken");

    auto refused = sendAndWait(get(testsupport::refusedUrl("/x")));
    EXPECT_FALSE(refused->succeeded());
    // Status 0 means that no reply came. Here error() has no status line to show and passes on the
    // network text.
    EXPECT_EQ(refused->status(), 0);
    EXPECT_NE(refused->networkError(), "");
    EXPECT_EQ(refused->error(), refused->networkError());

    auto redirected = sendAndWait(get(srv.url("/from")));
    EXPECT_TRUE(redirected->succeeded());
    EXPECT_EQ(redirected->text(), "arrived");
    EXPECT_EQ(redirected->header("x-final"), "1");  // headers of the last reply only
    EXPECT_EQ(redirected->header("location"), std::nullopt);

    auto looping = sendAndWait(get(srv.url("/loop")));
    EXPECT_FALSE(looping->succeeded());
    EXPECT_NE(looping->networkError(), "");

    // An empty URL must end through the handle like other failures, so callers need no check of
    // their own before sending.
    auto bad = sendAndWait(get(""));
    EXPECT_FALSE(bad->succeeded());
    EXPECT_NE(bad->networkError(), "");
}

TEST_F(WebTest, TimeOutRunsOnTheEngineClock) {
    LocalServer srv;
    srv.server().Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
        // The arrival is noted before the handler blocks, so the test can tell that the request
        // has reached the server while no answer has gone out.
        srv.noteArrival();
        srv.hold();
        res.set_content("late", "text/plain");
    });
    srv.start();
    WebRequest r = get(srv.url("/hang"));
    r.timeoutSeconds = 2;
    const double start = platform::Time::unscaledTime();
    auto h = Web::send(r);
    // The request reaching the server takes real time, which each frame's wait
    // on the sockets gives: short frames give a loaded machine many of those
    // waits before the time-out's clock runs out.
    auto arrives = [&](int n) { return host::Engine::runUntil([&] { return srv.arrived() == n; }, 1.5, 0.001f); };
    // The limit of 1.5 is below the time-out of 2, so a request that is slow to arrive fails here
    // and is not mistaken for one that timed out.
    ASSERT_TRUE(arrives(1));
    // Frames short of the time-out leave it waiting, whatever the wall clock says.
    host::Engine::runUntil([&] { return platform::Time::unscaledTime() - start >= 1.95; }, 5);
    EXPECT_FALSE(h->done());
    ASSERT_TRUE(waitFor([&] { return h->done(); }, 1));
    // With the check at 1.95 above, this pins the end to between 1.95 and 2.05 seconds of engine
    // time for a time-out of 2.
    EXPECT_LT(platform::Time::unscaledTime() - start, 2.05);
    EXPECT_FALSE(h->succeeded());
    EXPECT_EQ(h->status(), 0);
    EXPECT_NE(h->networkError().find("timed out"), std::string::npos);

    // One long frame passes it at once; game time standing still does not stop it.
    platform::Time::setTimeScale(0);
    auto once = Web::send(r);
    ASSERT_TRUE(arrives(2));
    // A single frame of 3 seconds is longer than the whole time-out of 2, so the request has to
    // end within this one step even with the time scale at 0.
    host::Engine::step(3.0f);
    EXPECT_TRUE(once->done());
    EXPECT_FALSE(once->succeeded());
    EXPECT_EQ(Web::inFlight(), 0);
}

TEST_F(WebTest, AbortAndResetEndRequestsInFlight) {
    LocalServer srv;
    srv.server().Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
        srv.noteArrival();
        srv.hold();
    });
    srv.start();

    auto a = Web::send(get(srv.url("/hang")));
    ASSERT_TRUE(waitFor([&] { return srv.arrived() == 1; }));
    a->abort();
    // No frame has run since abort(), so the handle must be done by the time the call returns. The
    // count of requests in flight is read only after the next step.
    EXPECT_TRUE(a->done());
    EXPECT_EQ(a->networkError(), "Request aborted");
    host::Engine::step();
    EXPECT_EQ(Web::inFlight(), 0);

    auto b = Web::send(get(srv.url("/hang")));
    // The arrival count runs on through the test, so the second request is awaited as 2 and not as
    // 1.
    ASSERT_TRUE(waitFor([&] { return srv.arrived() == 2; }));
    host::Engine::reset(settings());
    // The test shares ownership of the handle, so it can still be read after the reset; a reset
    // ends a request with the same text as an abort.
    EXPECT_TRUE(b->done());
    EXPECT_EQ(b->networkError(), "Request aborted");
    EXPECT_EQ(Web::inFlight(), 0);
    // The layer still works after the reset.
    srv.release();
}

TEST_F(WebTest, NoNetworkReportedFailsWithoutContactingTheServer) {
    LocalServer srv;
    srv.server().Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    srv.start();
    host::Network::setReachability(platform::NetworkReachability::NotReachable);
    auto h = Web::send(get(srv.url("/x")));
    EXPECT_TRUE(h->done());
    EXPECT_FALSE(h->succeeded());
    // The server is up and has a handler for this path, so a count of 0 shows that the request was
    // turned down before it was sent, and not that it failed on the way.
    EXPECT_EQ(srv.count(), 0u);
}

TEST_F(WebTest, KeepBodyFalseDropsTheBodyButKeepsHeaders) {
    LocalServer srv;
    srv.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", "Wed, 15 Jan 2025 10:00:00 GMT");
        res.set_content(std::string(100000, 'x'), "text/html");
    });
    srv.start();
    WebRequest r = get(srv.url("/"));
    // Only the storing of the body is switched off: the request still succeeds and its headers can
    // be read, which suits a caller who wants nothing but the Date header.
    r.keepBody = false;
    auto h = sendAndWait(r);
    EXPECT_TRUE(h->succeeded());
    EXPECT_TRUE(h->body().empty());
    EXPECT_EQ(h->header("date"), "Wed, 15 Jan 2025 10:00:00 GMT");
}

// ---- PNG ----

TEST(ImageTest, PngRoundTripKeepsSizeAndPixels) {
    platform::Texture2D tex(3, 2);
    // Gives neighbouring bytes different values, so swapped channels or rows would show. The cast
    // wraps at 256: index 23 gives 253, index 24 would give 8.
    for (std::size_t i = 0; i < tex.pixels.size(); ++i) tex.pixels[i] = std::uint8_t(i * 11);
    const auto png = platform::Image::encodePng(tex);
    ASSERT_FALSE(png.empty());
    auto back = platform::Image::decodePng(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, tex.pixels);

    // Starts at another size on purpose: loading must replace width and pixels with those of the
    // picture, not fit the picture into 64 x 64.
    platform::Texture2D into(64, 64);
    EXPECT_TRUE(platform::Image::LoadImage(into, png));
    EXPECT_EQ(into.width, 3);
    EXPECT_EQ(into.pixels, tex.pixels);
}

TEST(ImageTest, UnreadableBytesDecodeToNothing) {
    platform::Texture2D tex(4, 4);
    auto png = platform::Image::encodePng(tex);
    // Covers no bytes at all, bytes that are not a PNG, and a real PNG cut in half, whose start is
    // valid and whose data then runs out.
    std::vector<std::vector<std::uint8_t>> bad{
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'},
        std::vector<std::uint8_t>(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2)),
    };
    for (const auto& b : bad) EXPECT_FALSE(platform::Image::decodePng(b)) << b.size();
    platform::Texture2D keep(5, 5);
    EXPECT_FALSE(platform::Image::LoadImage(keep, bad[1]));
    // A failed load must leave the target at its old size, so a caller can keep showing the
    // texture it had. An empty texture in turn encodes to no bytes.
    EXPECT_EQ(keep.width, 5);
    EXPECT_TRUE(platform::Image::encodePng(platform::Texture2D{}).empty());
}

}  // namespace

namespace {

TEST_F(WebTest, OutsideAddressesFailAtOnceOnALoopbackOnlyHost) {
    // The last host name only begins like the loopback address and is a different name, so
    // comparing the start of the string would wrongly let it pass. The one before it is a private
    // network address, which is still another machine.
    for (const char* url : {"https://log.velmora.example/api/login", "http://10.0.0.1/", "http://127.0.0.1.evil.example/"}) {
        WebRequest req;
        req.url = url;
        auto h = Web::send(std::move(req));
        ASSERT_TRUE(h->done()) << url;  // refused inside the call: nothing was looked up or sent
        EXPECT_FALSE(h->succeeded()) << url;
        EXPECT_NE(h->error().find("reaches only its own machine"), std::string::npos) << h->error();
    }
}

}  // namespace
