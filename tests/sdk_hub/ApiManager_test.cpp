// The SDK's HTTP client against servers on 127.0.0.1: the request forms, the
// outcome of each kind of failure, the text cache, the online clock and the
// typed API layer.
#include "sdk_hub/ApiManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/ImageLoader.h"
#include "host/Host.h"
#include "platform/Files.h"
#include "platform/Time.h"
#include "platform/Web.h"
#include "support/Fixture.h"
#include "support/LocalServer.h"

using Myapi::ApiManager;
using testsupport::LocalServer;
using testsupport::waitFor;
namespace fs = std::filesystem;

namespace {

// Keeps the outcome of one request. The number of calls is held beside the flag so that a test can
// see a second answer to the same request.
struct Answer {
    bool called = false;
    bool ok = false;
    std::string text;
    int calls = 0;
    Myapi::ResultCallback fn() {
        // The callback writes through this, so the Answer must stay in place for as long as the
        // request can still answer.
        return [this](bool s, const std::string& t) {
            called = true;
            ok = s;
            text = t;
            ++calls;
        };
    }
};

// Gives each test a manager that has been through one engine step, along with the data folder of
// its base class, where the cached texts are looked up.
class ApiManagerTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The clock's address and timeout are static and outlive the manager, so they are saved
        // here and put back in TearDown; otherwise one test's local address would leak into the
        // next.
        savedClockUrl = ApiManager::urlTimeOnline;
        savedClockTimeout = ApiManager::timeOnlineTimeoutSeconds;
        auto* go = platform::GameObject::Create("ApiManager");
        api = go->AddComponent<ApiManager>();
        host::Engine::step();
    }
    void TearDown() override {
        ApiManager::urlTimeOnline = savedClockUrl;
        ApiManager::timeOnlineTimeoutSeconds = savedClockTimeout;
        DataFolderTest::TearDown();
    }
    // Has to name files just as the manager does, since the tests both look for its cache files
    // here and plant their own in their place.
    std::string cacheFile(const std::string& url) const {
        return (dir / "caches" / davazi::sdk::ImageLoader::url2nameData(url, 0)).string();
    }
    // Waits for the call and not for success, so a failed request ends the wait too.
    static bool wait(Answer& a) { return waitFor([&] { return a.called; }); }

    ApiManager* api = nullptr;
    std::string savedClockUrl;
    int savedClockTimeout = 0;
};

TEST_F(ApiManagerTest, FirstManagerIsTheInstanceAndRequestsAnswerLater) {
    // The fixture's manager has already been through a step, so this later one must not take its
    // place.
    auto* second = platform::GameObject::Create("ApiManager2")->AddComponent<ApiManager>();
    host::Engine::step();
    EXPECT_EQ(&ApiManager::Instance(), api);
    EXPECT_NE(&ApiManager::Instance(), second);
    EXPECT_TRUE(api->listApi().empty());
    EXPECT_FALSE(api->isLoading);

    LocalServer srv;
    srv.server().Get("/g", [](const httplib::Request&, httplib::Response& r) { r.set_content("payload", "text/plain"); });
    srv.start();
    Answer a;
    ApiManager::Instance().getRequest(srv.url("/g"), a.fn());
    // The callback must not run inside getRequest; the answer comes while the test waits.
    EXPECT_FALSE(a.called);
    ASSERT_TRUE(wait(a));
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.text, "payload");
    EXPECT_EQ(a.calls, 1);
}

TEST_F(ApiManagerTest, PostFormsSendTheirBodiesAndContentTypes) {
    // The server echoes what it read: content type|body|files.
    LocalServer srv;
    srv.server().Post("/p", [&](const httplib::Request& q, httplib::Response& r) {
        srv.noteArrival();
        std::string files;
        for (auto& [n, f] : q.files) files += n + "=" + f.filename + ":" + f.content + ";";
        // The three parts are joined with bars, so a missing header or an empty body shows up as
        // nothing between them.
        r.set_content(q.get_header_value("Content-Type") + "|" + q.body + "|" + files, "text/plain");
    });
    srv.start();

    Answer text;
    // The text is escaped as a whole and not as key and value pairs, so the quotes, braces and
    // slash are turned into hex too. The accented letter is two bytes in UTF-8 and gives two
    // escapes, while the tilde passes through.
    api->postRequest(srv.url("/p"), std::string("{\"a\":\"b c\"}/\xC3\xA9~"), text.fn());
    ASSERT_TRUE(wait(text));
    EXPECT_TRUE(text.ok) << text.text;
    EXPECT_EQ(text.text, "application/x-www-form-urlencoded|%7b%22a%22%3a%22b%20c%22%7d%2f%c3%a9~|");

    Answer empty;
    // Without a body the request carries no content type either, which leaves just the two bars.
    api->postRequest(srv.url("/p"), empty.fn());
    ASSERT_TRUE(wait(empty));
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.text, "||");

    Answer bytes;
    // Raw bytes go out as they are and are labelled as JSON.
    api->postRequest(srv.url("/p"), std::vector<std::uint8_t>{'[', '1', ']'}, bytes.fn());
    ASSERT_TRUE(wait(bytes));
    EXPECT_EQ(bytes.text, "application/json|[1]|");

    const std::string file = (dir / "up.bin").string();
    platform::Files::writeBytes(file, {'z', 'z'});
    Answer form;
    api->postRequest(srv.url("/p"), Myapi::FormFields{{"k", "v"}}, Myapi::FormFields{{"doc", file}}, form.fn());
    ASSERT_TRUE(wait(form));
    EXPECT_TRUE(form.ok) << form.text;
    // Only the start is compared, because a multipart content type goes on with a boundary that
    // the test cannot know.
    EXPECT_EQ(form.text.rfind("multipart/form-data", 0), 0u) << form.text;
    // The server's library lists plain fields among the files with an empty file name, so nothing
    // stands between the equals sign and the colon.
    EXPECT_NE(form.text.find("k=:v;"), std::string::npos) << form.text;
    // Only the last part of the path is sent as the file name, not the folder.
    EXPECT_NE(form.text.find("doc=up.bin:zz;"), std::string::npos) << form.text;

    Answer fieldsOnly;
    // Without files the fields go out as an ordinary form, where a space becomes a plus sign and
    // not the %20 of the text form above.
    api->postRequest(srv.url("/p"), Myapi::FormFields{{"a", "1 2"}}, std::nullopt, fieldsOnly.fn());
    ASSERT_TRUE(wait(fieldsOnly));
    EXPECT_EQ(fieldsOnly.text, "application/x-www-form-urlencoded|a=1+2|");

    // A listed file that cannot be read: a failure, nothing sent.
    Answer missing;
    api->postRequest(srv.url("/p"), std::nullopt, Myapi::FormFields{{"doc", (dir / "nope").string()}}, missing.fn());
    ASSERT_TRUE(wait(missing));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.text.find("nope"), std::string::npos);
    // A few more frames give a stray request the time to arrive. The five that count are the text,
    // empty, bytes, form and fields-only posts.
    host::Engine::runFrames(5);
    EXPECT_EQ(srv.arrived(), 5);
}

TEST_F(ApiManagerTest, EveryFailureAnswersFalseWithItsErrorAndCachesNothing) {
    LocalServer srv;
    srv.server().Get("/404", [](const httplib::Request&, httplib::Response& r) {
        r.status = 404;
        r.set_content("no such page", "text/plain");
    });
    srv.server().Get("/500", [](const httplib::Request&, httplib::Response& r) {
        r.status = 500;
        r.set_content("server error body", "text/plain");
    });
    srv.server().Get("/hang", [&](const httplib::Request&, httplib::Response& r) {
        // The reply is held back, so it is the one second timeout in the table that ends this
        // request.
        srv.hold();
        r.set_content("far too late", "text/plain");
    });
    srv.start();

    struct Case {
        std::string url;
        int timeout;
        std::string errorPart;
    };
    const std::vector<Case> cases{
        {srv.url("/404"), -1, "404"},
        {srv.url("/500"), -1, "500"},
        {testsupport::refusedUrl("/r"), -1, ""},
        {srv.url("/hang"), 1, ""},
    };
    for (const auto& c : cases) {
        Answer a;
        // The last two arguments turn on reading from the cache and writing to it. Writing is on
        // here, so the missing file below shows that a failed reply is not stored, even when it
        // has a body as the 404 and 500 do.
        api->getRequest(c.url, a.fn(), c.timeout, false, true);
        ASSERT_TRUE(wait(a)) << c.url;
        EXPECT_FALSE(a.ok) << c.url;
        EXPECT_FALSE(a.text.empty()) << c.url;
        // An empty part is found in every text, so the refused and the hung request only need some
        // message, whose wording is left open.
        EXPECT_NE(a.text.find(c.errorPart), std::string::npos) << c.url << ": " << a.text;
        EXPECT_FALSE(fs::exists(cacheFile(c.url))) << c.url;
    }
}

TEST_F(ApiManagerTest, TextCacheIsWrittenOnSuccessAndServedAfterAFifthOfASecond) {
    LocalServer srv;
    srv.server().Get("/t", [&](const httplib::Request&, httplib::Response& r) {
        srv.noteArrival();
        r.set_content("cached text", "text/plain");
    });
    srv.start();
    const std::string url = srv.url("/t");

    // No callback: the cache is still written.
    api->getRequest(url, nullptr, -1, false, true);
    // With no callback to wait for, the file itself is the sign that the reply has been handled.
    ASSERT_TRUE(waitFor([&] { return fs::exists(cacheFile(url)); }));
    EXPECT_EQ(platform::Files::readText(cacheFile(url)), "cached text");
    EXPECT_EQ(ApiManager::getCache(url), "cached text");

    // The planted text differs from what the server sends, so the answer tells which of the two it
    // came from.
    platform::Files::writeAtomic(cacheFile(url), "from the cache");
    const int sent = 1;
    Answer hit;
    const double t0 = platform::Time::time();
    api->getRequest(url, hit.fn(), -1, true, true);
    // Even a hit does not answer inside the call. The delay is measured on the engine's clock,
    // with a tiny allowance for rounding below 0.2 and some room above it.
    EXPECT_FALSE(hit.called);
    ASSERT_TRUE(wait(hit));
    EXPECT_GE(platform::Time::time() - t0, 0.2 - 1e-6);
    EXPECT_LT(platform::Time::time() - t0, 0.25);
    EXPECT_TRUE(hit.ok);
    EXPECT_EQ(hit.text, "from the cache");
    // A hit sends no request, and the file keeps its text although writing is turned on.
    EXPECT_EQ(srv.arrived(), sent);
    EXPECT_EQ(platform::Files::readText(cacheFile(url)), "from the cache");

    // Exactly 5 characters is never served: the request goes out.
    platform::Files::writeAtomic(cacheFile(url), "12345");
    Answer shortHit;
    api->getRequest(url, shortHit.fn(), -1, true, false);
    ASSERT_TRUE(wait(shortHit));
    // The server's text and one more arrival both show that the five characters were passed over.
    EXPECT_EQ(shortHit.text, "cached text");
    EXPECT_EQ(srv.arrived(), sent + 1);

    // No network: the cache is not consulted and the request fails.
    platform::Files::writeAtomic(cacheFile(url), "from the cache");
    // The server is still up and the planted text is long enough to be served, so the failure
    // comes from the reachability setting alone.
    host::Network::setReachability(platform::NetworkReachability::NotReachable);
    Answer offline;
    api->getRequest(url, offline.fn(), -1, true, false);
    ASSERT_TRUE(wait(offline));
    EXPECT_FALSE(offline.ok);
}

TEST_F(ApiManagerTest, SaveCacheSkipsShortTextsAndAddresses) {
    struct Case {
        std::string url, data;
        bool written;
    };
    // Six characters of text are enough and five are not. The length is counted in characters, so
    // taking up more bytes does not get a short text stored.
    const std::vector<Case> cases{
        {"http://a/long-enough", "123456", true},
        {"http://a/five-chars", "12345", false},
        {"abcde", "long enough text", false},
        {"http://a/empty", "", false},
        {"abcdef", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", false},  // 5 characters, 10 bytes
    };
    for (const auto& c : cases) {
        ApiManager::saveCache(c.url, c.data);
        EXPECT_EQ(fs::exists(cacheFile(c.url)), c.written) << c.url;
    }
    // An address with nothing stored gives an empty text, so a caller cannot tell it from an empty
    // file by the result.
    EXPECT_EQ(ApiManager::getCache("http://never/stored"), "");
}

TEST_F(ApiManagerTest, OnlineClockReadsTheDateHeaderInLocalTime) {
    // Looks at the address saved in SetUp, the one in place before this test points the clock at
    // its local server.
    EXPECT_EQ(savedClockUrl.rfind("https://", 0), 0u);

    std::string date = "Wed, 15 Jan 2025 10:00:00 GMT";
    bool sendDate = true;
    // Guards date and sendDate, which the handler reads on the server's thread while the test
    // changes them.
    std::mutex m;
    LocalServer srv;
    srv.server().Get("/", [&](const httplib::Request&, httplib::Response& r) {
        std::lock_guard<std::mutex> lk(m);
        if (sendDate) r.set_header("Date", date);
        r.set_content("<html>root page</html>", "text/html");
    });
    srv.server().Get("/hang", [&](const httplib::Request&, httplib::Response& r) { srv.hold(); });
    srv.start();
    ApiManager::urlTimeOnline = srv.url("/");
    const std::int64_t utc = 1736935200000;  // 2025-01-15T10:00:00Z

    struct Got {
        bool called = false, ok = false;
        std::int64_t ms = 0;
    };
    auto ask = [&] {
        Got g;
        api->getTimeOnline([&g](bool ok, std::int64_t ms) { g = {true, ok, ms}; });
        EXPECT_TRUE(waitFor([&] { return g.called; }));
        return g;
    };

    Got plain = ask();
    EXPECT_TRUE(plain.ok);
    EXPECT_EQ(plain.ms, utc);

    host::Clock::setUtcOffsetMinutes(7 * 60);
    Got plus7 = ask();
    EXPECT_TRUE(plus7.ok);
    // The result is shifted to local time and is no longer UTC: 7 hours are 7 * 3,600,000 =
    // 25,200,000 ms on top.
    EXPECT_EQ(plus7.ms, utc + 25200000);

    // The empty entry stands for a reply with no Date header at all. 15 January 2025 was a
    // Wednesday, so the entry with Thu has a sound form but the wrong weekday.
    for (const char* bad : {"", "Wed, 15 Jan 2025 10:00:00 UTC", "Thu, 15 Jan 2025 10:00:00 GMT", "garbage"}) {
        {
            std::lock_guard<std::mutex> lk(m);
            date = bad;
            sendDate = *bad != 0;
        }
        Got g = ask();
        EXPECT_FALSE(g.ok) << bad;
        // Failure always comes with -1 here, whether the header is bad, the connection is refused
        // or the reply never comes.
        EXPECT_EQ(g.ms, -1) << bad;
    }

    ApiManager::urlTimeOnline = testsupport::refusedUrl("/");
    Got refused = ask();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.ms, -1);

    ApiManager::urlTimeOnline = srv.url("/hang");
    // Shortened so that the held reply is given up after a second.
    ApiManager::timeOnlineTimeoutSeconds = 1;
    Got hung = ask();
    EXPECT_FALSE(hung.ok);
    EXPECT_EQ(hung.ms, -1);
}

TEST(ApiManagerDate, ParsesOnlyTheExactHeaderForm) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> ms;
    };
    // The start of 1970 gives 0, which is a valid time, so a failed parse is an empty optional and
    // not a zero. 29 February is taken in 2024 and turned down in 2025, which is no leap year. The
    // other rejected rows include a trailing space, a one-digit day, an hour of 24 and a zone in
    // lower case.
    const std::vector<Case> cases{
        {"Wed, 15 Jan 2025 10:00:00 GMT", 1736935200000},
        {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
        {"Thu, 29 Feb 2024 23:59:59 GMT", 1709251199000},
        {"Fri, 31 Dec 9999 23:59:59 GMT", 253402300799000},
        {"Wed, 15 Jan 2025 10:00:00 GMT ", std::nullopt},
        {"Wed, 5 Jan 2025 10:00:00 GMT", std::nullopt},
        {"Sun, 29 Feb 2025 10:00:00 GMT", std::nullopt},
        {"Wed, 15 Foo 2025 10:00:00 GMT", std::nullopt},
        {"Wed, 15 Jan 2025 24:00:00 GMT", std::nullopt},
        {"Wed, 15 Jan 2025 10:00:00 gmt", std::nullopt},
        {"Wednesday, 15-Jan-25 10:00:00 GMT", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ApiManager::parseHttpDate(c.text), c.ms) << c.text;
}

TEST(ApiManagerEscape, FormTextEscapesTheListedBytesInLowerCaseHex) {
    // Letters, digits and these marks pass through unchanged.
    EXPECT_EQ(ApiManager::escapeFormText("abcXYZ019-_.~()*"), "abcXYZ019-_.~()*");
    EXPECT_EQ(ApiManager::escapeFormText(" "), "%20");
    EXPECT_EQ(ApiManager::escapeFormText("@&;:<>=?'/\\!#%+$,{}|^[]\"`"),
              "%40%26%3b%3a%3c%3e%3d%3f%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%22%60");
    // Each byte gives its own escape of two digits, so the newline keeps its leading zero as %0a.
    // 0x7f and 0xff are escaped as well, with no regard to whether the bytes form valid UTF-8.
    EXPECT_EQ(ApiManager::escapeFormText(std::string("\n\x1f\x7f\xff", 4)), "%0a%1f%7f%ff");
}

// Uses the plain engine fixture, so a test here begins without a manager.
class NoManagerTest : public EngineTest {};

TEST_F(NoManagerTest, RequestsWithoutAManagerFailAtOnce) {
    EXPECT_FALSE(ApiManager::Exists());
    Answer a;
    // Instance() can be called even when there is no manager. The request then fails inside the
    // call, which is why nothing is waited for here, unlike with a live manager.
    ApiManager::Instance().getRequest("http://127.0.0.1:1/", a.fn());
    EXPECT_TRUE(a.called);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.text, "mysdk: ApiManager missing");
    Answer p;
    ApiManager::Instance().postRequest("http://127.0.0.1:1/", std::string("x"), p.fn());
    EXPECT_TRUE(p.called);
    EXPECT_FALSE(p.ok);
    bool clock = false;
    ApiManager::Instance().getTimeOnline([&](bool ok, std::int64_t ms) { clock = !ok && ms == -1; });
    EXPECT_TRUE(clock);
    // The failed calls must not leave a request running behind them.
    EXPECT_EQ(platform::Web::inFlight(), 0);
}

TEST_F(NoManagerTest, DestroyedManagerEndsItsRequestsAndALaterOneTakesOver) {
    auto* first = platform::GameObject::Create("ApiManager")->AddComponent<ApiManager>();
    host::Engine::step();
    LocalServer srv;
    srv.server().Get("/hang", [&](const httplib::Request&, httplib::Response&) {
        srv.noteArrival();
        srv.hold();
    });
    srv.start();
    Answer a;
    first->getRequest(srv.url("/hang"), a.fn());
    // The manager is destroyed only once the server has the request, so that it is truly under way
    // and not just queued.
    ASSERT_TRUE(waitFor([&] { return srv.arrived() == 1; }));
    platform::GameObject::Destroy(&first->gameObject());
    host::Engine::runFrames(2);
    // The request ends without an answer: its callback is dropped, not called with a failure, so a
    // caller cannot count on hearing back once the manager is gone.
    EXPECT_FALSE(a.called);
    EXPECT_EQ(platform::Web::inFlight(), 0);
    EXPECT_FALSE(ApiManager::Exists());

    // With the first manager gone the place is free again, and the next one to come up becomes the
    // instance.
    auto* second = platform::GameObject::Create("ApiManager")->AddComponent<ApiManager>();
    host::Engine::step();
    EXPECT_EQ(&ApiManager::Instance(), second);
}

// ---- Typed layer ----

struct Probe : Myapi::SingleTonApi<Probe, Myapi::GiftCodeOb> {
    // One entry for each reply, in the order the handlers run. It starts with the request id,
    // followed by the parsed values or by err.
    std::vector<std::string> events;
    using SingleTonApi::addQueueCallback;
    // Lets the test choose the id, which the handlers get back with the reply.
    void fetch(std::int64_t id, const std::string& url) { GetRequest(id, url); }

protected:
    void Process(std::int64_t id, const Myapi::GiftCodeOb& d) override {
        events.push_back(std::to_string(id) + " ok " + d.message + " " + std::to_string(d.rewards.size()) + " " +
                         std::to_string(d.status));
    }
    // Failed connections and replies that do not parse into a record both end here.
    void OnError(std::int64_t id, const std::string&) override { events.push_back(std::to_string(id) + " err"); }
};

TEST_F(ApiManagerTest, TypedLayerRoutesRepliesByRequestId) {
    LocalServer srv;
    srv.server().Get("/ok", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(R"({"message":"hi","rewards":[{"amount":5,"type":1}],"status":1,"extra":0})", "application/json");
    });
    srv.server().Get("/partial", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(R"({"message":"only"})", "application/json");
    });
    srv.server().Get("/garbage", [](const httplib::Request&, httplib::Response& r) { r.set_content("<html>", "text/html"); });
    srv.server().Get("/wrongtype", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(R"({"status":"one"})", "application/json");
    });
    srv.start();

    auto probe = Probe::Instance();
    EXPECT_EQ(Probe::Instance(), probe);
    probe->fetch(1, srv.url("/ok"));
    probe->fetch(2, srv.url("/partial"));
    probe->fetch(3, srv.url("/garbage"));
    probe->fetch(4, srv.url("/wrongtype"));
    probe->fetch(5, testsupport::refusedUrl("/"));
    // Counts errors as well as successes, so the wait ends once all five requests have been
    // answered one way or the other.
    ASSERT_TRUE(waitFor([&] { return probe->events.size() == 5; }));
    // The replies may come back in a different order from the requests. Sorting works because each
    // entry starts with its one-digit id.
    std::sort(probe->events.begin(), probe->events.end());
    // Fields missing from the reply are left empty or zero and an unknown one is ignored, while
    // text that is not JSON or a field of the wrong type makes the whole reply an error.
    EXPECT_EQ(probe->events,
              (std::vector<std::string>{"1 ok hi 1 1", "2 ok only 0 0", "3 err", "4 err", "5 err"}));

    // Ids handed out with a callback strictly increase.
    auto cb = [](std::optional<Myapi::GiftCodeOb>) {};
    // An id that is not above the highest one given out is replaced by the next number: after 100
    // and 101, asking for 50 gives 102.
    EXPECT_EQ(probe->addQueueCallback(100, cb), 100);
    EXPECT_EQ(probe->addQueueCallback(100, cb), 101);
    EXPECT_EQ(probe->addQueueCallback(50, cb), 102);
    // Without a callback the id is handed back as it is. It is not stored and does not raise the
    // highest id, which stays at 102 with three callbacks held.
    EXPECT_EQ(probe->addQueueCallback(500, nullptr), 500);
    EXPECT_EQ(probe->idCurrMax, 102);
    EXPECT_EQ(probe->callBacks.size(), 3u);
}

TEST_F(ApiManagerTest, GiftCodeCheckAnswersNoRecordAndForgetsItsCallback) {
    auto gift = Myapi::GiftCodeAPI::Instance();
    int calls = 0;
    bool absent = false;
    gift->check("CODE", [&](std::optional<Myapi::GiftCodeOb> r) {
        ++calls;
        absent = !r.has_value();
    });
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    // Some more frames give a second answer the chance to show up in the count.
    host::Engine::runFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(absent);
    // The entry has to go once it has answered, or the instance would gather callbacks that refer
    // to things long gone, such as this test's locals.
    EXPECT_TRUE(gift->callBacks.empty());
}

}  // namespace
