// The remove-ads word and the ad-free windows of the ads hub: the word's bits,
// setRemoveAds and resetAdsSub, the remove-ads interval on the online clock and
// its start-up reading with retries, and the 240-minute no-ads time.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/sim/JavaSim.h"
#include "platform/Java.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/ApiManager.h"
#include "sdk_hub/SDKManager.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"
#include "support/LocalServer.h"

using davazi::sdk::AdsHelper;
using davazi::sdk::GameHelper;
using davazi::sdk::SDKManager;
using host::Clock;
using host::Engine;
using host::sim::Java;
using platform::GameObject;
using platform::PlayerPrefs;
using testsupport::AdsHubScene;

namespace {

// Milliseconds in a minute, held in 64 bits because products with epoch minutes, such as 28948920
// * 60000, do not fit in 32.
constexpr std::int64_t kMinute = 60000;
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// The device clock in whole minutes. The division drops the seconds, so 10:00:00 and 10:00:59 give
// the same minute.
std::int64_t localMinute() { return GameHelper::CurrentTimeMilisReal() / kMinute; }

// The online-clock site on 127.0.0.1: answers each request with a "Date" header,
// or with the error status `failWith` gives for the n-th request (1-based; 0
// means answer with the date).
class DateServer {
public:
    // Atomic because the handler runs on a server thread while the test thread reads the count.
    std::atomic<int> hits{0};

    DateServer() {
        server_.server().Get("/", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the outcome is chosen, so failed requests are included in hits and
            // the first request is number 1.
            const int n = ++hits;
            int status = 0;
            {
                // A test may replace failWith_ while a request is being handled. The lock covers
                // just the choice of status, not the building of the response.
                std::lock_guard lock(mutex_);
                status = failWith_ ? failWith_(n) : 0;
            }
            if (status != 0) {
                res.status = status;
                return;
            }
            // The date is fixed, so a good reading gives the same minute however far the simulated
            // clock has run.
            res.set_header("Date", "Wed, 15 Jan 2025 09:30:00 GMT");
            res.set_content("ok", "text/plain");
        });
        server_.start();
    }

    std::string url() const { return server_.url("/"); }
    void setFailWith(std::function<int(int)> f) {
        std::lock_guard lock(mutex_);
        failWith_ = std::move(f);
    }

private:
    testsupport::LocalServer server_;
    std::mutex mutex_;
    std::function<int(int)> failWith_;
};

// "Wed, 15 Jan 2025 09:30:00 GMT" in minutes: the tests' start instant minus 30.
constexpr std::int32_t kServerMinute = 28948890;
// 2025-01-15T10:00:00Z in minutes, where the device clock starts.
constexpr std::int32_t kStartMinute = 28948920;

class AdsHelperRemoveAdsTest : public EngineTest {
protected:
    // urlTimeOnline is static and outlives a single test. It is saved here and put back in
    // TearDown, so that later tests do not ask a local server that has gone.
    void SetUp() override {
        EngineTest::SetUp();
        savedUrl_ = Myapi::ApiManager::urlTimeOnline;
    }
    void TearDown() override {
        Myapi::ApiManager::urlTimeOnline = savedUrl_;
        EngineTest::TearDown();
    }

    // The hub scene, with an ApiManager reading the online clock at `server` when given.
    void startHub(AdsHubScene::Options options = {.networks = {0}}, DateServer* server = nullptr) {
        // The order matters: starting the hub can already trigger a reading of the online clock,
        // so the URL and the ApiManager have to be in place before scene.start.
        scene.build(options);
        if (server) {
            Myapi::ApiManager::urlTimeOnline = server->url();
            GameObject::Create("ApiManager")->AddComponent<Myapi::ApiManager>();
        }
        scene.start();
        hub = scene.hub;
    }

    AdsHubScene scene;
    // Set by startHub and null until then. A test that resets the engine must call startHub again
    // before using it.
    AdsHelper* hub = nullptr;

private:
    std::string savedUrl_;
};

}  // namespace

// ---------------------------------------------------------------- the word

TEST_F(AdsHelperRemoveAdsTest, WordBitsAnswerTheTwoQuestions) {
    struct Case {
        int word;
        bool anyAds;    // isRemoveAds(0)
        bool rewarded;  // isRemoveAds(1)
    };
    // Any set bit answers the general question, while the rewarded question needs bit 2 or 4. Word
    // 1 therefore removes ads but not rewarded ones, and 5 (1 + 4) removes both.
    const Case cases[] = {
        {0, false, false}, {1, true, false}, {2, true, true}, {3, true, true},
        {4, true, true},   {5, true, true},  {6, true, true}, {7, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        PlayerPrefs::SetInt("key_mem_rm_ads", c.word);
        EXPECT_EQ(AdsHelper::isRemoveAds(0), c.anyAds);
        EXPECT_EQ(AdsHelper::isRemoveAds(1), c.rewarded);
        EXPECT_EQ(AdsHelper::isRemoveAds(5), c.anyAds) << "any value but 1 asks about the whole word";
    }
    PlayerPrefs::DeleteKey("key_mem_rm_ads");
    EXPECT_FALSE(AdsHelper::isRemoveAds(0));
}

TEST_F(AdsHelperRemoveAdsTest, ResetAdsSubKeepsOnlyThePermanentBits) {
    // The result is the word with bit 4 cleared: 7 becomes 3, 6 becomes 2, and 4 becomes 0.
    const std::pair<int, int> cases[] = {{7, 3}, {4, 0}, {5, 1}, {6, 2}, {3, 3}, {0, 0}};
    for (auto [before, after] : cases) {
        SCOPED_TRACE(before);
        PlayerPrefs::SetInt("key_mem_rm_ads", before);
        AdsHelper::resetAdsSub();
        // The default of -1 tells a stored 0 from a missing key, so the word 4 must leave a real 0
        // behind.
        EXPECT_EQ(PlayerPrefs::GetInt("key_mem_rm_ads", -1), after);
    }
}

TEST_F(AdsHelperRemoveAdsTest, SetRemoveAdsAddsBitsTellsThePluginAndHidesEveryBanner) {
    startHub();
    // Set by hand so that the false checked below shows that setRemoveAds cleared it.
    hub->isShowBanner = true;
    // Drops the calls made while the scene started; the counts below then belong to setRemoveAds.
    Java::clearCalls();
    scene.net(0).clearCalls();

    AdsHelper::setRemoveAds(1);
    EXPECT_EQ(PlayerPrefs::GetInt("key_mem_rm_ads", 0), 1);
    auto told = Java::callsTo("setRemoveAds4OpenAds");
    ASSERT_EQ(told.size(), 1u);
    ASSERT_FALSE(told[0].args.empty());
    EXPECT_EQ(told[0].args.back(), platform::java::Value(std::int32_t{1}));  // after the activity
    EXPECT_GE(scene.net(0).count("hideBanner"), 1);
    EXPECT_EQ(scene.net(0).count("hideCollapseBanner"), 1);
    EXPECT_EQ(scene.net(0).count("hideRectBanner"), 1);
    EXPECT_FALSE(hub->isShowBanner);
    EXPECT_FALSE(AdsHelper::isRemoveAds(1));

    AdsHelper::setRemoveAds(4);  // ORed into the word, never replacing it
    EXPECT_EQ(PlayerPrefs::GetInt("key_mem_rm_ads", 0), 5);
    EXPECT_TRUE(AdsHelper::isRemoveAds(1));
    AdsHelper::resetAdsSub();  // the subscription ended: the purchase stays
    EXPECT_EQ(PlayerPrefs::GetInt("key_mem_rm_ads", 0), 1);
}

TEST_F(AdsHelperRemoveAdsTest, SetRemoveAdsWithoutTheHubStillStoresAndTellsThePlugin) {
    // The call is static and no scene has been built, so there is no hub whose banners could be
    // hidden. Storing the word and telling the plugin must not depend on one.
    AdsHelper::setRemoveAds(2);
    EXPECT_EQ(PlayerPrefs::GetInt("key_mem_rm_ads", 0), 2);
    EXPECT_EQ(Java::callsTo("setRemoveAds4OpenAds").size(), 1u);
}

// ---------------------------------------------------------------- no-ads time

TEST_F(AdsHelperRemoveAdsTest, NoAdsTimeLastsTwoHundredFortyMinutes) {
    startHub();
    EXPECT_FALSE(hub->isNoAdsTime()) << "never started";

    hub->setStartTimeNoAds();
    // The start is kept as a minute of the device clock, not of the online clock, so this window
    // needs no network.
    EXPECT_EQ(PlayerPrefs::GetInt("time_start_noads_fi", 0), localMinute());
    EXPECT_TRUE(hub->isNoAdsTime());

    // The limit is inclusive: a difference of 240 minutes still counts and 241 does not.
    Clock::advanceWallClock(240 * kMinute);
    EXPECT_TRUE(hub->isNoAdsTime()) << "240 minutes ago";
    Clock::advanceWallClock(kMinute);
    EXPECT_FALSE(hub->isNoAdsTime()) << "241 minutes ago";

    // A start that lies ahead of the clock (the clock was set back) still counts.
    PlayerPrefs::SetInt("time_start_noads_fi", static_cast<std::int32_t>(localMinute() + 5000));
    EXPECT_TRUE(hub->isNoAdsTime());
}

// ---------------------------------------------------------------- the interval's arithmetic

// The interval read from stored keys and a reading put straight into SDKManager.
TEST_F(AdsHelperRemoveAdsTest, IntervalRunsUntilTheEstimatedOnlineMinuteReachesItsEnd) {
    startHub();
    const std::int64_t startMs = GameHelper::CurrentTimeMilisReal();
    const std::int32_t L = static_cast<std::int32_t>(localMinute());
    const std::int32_t T = 28000000;  // the online clock need not agree with the device
    // The interval ends at T + 120. The online minute is estimated as timeOnline plus the local
    // minutes passed since timeWhenGetOnline, so a reading at T + 30 leaves 90 minutes.
    PlayerPrefs::SetInt("ads_remove_inval", 120);
    PlayerPrefs::SetInt("ads_remove_inval_tbegin", T);
    scene.sdk->timeOnline = T + 30;
    scene.sdk->timeWhenGetOnline = L;

    // After 89 minutes the estimate is T + 119 and the interval runs; after 90 it is T + 120,
    // which is the end. At 0 or -3 the answer is false, because the local clock must have moved at
    // least one minute past the reading.
    const std::pair<int, bool> cases[] = {{-3, false}, {0, false}, {1, true}, {45, true},
                                          {89, true},  {90, false}, {500, false}};
    for (auto [minutes, running] : cases) {
        SCOPED_TRACE(minutes);
        // Set from the fixed start instant rather than advanced, so the rows do not add up and one
        // can lie before the reading.
        Clock::setUtcMillis(startMs + minutes * kMinute);
        EXPECT_EQ(hub->isRemoveAdsInterval(), running);
    }
}

TEST_F(AdsHelperRemoveAdsTest, IntervalNeedsALengthAReadingAndTheSwitch) {
    struct Case {
        const char* name;
        std::int32_t length, begin, online;
        int status;
        bool running;  // one local minute after the reading
    };
    const std::int32_t T = 28000000;
    // The start is no lower bound: a reading at T - 10 gives an estimate of T - 9, before the end,
    // and counts as running. In the first 32-bit row the end is 60 above the maximum and the
    // estimate 29 below it; a sum wrapped to 32 bits would turn negative and look long past.
    const Case cases[] = {
        {"running", 120, T, T + 30, 1, true},
        {"no interval", 0, T, T + 30, 1, false},
        {"negative length", -120, T, T + 30, 1, false},
        {"no reading (-1)", 120, T, -1, 1, false},
        {"switched off", 120, T, T + 30, 0, false},
        {"switch at 2", 120, T, T + 30, 2, false},
        {"read after the end", 120, T, T + 120, 1, false},
        {"read before the start", 120, T, T - 10, 1, true},
        // The end lies past the 32-bit range of the minutes: taken in 64 bits.
        {"end past 32 bits", 120, kInt32Max - 60, kInt32Max - 30, 1, true},
        {"end past 32 bits, long", kInt32Max, kInt32Max, kInt32Max - 1, 1, true},
    };
    startHub();
    const std::int32_t L = static_cast<std::int32_t>(localMinute());
    // Without this minute no local time would have passed since the reading, and the rows expected
    // to run would answer false.
    Clock::advanceWallClock(kMinute);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::SetInt("ads_remove_inval", c.length);
        PlayerPrefs::SetInt("ads_remove_inval_tbegin", c.begin);
        scene.sdk->timeOnline = c.online;
        scene.sdk->timeWhenGetOnline = L;
        // Of the values tried, 1 turns the interval on; 2 counts as off just like 0, so this is
        // not a plain zero test.
        hub->cfStatusRemoveAdsInterval = c.status;
        EXPECT_EQ(hub->isRemoveAdsInterval(), c.running);
    }
}

TEST_F(AdsHelperRemoveAdsTest, IntervalIsOffWithoutSDKManager) {
    startHub({.networks = {0}, .withSDKManager = false});
    // Length and start are both stored, so the false answer comes from the absent SDKManager,
    // which holds the reading.
    PlayerPrefs::SetInt("ads_remove_inval", 120);
    PlayerPrefs::SetInt("ads_remove_inval_tbegin", 28000000);
    EXPECT_FALSE(hub->isRemoveAdsInterval());
}

TEST_F(AdsHelperRemoveAdsTest, LocalClockFailureReachesTheCallerOfTheGates) {
    startHub();
    // From here the Java call behind the local clock throws. The hub does not turn that into a
    // false answer, so callers of these gates have to expect the exception.
    Java::failCall("davazi.plugin.util.TimeUtil", "getTimeLocal", "clock broken");
    EXPECT_THROW(hub->isNoAdsTime(), platform::java::JavaException);
    EXPECT_THROW(hub->setStartTimeNoAds(), platform::java::JavaException);
    EXPECT_FALSE(hub->isRemoveAdsInterval()) << "no interval stored: the clock is not read";
    PlayerPrefs::SetInt("ads_remove_inval", 120);
    PlayerPrefs::SetInt("ads_remove_inval_tbegin", 28000000);
    // With a length, a start and a reading in place the hub has to work out the estimate, and so
    // reaches the failing clock.
    scene.sdk->timeOnline = 28000030;
    scene.sdk->timeWhenGetOnline = 28948920;
    EXPECT_THROW(hub->isRemoveAdsInterval(), platform::java::JavaException);
}

// ---------------------------------------------------------------- the interval on the online clock

TEST_F(AdsHelperRemoveAdsTest, RemoveAdsWithTimeIntervalStartsTheIntervalAtTheOnlineMinute) {
    DateServer server;
    startHub({.networks = {0}}, &server);
    // The expected values rely on the device starting 30 minutes ahead of the server, which also
    // shows which of the two clocks each stored minute came from.
    ASSERT_EQ(localMinute(), kStartMinute);
    // Stays empty until the callback runs, which keeps "not answered yet" apart from "answered
    // false".
    std::optional<bool> answer;
    int lengthSeenByCallback = -1;
    hub->removeAdsWithTimeInterval(2, [&](bool ok) {
        answer = ok;
        lengthSeenByCallback = PlayerPrefs::GetInt("ads_remove_inval", 0);
    });
    // The answer arrives while the engine runs, not inside the call. The 20 seconds are an upper
    // limit for the wait.
    ASSERT_TRUE(Engine::runUntil([&] { return answer.has_value(); }, 20.0));

    EXPECT_TRUE(*answer);
    EXPECT_EQ(lengthSeenByCallback, 0) << "the caller hears the answer before the interval is stored";
    // The length is passed in hours and stored in minutes, so 2 becomes 120. The start is the
    // server's minute, not the device's.
    EXPECT_EQ(PlayerPrefs::GetInt("ads_remove_inval", 0), 120);
    EXPECT_EQ(PlayerPrefs::GetInt("ads_remove_inval_tbegin", 0), kServerMinute);
    EXPECT_EQ(scene.sdk->timeOnline, kServerMinute);
    EXPECT_EQ(scene.sdk->timeWhenGetOnline, kStartMinute);

    EXPECT_FALSE(hub->isRemoveAdsInterval()) << "within the minute of the reading";
    const std::int64_t readingMs = std::int64_t(kStartMinute) * kMinute;
    // The reading coincides with the start, so the whole 120 minutes are left: at 119 the estimate
    // is one short of the end, at 120 it has reached it.
    const std::pair<int, bool> cases[] = {{1, true}, {119, true}, {120, false}};
    for (auto [minutes, running] : cases) {
        SCOPED_TRACE(minutes);
        Clock::setUtcMillis(readingMs + minutes * kMinute);
        EXPECT_EQ(hub->isRemoveAdsInterval(), running);
    }
    // The gate works from the stored reading, so asking it repeatedly sends no further requests.
    EXPECT_EQ(server.hits.load(), 1);
}

TEST_F(AdsHelperRemoveAdsTest, RemoveAdsWithTimeIntervalFailingStoresNothing) {
    for (bool withManager : {true, false}) {
        SCOPED_TRACE(withManager ? "server error" : "no ApiManager");
        // Each round needs an empty store and a fresh clock, or keys from the round before could
        // spoil the HasKey checks.
        Engine::reset(settings());
        DateServer server;
        server.setFailWith([](int) { return 503; });
        // The old scene still refers to objects from before the reset, so it is replaced before
        // startHub builds again.
        scene = AdsHubScene{};
        startHub({.networks = {0}}, withManager ? &server : nullptr);
        std::optional<bool> answer;
        hub->removeAdsWithTimeInterval(2, [&](bool ok) { answer = ok; });
        hub->removeAdsWithTimeInterval(3, nullptr);  // no callback: nothing to tell
        ASSERT_TRUE(Engine::runUntil([&] { return answer.has_value(); }, 20.0));
        // The wait above ends with the first answer. This extra second lets the request without a
        // callback finish too before the store is checked.
        Engine::runFor(1.0);
        EXPECT_FALSE(*answer);
        EXPECT_FALSE(PlayerPrefs::HasKey("ads_remove_inval"));
        EXPECT_FALSE(PlayerPrefs::HasKey("ads_remove_inval_tbegin"));
        // -1 marks that no reading has been taken, and a failed request must leave it in place.
        EXPECT_EQ(scene.sdk->timeOnline, -1);
        EXPECT_EQ(scene.sdk->timeWhenGetOnline, -1);
    }
}

TEST_F(AdsHelperRemoveAdsTest, StartReadsTheOnlineClockOnlyWhenAnIntervalIsStored) {
    // The order matters: the checks after the loop use the hub and the reading left by the round
    // with a stored interval.
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "interval stored" : "no interval");
        Engine::reset(settings());
        DateServer server;
        if (stored) {
            PlayerPrefs::SetInt("ads_remove_inval", 120);
            PlayerPrefs::SetInt("ads_remove_inval_tbegin", kServerMinute - 100);
        }
        scene = AdsHubScene{};
        startHub({.networks = {0}}, &server);
        // Long enough for several retries at 60-second steps, so a count of 1 also shows that a
        // good reading is not repeated.
        Engine::runFor(300.0);
        EXPECT_EQ(server.hits.load(), stored ? 1 : 0);
        EXPECT_EQ(hub->countTryCheckRemoveInterval, stored ? 1 : 0);
        EXPECT_EQ(scene.sdk->timeOnline, stored ? kServerMinute : -1);
        EXPECT_EQ(scene.sdk->timeWhenGetOnline, stored ? kStartMinute : -1);
    }
    // Begun 100 minutes before the reading, 20 of its 120 minutes were left then;
    // 300 s of the local clock have run since.
    EXPECT_TRUE(hub->isRemoveAdsInterval());
    // At 5 minutes after the reading, 105 of the 120 have passed and the interval runs. At 20
    // minutes the estimate is exactly 120 past the start, and it is over.
    Clock::setUtcMillis(std::int64_t(kStartMinute + 20) * kMinute);
    EXPECT_FALSE(hub->isRemoveAdsInterval());
}

TEST_F(AdsHelperRemoveAdsTest, CheckRemoveAdsIntervalRetriesThreeTimesAMinuteApart) {
    for (bool withManager : {true, false}) {
        SCOPED_TRACE(withManager ? "server error" : "no ApiManager");
        Engine::reset(settings());
        DateServer server;
        server.setFailWith([](int) { return 500; });
        // A stored length is enough to make the hub read the clock at start; the start minute is
        // left out here.
        PlayerPrefs::SetInt("ads_remove_inval", 120);
        scene = AdsHubScene{};
        startHub({.networks = {0}}, withManager ? &server : nullptr);
        // The first attempt is made, and counted, during scene.start, before the engine has run
        // any further.
        EXPECT_EQ(hub->countTryCheckRemoveInterval, 1);
        // Request n goes out 60 s after the answer to request n - 1.
        double elapsed = 0;
        for (int n = 2; n <= 4; ++n) {
            SCOPED_TRACE(n);
            // Attempt 2 is due at 60 s: the count is checked at 59 s and again at 61 s. For
            // attempt 3 the next run is 120 - 1 - 61 = 58 s, which leads to 119 s.
            const double due = 60.0 * (n - 1);
            Engine::runFor(due - 1.0 - elapsed);
            EXPECT_EQ(hub->countTryCheckRemoveInterval, n - 1);
            Engine::runFor(2.0);
            EXPECT_EQ(hub->countTryCheckRemoveInterval, n);
            elapsed = due + 1.0;
        }
        // Ten more minutes leave ample room for a fifth attempt. The first attempt and three
        // retries are the limit, and no timer may stay pending.
        Engine::runFor(600.0);
        EXPECT_EQ(hub->countTryCheckRemoveInterval, 4);
        EXPECT_FALSE(hub->IsInvoking("checkRemoveAdsInterval"));
        // Without an ApiManager the attempts are still counted and spaced the same way, but
        // nothing is sent to the server.
        EXPECT_EQ(server.hits.load(), withManager ? 4 : 0);
        EXPECT_EQ(scene.sdk->timeOnline, -1);
        EXPECT_FALSE(hub->isRemoveAdsInterval());
    }
}

TEST_F(AdsHelperRemoveAdsTest, CheckRemoveAdsIntervalStopsAtTheFirstGoodReading) {
    DateServer server;
    // Requests 1 and 2 fail and the third succeeds, at 0, 60 and 120 s.
    server.setFailWith([](int n) { return n <= 2 ? 502 : 0; });
    PlayerPrefs::SetInt("ads_remove_inval", 120);
    PlayerPrefs::SetInt("ads_remove_inval_tbegin", kServerMinute);
    startHub({.networks = {0}}, &server);
    // A fourth attempt would fall due at 180 s, well within this run, so a count of 3 shows that
    // the good reading ended the retries.
    Engine::runFor(400.0);
    EXPECT_EQ(server.hits.load(), 3);
    EXPECT_EQ(hub->countTryCheckRemoveInterval, 3);
    // The server's date does not move, so the online minute is unchanged while the local minute
    // stored with it is two later.
    EXPECT_EQ(scene.sdk->timeOnline, kServerMinute);
    EXPECT_EQ(scene.sdk->timeWhenGetOnline, kStartMinute + 2) << "read 120 s after start";
}

TEST_F(AdsHelperRemoveAdsTest, AReadingThatOutlivesTheHubIsHarmless) {
    DateServer server;
    server.setFailWith([](int) { return 500; });
    PlayerPrefs::SetInt("ads_remove_inval", 120);
    startHub({.networks = {0}}, &server);
    // The first request went out during startHub, and its failure finds the hub destroyed. The
    // answer must neither touch the hub nor schedule a retry on it.
    GameObject::Destroy(&hub->gameObject());
    // Covers the times at which a living hub would have retried: 60, 120 and 180 s.
    Engine::runFor(200.0);
    EXPECT_EQ(server.hits.load(), 1) << "no retry for a hub that is gone";
}
