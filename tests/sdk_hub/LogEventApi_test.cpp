// The event-log client against a log server on 127.0.0.1: addresses and
// bodies, what counts as accepted, the retry file and its replay.
#include "sdk_hub/LogEventApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Files.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "platform/Web.h"
#include "sdk_hub/ApiManager.h"
#include "sdk_hub/AppConfig.h"
#include "support/Fixture.h"
#include "support/LocalServer.h"

using Myapi::LogEventApi;
using Myapi::MyEventLog;
using Myapi::ObjectLog;
using platform::PlayerPrefs;
using testsupport::LocalServer;
using testsupport::waitFor;
namespace fs = std::filesystem;

namespace {

// The text the client form-encoded, decoded again.
std::string decodeBody(const std::string& s) {
    // Undoes percent-encoding only: "%7B" becomes "{", while a "+" stays a "+", so the tests
    // compare against the exact characters the client put into the form.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The bound asks for two characters after the "%": in "%41" (size 3) the test at i = 0 is
        // 2 < 3 and gives "A", while a trailing "%4" is copied as it stands. The two characters
        // must be hex digits, or std::stoi throws or stops early.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A log server whose answer is set per test: a reply body with HTTP 200, an
// HTTP error, or a handler that waits for release().
class LogServer {
public:
    // The first two replies count as accepted by the client and the next three do not. Http500
    // carries an accepting body on purpose, so a client that looked only at the body would fail
    // its test. Hold is not an answer of its own: the post waits and is then answered by
    // afterHold.
    enum class Mode { Accept, Status10, Status0, Http500, Garbage, Hold };
    struct Post {
        // The body is kept decoded for comparison with plain JSON, the target raw as it came over
        // the wire, so that a resend can be compared with the first send byte for byte.
        std::string event, body, target;
        std::multimap<std::string, std::string> params;
    };

    LogServer() {
        // The event name is the last path segment. The part after "/api" may hold anything but a
        // slash, which lets tests use bases such as "/api;s;v2". A post whose path does not match
        // is never recorded, and the wait for it in the test fails.
        srv.server().Post(R"(/api[^/]*/(\w+))", [this](const httplib::Request& q, httplib::Response& r) {
            Mode m;
            {
                // Handlers run on the server's threads, so the post is recorded and the mode read
                // under the lock. The lock ends with this block: if it were still held during the
                // hold below, count(), all() and set() would block the test thread that has to
                // call release().
                std::lock_guard<std::mutex> lk(mu);
                Post p{q.matches[1], decodeBody(q.body), q.target, {}};
                for (auto& [k, v] : q.params) p.params.emplace(k, v);
                posts.push_back(std::move(p));
                m = mode;
            }
            // The mode was read when the post arrived, so a later set() does not free a post
            // already held; only release() does. The answer is read after the wait, so the latest
            // afterHold counts.
            if (m == Mode::Hold) {
                srv.hold();
                std::lock_guard<std::mutex> lk(mu);
                m = afterHold;
            }
            switch (m) {
                case Mode::Accept: r.set_content(R"({"status":1,"message":"ok"})", "application/json"); break;
                case Mode::Status10: r.set_content(R"({"status":10})", "application/json"); break;
                case Mode::Status0: r.set_content(R"({"status":0})", "application/json"); break;
                case Mode::Http500:
                    r.status = 500;
                    r.set_content(R"({"status":1})", "application/json");
                    break;
                case Mode::Garbage: r.set_content("\x01\x02<html>not json", "text/html"); break;
                // Reached only when afterHold is itself Hold; the post then gets an empty reply
                // instead of waiting a second time.
                case Mode::Hold: break;
            }
        });
        srv.start();
    }
    // The handler uses the members below, which go before `srv` would: the
    // server and its handler threads end first.
    ~LogServer() { srv.stop(); }
    // Leaving out the second argument puts afterHold back to Accept, also for a post that is being
    // held at that moment. A test that wants a held post rejected must say so in its last call
    // before the release.
    void set(Mode m, Mode after = Mode::Accept) {
        std::lock_guard<std::mutex> lk(mu);
        mode = m;
        afterHold = after;
    }
    // Returns a copy taken under the lock, since handler threads may append to the list while the
    // test reads it.
    std::vector<Post> all() {
        std::lock_guard<std::mutex> lk(mu);
        return posts;
    }
    std::size_t count() {
        std::lock_guard<std::mutex> lk(mu);
        return posts.size();
    }
    std::string base() const { return srv.url("/api"); }

    LocalServer srv;
    std::mutex mu;
    Mode mode = Mode::Accept;
    Mode afterHold = Mode::Accept;
    std::vector<Post> posts;
};

class LogEventApiTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // Stored answers: the helper asks the plugin for neither.
        PlayerPrefs::SetString("mem_countryCode", "vn");
        PlayerPrefs::SetString("key_ads_identify", "ads-7");
        // Both components must exist before the first event: the client needs the manager to send,
        // and the helper supplies the identity that goes into the address. The step after them
        // lets them start, and only then is the helper's Instance looked at.
        platform::GameObject::Create("ApiManager")->AddComponent<Myapi::ApiManager>();
        platform::GameObject::Create("GameHelper")->AddComponent<davazi::sdk::GameHelper>();
        host::Engine::step();
        auto* g = davazi::sdk::GameHelper::Instance;
        ASSERT_NE(g, nullptr);
        // Set after the start so that nothing the helper found for itself at startup shows up in
        // the expected addresses.
        g->deviceid = "dev-1";
        g->AdsIdentify = "ads-7";
        g->countryCode = "vn";
        // The client looks this key up each time it builds an address, so a test can redirect
        // later events by changing it. Records already queued keep the address they were built
        // with.
        PlayerPrefs::SetString("mem_url_log", server.base());
    }
    std::string logFile() const { return (dir / "log.dat").string(); }
    std::string fileText() const { return fs::exists(logFile()) ? platform::Files::readText(logFile()) : ""; }
    // The queue the file gives at the next launch.
    std::vector<ObjectLog> fileRecords() const {
        // Reads the file through the client's own parser but apart from its queue in memory, so a
        // test can tell what would survive a kill from what is only held in memory.
        return LogEventApi::parseLogText(fileText(), davazi::sdk::GameHelper::CurrentTimeMilisReal());
    }
    // A new launch after the process was killed (no quit hooks), with the
    // scene the client needs.
    void relaunch() {
        // The log file and the log server live on across the reset. The helper's identity fields
        // are not assigned again here, which does no harm to resends because a record carries its
        // whole address.
        host::Engine::reset(settings());
        platform::GameObject::Create("ApiManager")->AddComponent<Myapi::ApiManager>();
        platform::GameObject::Create("GameHelper")->AddComponent<davazi::sdk::GameHelper>();
        host::Engine::step();
    }
    std::vector<std::string> fileLines() const {
        std::vector<std::string> out;
        if (!fs::exists(logFile())) return out;
        const std::string t = platform::Files::readText(logFile());
        std::size_t s = 0;
        while (s < t.size()) {
            auto e = t.find('\n', s);
            out.push_back(t.substr(s, e - s));
            s = e + 1;
        }
        return out;
    }
    // Posts one event and waits for its answer to be handled.
    void postAndSettle(const std::function<void()>& send) {
        // The count is taken before sending, so the wait is for this event's post and not for an
        // older one. The server counts a post before it answers, hence the three frames that let
        // the client handle the reply. A failed ASSERT leaves only this helper, not the calling
        // test.
        const auto before = server.count();
        send();
        ASSERT_TRUE(waitFor([&] { return server.count() > before; }));
        host::Engine::runFrames(3);
    }
    // Fetched at each call instead of being kept, because relaunch() in the middle of a test makes
    // the client load its queue from the file again.
    LogEventApi& api() { return LogEventApi::Instance(); }

    LogServer server;
};

TEST_F(LogEventApiTest, AddressCarriesTheDeviceIdentityAndPlainValuesVerbatim) {
    // The address carries whole seconds, the helper's clock whole milliseconds: 1736935200123
    // would give 1736935200. The exact comparison needs both reads to fall in the same second.
    const std::string seconds = std::to_string(davazi::sdk::GameHelper::CurrentTimeMilisReal() / 1000);
    EXPECT_EQ(api().getbaseParam(MyEventLog::logLevel),
              server.base() + "/logLevel?gameid=1104&deviceid=ads-7&version=6&platform=ANDROID&country=vn&createTime=" +
                  seconds);

    auto* g = davazi::sdk::GameHelper::Instance;
    struct Case {
        std::string ads, device, country, idInQuery, countryInQuery;
    };
    // The advertising id is used from three characters on and when it is not all zeros; otherwise
    // the device id takes its place. Reserved characters and UTF-8 bytes are percent-encoded, so
    // the "&" and "=" inside an id cannot start a new parameter, and an empty country leaves its
    // parameter present with no value.
    const std::vector<Case> cases{
        {"00000000-0000-0000-0000-000000000000", "dev-1", "vn", "dev-1", "vn"},  // zeroed ad id
        {"ab", "dev-1", "vn", "dev-1", "vn"},                                      // too short
        {"abc", "dev-1", "vn", "abc", "vn"},
        {"a b&c=d", "x", "v n#", "a%20b%26c%3Dd", "v%20n%23"},
        {"", "d\xC3\xA9v", "", "d%C3%A9v", ""},
    };
    for (const auto& c : cases) {
        g->AdsIdentify = c.ads;
        g->deviceid = c.device;
        g->countryCode = c.country;
        const std::string url = api().getbaseParam(MyEventLog::login);
        // Searching with the neighbouring parameter on both sides pins the whole value; a search
        // for "deviceid=abc" alone would also accept "abcd".
        EXPECT_NE(url.find("&deviceid=" + c.idInQuery + "&version="), std::string::npos) << url;
        EXPECT_NE(url.find("&country=" + c.countryInQuery + "&createTime="), std::string::npos) << url;
    }

    // Without a stored address the client falls back to the built-in one. The rfind with position
    // 0 is a test for a prefix.
    PlayerPrefs::DeleteKey("mem_url_log");
    EXPECT_EQ(api().getbaseParam(MyEventLog::logAd).rfind(davazi::sdk::AppConfig::urlLogEvent + "/logAd?", 0), 0u);
}

TEST_F(LogEventApiTest, BodiesAreCompactJsonWithTheirFieldsInOrder) {
    struct Case {
        const char* event;
        // Kept as a function so that the event goes out only when its row is reached. The order of
        // the rows matters for the ads, whose count grows from one row to the next.
        std::function<void()> send;
        std::string body;
    };
    using Myapi::AdsTypeLog;
    using Myapi::LevelPassStatus;
    using Myapi::TypeDif;
    // Enum values without a name are written as their number, so TypeDif(7) gives "7", and the
    // level duration is sent as text. The purchase token passed in never goes out: both purchase
    // rows expect the fixed word "purchaseToken". Prices use the shortest form, 0.99 and 25000,
    // not the digits a float widened to double would show.
    const std::vector<Case> cases{
        {"login", [&] { api().logLogin(); }, R"({"country":"vn"})"},
        {"logLevel", [&] { api().logLevel(12, "", TypeDif::Normal, LevelPassStatus::Win, 95, "home"); },
         R"({"level":12,"mode":"","levelDifficulty":"Normal","duration":"95","passLevelStatus":"Win","where":"home"})"},
        {"logLevel", [&] { api().logLevel(1, "m", TypeDif(7), LevelPassStatus(42), -3, "w"); },
         R"({"level":1,"mode":"m","levelDifficulty":"7","duration":"-3","passLevelStatus":"42","where":"w"})"},
        {"logResource", [&] { api().logResource(3, "source", "gold", 1, "gold", 50, 10, 60, "chest"); },
         R"({"level":3,"flowType":"source","itemType":"gold","itemId":1,"currency":"gold","amount":50,"valueBefore":10,"valueAfter":60,"dictionaryDetail":"chest"})"},
        {"logAd", [&] { api().LogAds(AdsTypeLog::Reward, "gift_spin"); },
         R"({"level":1,"typeAd":"Reward","where":"gift_spin","count":1})"},
        {"logAd", [&] { api().LogAds(AdsTypeLog::Interstitial, "full_end"); },
         R"({"level":1,"typeAd":"Interstitial","where":"full_end","count":2})"},
        {"logInApp", [&] { api().logInApp("p1", "t1", "secret-token", "USD", 0.99f, "shop"); },
         R"({"level":1,"productId":"p1","transactionId":"t1","purchaseToken":"purchaseToken","currencyCode":"USD","price":0.99,"where":"shop"})"},
        {"logInApp", [&] { api().logInApp("p2", "t2", "", "VND", 25000.0f, "shop"); },
         R"({"level":1,"productId":"p2","transactionId":"t2","purchaseToken":"purchaseToken","currencyCode":"VND","price":25000,"where":"shop"})"},
        {"logSessionMode", [&] { api().logSessionMode(4, "run", 1736935200000, 1736935260000, 60); },
         R"({"level":4,"mode":"run","startTime":1736935200000,"endTime":1736935260000,"duration":60})"},
        // Texts are escaped JSON strings: quotes, backslashes and control bytes.
        {"logLevel", [&] { api().logLevel(2, "a\"b", TypeDif::Easy, LevelPassStatus::Lose, 1, "c\\d\n\xC3\xA9"); },
         "{\"level\":2,\"mode\":\"a\\\"b\",\"levelDifficulty\":\"Easy\",\"duration\":\"1\",\"passLevelStatus\":"
         "\"Lose\",\"where\":\"c\\\\d\\n\xC3\xA9\"}"},
    };
    for (const auto& c : cases) {
        postAndSettle(c.send);
        const auto p = server.all().back();
        EXPECT_EQ(p.event, c.event);
        EXPECT_EQ(p.body, c.body) << c.event;
        EXPECT_TRUE(nlohmann::json::accept(p.body)) << p.body;
        EXPECT_EQ(p.params.find("gameid")->second, "1104");
        EXPECT_EQ(p.params.find("platform")->second, "ANDROID");
    }
    // The stored number is the count the next ad will carry, not the number of ads sent: the two
    // ad rows went out with 1 and 2, which leaves 3.
    EXPECT_EQ(PlayerPrefs::GetInt("gameResCountAds", 0), 3);
    // An event is queued before its post goes out and removed when accepted, so an empty queue
    // shows that each acceptance above was recognised.
    EXPECT_TRUE(api().listQueueLog.empty());
}

TEST_F(LogEventApiTest, RepliesWithoutStatusOneAreQueuedInTheRetryFile) {
    using M = LogServer::Mode;
    struct Case {
        M mode;
        bool accepted;
    };
    // The accepted rows must come first. An accepted event starts a replay of the queue, so one
    // placed after a rejected row would resend the records being counted. The expected sizes are
    // 0, 0, 1, 2, 3.
    const std::vector<Case> cases{
        {M::Accept, true}, {M::Status10, true}, {M::Status0, false}, {M::Http500, false}, {M::Garbage, false},
    };
    std::size_t queued = 0;
    for (const auto& c : cases) {
        server.set(c.mode);
        postAndSettle([&] { api().logLogin(); });
        if (!c.accepted) ++queued;
        EXPECT_EQ(api().listQueueLog.size(), queued) << int(c.mode);
        EXPECT_EQ(fileRecords().size(), queued) << int(c.mode);
    }

    // Connection refused: queued under the address it was meant for.
    PlayerPrefs::SetString("mem_url_log", testsupport::refusedUrl("/api"));
    api().logLogin();
    ASSERT_TRUE(waitFor([&] { return api().listQueueLog.size() == queued + 1; }));
    const auto records = fileRecords();
    ASSERT_EQ(records.size(), queued + 1);
    const ObjectLog& last = records.back();
    // The first send is not counted as a try; only resends raise the number.
    EXPECT_EQ(last.tryCount, 0);
    EXPECT_EQ(last.jsonData, R"({"country":"vn"})");
    EXPECT_EQ(last.url.rfind("http://127.0.0.1:", 0), 0u);
    // The record's id is the time of the event in milliseconds, which is also what its age is
    // later worked out from.
    EXPECT_EQ(last.logId, davazi::sdk::GameHelper::CurrentTimeMilisReal());
}

TEST_F(LogEventApiTest, RejectedEventsAreResentInOrderOnceEachWhenTheServerAcceptsAgain) {
    server.set(LogServer::Mode::Status0);
    for (int lv = 1; lv <= 5; ++lv)
        postAndSettle([&] { api().logResource(lv, "sink", "gold", 1, "gold", -lv, 10, 10 - lv, "x"); });
    ASSERT_EQ(fileRecords().size(), 5u);
    // Five at this point, so posts 0 to 4 are the first sends and post 5 + i must be the resend of
    // post i.
    const auto rejected = server.count();

    server.set(LogServer::Mode::Accept);
    api().pushMemLog();
    ASSERT_TRUE(waitFor([&] { return api().listQueueLog.empty(); }));
    // These frames give a surplus resend time to arrive, so that the count below would catch it.
    host::Engine::runFrames(5);
    const auto posts = server.all();
    ASSERT_EQ(posts.size(), rejected + 5);  // each record exactly once
    for (int i = 0; i < 5; ++i) {
        const auto& p = posts[rejected + std::size_t(i)];
        EXPECT_EQ(p.event, "logResource");
        EXPECT_EQ(nlohmann::json::parse(p.body)["level"], i + 1);
        // The stored address goes out again as it was first built.
        EXPECT_EQ(p.target, posts[std::size_t(i)].target);
    }
    // An emptied queue does not delete the file: its lines remain, but they add up to no live
    // record. The missing ".tmp" shows that no half-finished rewrite was left beside it.
    EXPECT_TRUE(fs::exists(logFile()));
    EXPECT_TRUE(fileRecords().empty());
    EXPECT_FALSE(fs::exists(logFile() + ".tmp"));
}

TEST_F(LogEventApiTest, OneResendChainAtATime) {
    server.set(LogServer::Mode::Status0);
    postAndSettle([&] { api().logLevel(7, "", Myapi::TypeDif::Hard, Myapi::LevelPassStatus::Lose, 5, "w"); });
    ASSERT_EQ(api().listQueueLog.size(), 1u);

    // The resend waits; meanwhile the file holds the record with its raised count.
    server.set(LogServer::Mode::Hold, LogServer::Mode::Accept);
    api().pushMemLog();
    ASSERT_TRUE(waitFor([&] { return server.count() == 2; }));
    ASSERT_EQ(fileRecords().size(), 1u);
    // The raised count is saved before the answer is known, so a kill during a resend still uses
    // up a try and a record cannot be retried for ever without its count growing.
    EXPECT_EQ(fileRecords()[0].tryCount, 1);
    EXPECT_TRUE(api().resendInFlight());

    // Accepted new events and further pushes do not post the head again.
    server.set(LogServer::Mode::Accept);
    // This event is accepted at once and would by itself start a replay. With the explicit push
    // after it there are two triggers, and both must notice the resend already under way.
    postAndSettle([&] { api().logLogin(); });
    api().pushMemLog();
    host::Engine::runFrames(10);
    std::size_t headPosts = 0;
    for (const auto& p : server.all()) headPosts += p.event == "logLevel";
    EXPECT_EQ(headPosts, 2u);  // the rejected send and the one resend

    server.srv.release();
    ASSERT_TRUE(waitFor([&] { return api().listQueueLog.empty(); }));
    EXPECT_FALSE(api().resendInFlight());
    EXPECT_TRUE(fileRecords().empty());
}

TEST_F(LogEventApiTest, ChainEndsWhenItsManagerIsDestroyedMidResend) {
    server.set(LogServer::Mode::Status0);
    postAndSettle([&] { api().logLogin(); });
    server.set(LogServer::Mode::Hold, LogServer::Mode::Accept);
    api().pushMemLog();
    ASSERT_TRUE(waitFor([&] { return server.count() == 2; }));
    ASSERT_TRUE(api().resendInFlight());
    // The resend chain runs on the manager, so destroying it stops the chain before any answer is
    // handled. The in-flight mark must be cleared all the same; left set, it would block every
    // later push.
    platform::GameObject::Destroy(&Myapi::ApiManager::Instance().gameObject());
    host::Engine::runFrames(2);
    EXPECT_FALSE(api().resendInFlight());
    ASSERT_EQ(api().listQueueLog.size(), 1u);  // kept for later
    // Released only after the checks, so that the late reply finds nobody waiting and the record
    // is still in the queue for the new manager.
    server.srv.release();

    platform::GameObject::Create("ApiManager")->AddComponent<Myapi::ApiManager>();
    host::Engine::step();
    server.set(LogServer::Mode::Accept);
    api().pushMemLog();
    ASSERT_TRUE(waitFor([&] { return api().listQueueLog.empty(); }));
}

TEST_F(LogEventApiTest, GateOffDropsNewEventsButStillResendsAndCountsAds) {
    server.set(LogServer::Mode::Status0);
    postAndSettle([&] { api().logLogin(); });
    ASSERT_EQ(api().listQueueLog.size(), 1u);

    // Switched off after one event is already queued, because the switch governs only new events.
    // The two below are neither posted nor queued, yet the ad still advances its stored count from
    // 1 to 2.
    PlayerPrefs::SetInt("mem_flag_log", 0);
    const auto before = server.count();
    api().LogAds(Myapi::AdsTypeLog::Interstitial, "full_a");
    api().logLevel(1, "", Myapi::TypeDif::Easy, Myapi::LevelPassStatus::Play, 0, "");
    host::Engine::runFrames(20);
    EXPECT_EQ(server.count(), before);
    EXPECT_EQ(PlayerPrefs::GetInt("gameResCountAds", 0), 2);
    EXPECT_EQ(api().listQueueLog.size(), 1u);

    server.set(LogServer::Mode::Accept);
    api().pushMemLog();
    ASSERT_TRUE(waitFor([&] { return api().listQueueLog.empty(); }));
}

TEST_F(LogEventApiTest, QueueIsCappedAtOneThousandDroppingTheOldest) {
    auto& a = api();
    // Records are put straight into the queue without running frames, so the cap is tested without
    // a post or an answer for each of them.
    for (int i = 0; i < 1000; ++i) a.saveLog("http://127.0.0.1:1/api/login?i=" + std::to_string(i), "{}");
    ASSERT_EQ(a.listQueueLog.size(), 1000u);
    // Cleared so that the "queue full" line can come only from record 1000, the 1001st. Record 0
    // makes room for it, leaving 1 to 1000 both in memory and in the file.
    host::LogCapture::clear();
    a.saveLog("http://127.0.0.1:1/api/login?i=1000", "{}");
    EXPECT_EQ(a.listQueueLog.size(), 1000u);
    EXPECT_EQ(a.listQueueLog.front().url, "http://127.0.0.1:1/api/login?i=1");
    EXPECT_EQ(a.listQueueLog.back().url, "http://127.0.0.1:1/api/login?i=1000");
    EXPECT_TRUE(host::LogCapture::contains("retry queue full"));
    const auto records = fileRecords();
    ASSERT_EQ(records.size(), 1000u);
    EXPECT_EQ(records.front().url, "http://127.0.0.1:1/api/login?i=1");
}

TEST_F(LogEventApiTest, AWriteFailureKeepsTheEventQueuedUntilTheFileCanBeWrittenAgain) {
    server.set(LogServer::Mode::Status0);
    postAndSettle([&] { api().logLogin(); });
    fs::remove(logFile());
    // A folder of the same name makes opening the file fail on any account, whereas removed write
    // permission may not stop a privileged user.
    fs::create_directory(logFile());  // the file cannot be opened for writing
    host::LogCapture::clear();
    postAndSettle([&] { api().logLevel(3, "", Myapi::TypeDif::Easy, Myapi::LevelPassStatus::Win, 1, ""); });
    EXPECT_EQ(api().listQueueLog.size(), 2u);
    EXPECT_TRUE(host::LogCapture::contains("mysdk: ex="));

    fs::remove(logFile());
    // Rejected as well, so it stays queued. Appending just this event would leave the file with
    // one record; after a failed write the client must put down the whole queue, in the order
    // login, logLevel, logAd.
    postAndSettle([&] { api().LogAds(Myapi::AdsTypeLog::Reward, "w"); });
    const auto records = fileRecords();
    ASSERT_EQ(records.size(), 3u);  // the whole queue, the two that missed the file included
    EXPECT_NE(records[1].url.find("/logLevel?"), std::string::npos);
}

TEST_F(LogEventApiTest, AnEventInFlightWhenTheProcessIsKilledIsSentAtTheNextLaunch) {
    server.set(LogServer::Mode::Hold, LogServer::Mode::Accept);
    api().logLevel(9, "", Myapi::TypeDif::Hard, Myapi::LevelPassStatus::Win, 40, "home");
    ASSERT_TRUE(waitFor([&] { return server.count() == 1; }));
    // Queued before the post went out.
    const auto during = fileRecords();
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during[0].tryCount, 0);

    // The held post is still unanswered here, so the new run knows the event only from the file.
    relaunch();
    server.set(LogServer::Mode::Accept);
    server.srv.release();
    ASSERT_EQ(api().listQueueLog.size(), 1u);
    api().pushMemLog();
    ASSERT_TRUE(waitFor([&] { return api().listQueueLog.empty(); }));
    const auto posts = server.all();
    // The server receives the event twice, once from the killed run and once from the resend.
    // Delivery is at least once, and the identical body and stored address are what the server has
    // to recognise a repeat by.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].event, "logLevel");
    EXPECT_EQ(posts[1].body, posts[0].body);
    EXPECT_TRUE(fileRecords().empty());
}

TEST_F(LogEventApiTest, PostsThatGetNoAnswerFailAfterThirtySecondsAndTheReplayGoesOn) {
    using M = LogServer::Mode;
    server.set(M::Hold, M::Accept);
    const double start = platform::Time::unscaledTime();
    api().logLogin();
    ASSERT_TRUE(waitFor([&] { return server.count() == 1; }, 5));
    // Quarter-second frames cover the half minute in about 120 steps. The checks stand on both
    // sides of the limit: still sending at 29.5 s, failed after one more second.
    host::Engine::runUntil([&] { return platform::Time::unscaledTime() - start >= 29.5; }, 60, 0.25f);
    EXPECT_TRUE(api().listQueueLog.front().sending);
    host::Engine::runFor(1.0, 0.25f);
    // The hung first post failed: the event stays queued for a resend.
    ASSERT_EQ(api().listQueueLog.size(), 1u);
    EXPECT_FALSE(api().listQueueLog.front().sending);

    // A hung resend times out too and frees the chain.
    api().pushMemLog();
    ASSERT_TRUE(waitFor([&] { return server.count() == 2; }, 5));
    EXPECT_TRUE(api().resendInFlight());
    host::Engine::runFor(30.5, 0.25f);
    EXPECT_FALSE(api().resendInFlight());
    // Two posts have timed out, but the first send does not count as a try, so the number is 1.
    EXPECT_EQ(api().listQueueLog.front().tryCount, 1);

    // The next accepted event starts the replay, which now drains the queue.
    server.set(M::Accept);
    postAndSettle([&] { api().LogAds(Myapi::AdsTypeLog::Interstitial, "full"); });
    ASSERT_TRUE(waitFor([&] { return api().listQueueLog.empty(); }));
    // The ad event is posted first and its acceptance triggers the replay, so the old login must
    // be the last post.
    EXPECT_EQ(server.all().back().event, "login");
    server.srv.release();
}

TEST_F(LogEventApiTest, RecordsHoldingTheSeparatorSurviveTheNextLaunch) {
    server.set(LogServer::Mode::Status0);
    // Both the address and two body fields contain the very text that separates the fields of a
    // line in the file. Written raw, such a record would split into too many parts and be lost at
    // the relaunch.
    PlayerPrefs::SetString("mem_url_log", server.base() + "/x;s;y/..");
    postAndSettle([&] { api().logLevel(5, "a;s;b", Myapi::TypeDif::Easy, Myapi::LevelPassStatus::Win, 1, ";s;"); });
    ASSERT_EQ(api().listQueueLog.size(), 1u);
    const std::string first = server.all().back().target;

    relaunch();
    ASSERT_EQ(api().listQueueLog.size(), 1u);
    server.set(LogServer::Mode::Accept);
    api().pushMemLog();
    ASSERT_TRUE(waitFor([&] { return api().listQueueLog.empty(); }));
    const auto p = server.all().back();
    EXPECT_EQ(p.event, "logLevel");
    const auto body = nlohmann::json::parse(p.body);
    EXPECT_EQ(body["mode"], "a;s;b");
    EXPECT_EQ(body["where"], ";s;");
    // Only the query is compared. The address ends in "/..", which has to be folded away before
    // the post can match the server's route, so the path is left out of the comparison.
    EXPECT_EQ(p.target.substr(p.target.find('?')), first.substr(first.find('?')));
}

TEST_F(LogEventApiTest, AResendAfterARelaunchGoesToTheVeryAddressAndBodyFirstPosted) {
    struct Case {
        std::string base, body;
    };
    const std::vector<Case> cases{
        {server.base() + ";s;v2", R"({"w":"a;s;b"})"},
        {server.base() + ";v=2", R"({"w":"\u003b;%3B%25"})"},
        {server.base() + "%3Bs", "{\"w\":\"x\",\r\n\"n\":1}"},  // an escape of the address's own
    };
    server.set(LogServer::Mode::Status0);
    for (const auto& c : cases) {
        // Each row has its own base address, so the resends can match only if every record keeps
        // the address it was queued with. The rows mix separators, text that already looks like an
        // escape, and line breaks between JSON fields.
        PlayerPrefs::SetString("mem_url_log", c.base);
        postAndSettle([&] { api().LogEvent(MyEventLog::login, c.body); });
    }
    ASSERT_EQ(api().listQueueLog.size(), cases.size());

    relaunch();
    ASSERT_EQ(api().listQueueLog.size(), cases.size());
    server.set(LogServer::Mode::Accept);
    api().pushMemLog();
    ASSERT_TRUE(waitFor([&] { return api().listQueueLog.empty(); }));
    const auto posts = server.all();
    ASSERT_EQ(posts.size(), 2 * cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& first = posts[i];
        const auto& resent = posts[cases.size() + i];
        EXPECT_EQ(first.body, cases[i].body);
        EXPECT_EQ(resent.target, first.target) << cases[i].base;
        EXPECT_EQ(resent.body, first.body) << cases[i].base;
    }
    // Checks the first send as well: the separator went out as plain characters, so escaping
    // belongs to the file and does not leak into the address.
    EXPECT_EQ(posts[0].target.rfind("/api;s;v2/login?", 0), 0u) << posts[0].target;
}

TEST_F(LogEventApiTest, LinesThatCannotBeReadAreLoggedOnceAndLeaveAtTheNextWrite) {
    const std::int64_t now = davazi::sdk::GameHelper::CurrentTimeMilisReal();
    // One good line, then three bad ones, each rejected for its own reason: no fields at all, an
    // id that is not a number, and a last line without its line break. The messages below follow
    // the same order.
    platform::Files::writeAtomic(logFile(), std::to_string(now) + ";s;0;s;http://127.0.0.1:1/api/login?a;s;{}\n" +
                                                "garbage line\n" + "x1;s;0;s;u;s;{}\n" +
                                                std::to_string(now + 1) + ";s;0;s;http://127.0.0.1:1/api/lo");
    const std::vector<std::string> messages{"skipped line 2 of log.dat", "mysdk: ex=", "unterminated last line"};
    host::LogCapture::clear();
    // This must be the first use of the client in the test, since the first use is what loads the
    // file and logs the bad lines.
    ASSERT_EQ(api().listQueueLog.size(), 1u);
    for (const auto& m : messages) EXPECT_TRUE(host::LogCapture::contains(m)) << m;

    api().saveLog("http://127.0.0.1:1/api/login?b", "{}");  // the next write
    // Four lines became two: the write after a load that met bad lines replaces the file instead
    // of adding to it. Otherwise the same messages would come back at each launch.
    EXPECT_EQ(fileLines().size(), 2u);
    host::LogCapture::clear();
    relaunch();
    ASSERT_EQ(api().listQueueLog.size(), 2u);
    EXPECT_EQ(api().listQueueLog.front().url, "http://127.0.0.1:1/api/login?a");
    EXPECT_EQ(api().listQueueLog.back().url, "http://127.0.0.1:1/api/login?b");
    for (const auto& m : messages) EXPECT_FALSE(host::LogCapture::contains(m)) << m;
}

TEST_F(LogEventApiTest, EachChangeIsOneAppendedLineAndDeadLinesAreCompactedAway) {
    auto& a = api();
    std::string before = fileText();
    for (int i = 0; i < 3; ++i) {
        a.saveLog("http://127.0.0.1:1/api/login?i=" + std::to_string(i), "{}");
        const std::string now = fileText();
        // The old text must be an exact prefix of the new one, which holds only if the client
        // appended. The line count then shows that it was one line per change.
        ASSERT_EQ(now.compare(0, before.size(), before), 0) << "the file was rewritten";
        EXPECT_EQ(std::count(now.begin(), now.end(), '\n'), std::count(before.begin(), before.end(), '\n') + 1);
        before = now;
    }
    // A removal and a raised count are lines of their own.
    a.listQueueLog.front().tryCount = 2;
    // Changing the field alters memory only; this call is what adds the new count to the file.
    // With the removal of the last record after it, i=0 with count 2 and i=1 are left.
    a.saveTryCount(a.listQueueLog.front());
    a.removeLogwhenLogOkOrOvertime(a.listQueueLog.back());
    EXPECT_EQ(fileText().compare(0, before.size(), before), 0);
    auto back = fileRecords();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].tryCount, 2);
    EXPECT_EQ(back[1].url, "http://127.0.0.1:1/api/login?i=1");

    // Many removals: the file is rewritten with the live records only.
    for (int i = 0; i < 100; ++i) a.saveLog("http://127.0.0.1:1/api/login?k=" + std::to_string(i), "{}");
    while (a.listQueueLog.size() > 1) a.removeLogwhenLogOkOrOvertime(a.listQueueLog.back());
    const std::string compact = fileText();
    EXPECT_LT(std::count(compact.begin(), compact.end(), '\n'), 70);
    ASSERT_EQ(fileRecords().size(), 1u);
    EXPECT_EQ(fileRecords()[0].tryCount, 2);

    // A line cut short by a kill is ignored, and the next line starts afresh.
    platform::Files::append(logFile(), "1736935200123;s;0;s;http://127.0.0.1:1/api/log");
    relaunch();
    ASSERT_EQ(api().listQueueLog.size(), 1u);
    // If the client simply appended after the cut line, the two would run together and this record
    // would be lost too. The second relaunch proves that it can be read on its own.
    api().saveLog("http://127.0.0.1:1/api/login?after", "{}");
    relaunch();
    ASSERT_EQ(api().listQueueLog.size(), 2u);
    EXPECT_EQ(api().listQueueLog.back().url, "http://127.0.0.1:1/api/login?after");
}

TEST_F(LogEventApiTest, AnUnreadableRetryFileIsKeptAndReadAgainLater) {
    server.set(LogServer::Mode::Status0);
    postAndSettle([&] { api().logLogin(); });
    // At the next launch the file cannot be read: it is a folder for a while.
    const std::string saved = fileText();
    fs::remove(logFile());
    fs::create_directory(logFile());
    relaunch();
    host::LogCapture::clear();
    EXPECT_TRUE(api().listQueueLog.empty());
    // An empty queue after a failed read must not be taken for an empty file: writing it out would
    // destroy records that may become readable again.
    EXPECT_TRUE(fs::is_directory(logFile()));  // nothing replaced it

    fs::remove(logFile());
    platform::Files::writeAtomic(logFile(), saved);
    server.set(LogServer::Mode::Accept);
    api().pushMemLog();  // reads it again
    ASSERT_TRUE(waitFor([&] { return api().listQueueLog.empty() && !api().resendInFlight(); }));
    EXPECT_EQ(server.all().back().event, "login");
    EXPECT_TRUE(fileRecords().empty());
}

// ---- Loading the retry file at the first use ----

class LogEventApiLoadTest : public testsupport::DataFolderTest {};

TEST_F(LogEventApiLoadTest, StaleRecordsAndUnreadableLinesAreSkippedWithoutRewriting) {
    const std::int64_t now = davazi::sdk::GameHelper::CurrentTimeMilisReal();
    const std::int64_t day = 86400000;
    // A record is dropped only when it is both old and often tried: two days with 4 tries stays,
    // four days with 4 tries goes, and 400 days with 3 tries stays. The lowest 64-bit id is there
    // because subtracting it from the current time does not fit in 64 bits, yet it must still
    // count as very old.
    const std::string text = std::to_string(now - 2 * day) + ";s;4;s;u1;s;{\"a\":1}\n" +  // kept
                             std::to_string(now - 4 * day) + ";s;4;s;u2;s;{}\n" +       // dropped
                             std::to_string(now - 400 * day) + ";s;3;s;u3;s;{}\n" +     // kept
                             "garbage line\n" +                                          // skipped
                             "12;s;1;s;u4;s;a;s;b\n" +                                    // 5 parts
                             "x1;s;0;s;u5;s;{}\n" +                                       // bad id
                             "1;s;99999999999;s;u6;s;{}\n" +                              // tries over 32 bits
                             "-9223372036854775808;s;9;s;u7;s;{}\r\n" +                   // very old, dropped
                             "\n" + "5;s;0;s;;s;\n" +                                     // kept, empty fields
                             "6;s;0;s;u9;s;no newline";                                   // cut short
    platform::Files::writeAtomic((dir / "log.dat").string(), text);

    auto& a = LogEventApi::Instance();
    std::vector<std::string> urls;
    for (const auto& r : a.listQueueLog) urls.push_back(r.url);
    EXPECT_EQ(urls, (std::vector<std::string>{"u1", "u3", ""}));
    EXPECT_EQ(a.listQueueLog[0].jsonData, "{\"a\":1}");
    EXPECT_EQ(a.listQueueLog[0].tryCount, 4);
    // Loading leaves the file untouched, bad and stale lines included; they go only when the
    // client next has something to write.
    EXPECT_EQ(platform::Files::readText((dir / "log.dat").string()), text);
    EXPECT_TRUE(host::LogCapture::contains("mysdk: ex="));
    EXPECT_TRUE(host::LogCapture::contains("skipped line 4 of log.dat"));
    EXPECT_TRUE(host::LogCapture::contains("unterminated last line"));
}

TEST_F(LogEventApiLoadTest, LoadKeepsTheNewestThousandRecords) {
    std::string text;
    // The ids 1 to 1500 lie far in the past, but with 0 tries no record is dropped for age, so
    // only the cap acts. It removes the first 500 lines, u0 to u499.
    for (int i = 0; i < 1500; ++i) text += std::to_string(i + 1) + ";s;0;s;u" + std::to_string(i) + ";s;{}\n";
    platform::Files::writeAtomic((dir / "log.dat").string(), text);
    auto& a = LogEventApi::Instance();
    ASSERT_EQ(a.listQueueLog.size(), 1000u);
    EXPECT_EQ(a.listQueueLog.front().url, "u500");
    EXPECT_EQ(a.listQueueLog.back().url, "u1499");
}

TEST(ObjectLogTest, LineFormRoundTripsAndNoFieldCanHoldTheSeparator) {
    // The initialiser order differs from the order on the line: the try count comes last here but
    // second in the text, before the address.
    ObjectLog r{1736935200000, "http://h/api/login?x=1", R"({"country":"vn"})", 2};
    EXPECT_EQ(r.toString(), "1736935200000;s;2;s;http://h/api/login?x=1;s;{\"country\":\"vn\"}");
    ObjectLog back;
    ASSERT_TRUE(back.fromData(r.toString()));
    EXPECT_EQ(back.logId, r.logId);
    EXPECT_EQ(back.tryCount, 2);
    EXPECT_EQ(back.url, r.url);
    EXPECT_EQ(back.jsonData, r.jsonData);

    // Fields holding ";" or line breaks are escaped on the line and read back
    // exactly, "%" sequences of their own included.
    const std::vector<ObjectLog> exact{
        {1, "http://h/a;s;b?c=;s;\n", "{\"w\":\"a;s;b\\\\;\",\n\"n\":1}", 0},
        {2, "http://h/api;s;v2/login?id=x%3By%25", "{\"t\":\"%3B;\\u003b\"}", 3},
        {3, "http://h/p;\r\n;", "", -1},
        {4, "http://h/%3B%25%0A", "{\"a\":\"b;\"}", 1},
        {5, ";", ";", 0},
        {-736935200001, "k;gameid=1104", "{}", 5},  // a negative id (a damaged line) keeps its sign
    };
    // Beyond separators and line breaks, the rows cover an empty body, a count of -1, and fields
    // with "%3B" of their own next to a real ";", which must not come back as the same character.
    for (const auto& r : exact) {
        const std::string line = r.toString();
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 6) << line;  // the three separators only
        ObjectLog read;
        ASSERT_TRUE(read.fromData(line)) << line;
        EXPECT_EQ(read.logId, r.logId);
        EXPECT_EQ(read.tryCount, r.tryCount);
        EXPECT_EQ(read.url, r.url);
        EXPECT_EQ(read.jsonData, r.jsonData);
        // Writing the record again must give the same line, so repeated launches and rewrites do
        // not escape a field twice.
        EXPECT_EQ(read.toString(), line);
    }
    // Fields without them are written as they stand, "%" sequences too.
    ObjectLog plain{6, "http://h/a%3Bb%25?q=%0A", R"({"w":"\u003b"})", 0};
    // A record is escaped only when a field needs it. The "%3B" here stays as it is, because the
    // line is not marked as escaped and will be read back unchanged.
    EXPECT_EQ(plain.toString(), "6;s;0;s;http://h/a%3Bb%25?q=%0A;s;{\"w\":\"\\u003b\"}");

    // Lines of earlier versions, whose escapes cannot be told from text of the
    // fields, load as they stand.
    ObjectLog old;
    ASSERT_TRUE(old.fromData("7;s;2;s;http://h/a%3Bs%3Bb%0A;s;{\"w\":\"a\\u003bb\"}"));
    EXPECT_EQ(old.url, "http://h/a%3Bs%3Bb%0A");
    EXPECT_EQ(old.jsonData, "{\"w\":\"a\\u003bb\"}");
    ASSERT_TRUE(old.fromData("8;s;0;s;http://h/a;b;s;{\"w\":\";\"}"));
    EXPECT_EQ(old.url, "http://h/a;b");
    EXPECT_EQ(old.jsonData, "{\"w\":\";\"}");
    // A "%" that escapes nothing on an escaped line is kept.
    ASSERT_TRUE(old.fromData("+9;s;0;s;http://h/%zz%2;s;%3B%"));
    // The "+" before the id marks a line as escaped: here "%3B" reads as ";", while on the
    // unmarked line with id 7 the same three characters stayed text. "%zz" and the cut-off "%2"
    // are no escapes and pass through.
    EXPECT_EQ(old.url, "http://h/%zz%2");
    EXPECT_EQ(old.jsonData, ";%");
}

// ---- Without an ApiManager or a data folder ----

class LogEventApiBareTest : public EngineTest {};

TEST_F(LogEventApiBareTest, EventsFailAtOnceAndStayQueuedInMemory) {
    auto& a = LogEventApi::Instance();
    a.logLogin();
    a.LogAds(Myapi::AdsTypeLog::Reward, "gift_x");
    // With no manager to send through, both events fail immediately and without running a frame,
    // but they are still kept for a later push.
    EXPECT_EQ(a.listQueueLog.size(), 2u);
    EXPECT_EQ(LogEventApi::logFilePath(), "");
    a.pushMemLog();
    EXPECT_FALSE(a.resendInFlight());
    // The push did take up the first record and raised its count before failing. The chain ended
    // there, leaving no in-flight mark that would block the next push and no open web request.
    EXPECT_EQ(a.listQueueLog.front().tryCount, 1);
    EXPECT_EQ(platform::Web::inFlight(), 0);
}

}  // namespace
