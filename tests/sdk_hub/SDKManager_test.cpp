// The start-up hub in a scene built like the app's: launch and install counters
// over relaunches on one data folder, the new-day rule on the local clock, the
// level migration, the start step's timed login event and log replay (standing
// still while the game is paused), the load-finished event, the level
// bookkeeping and the local notifications.
#include "sdk_hub/SDKManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/AdsProcessCB.h"
#include "foundation/GameHelper.h"
#include "foundation/GameRes.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/AdjustSim.h"
#include "host/sim/FirebaseSim.h"
#include "host/sim/JavaSim.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "sdk_hub/ApiManager.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/LogEventApi.h"
#include "sdk_hub/NotifyObject.h"
#include "sdk_hub/SplashLoadingCtr.h"
#include "support/LocalServer.h"

using davazi::sdk::SDKManager;
using Myapi::LevelPassStatus;
using platform::GameObject;
using platform::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

// 2025-01-15T10:00:00Z.
constexpr std::int64_t kStartUtc = 1736935200000;

// Keeps the order in which the events were logged, because the tests compare whole sequences.
// Searching backwards from position 0 can match at the start alone, which makes this a prefix
// test.
std::vector<std::string> eventsWithPrefix(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& n : host::sim::CustomAnalyticsLog::names())
        if (n.rfind(prefix, 0) == 0) out.push_back(n);
    return out;
}

// Counts within the current launch: after a relaunch the earlier events are gone, so a second
// launch on the same day gives 0 and not 1.
int retentionEvents() {
    const auto names = host::sim::Adjust::eventNames();
    return int(std::count(names.begin(), names.end(), "Retention"));
}

// The string arguments of every recorded call of a Java method.
std::vector<std::vector<std::string>> stringArgsOf(const std::string& method) {
    std::vector<std::vector<std::string>> out;
    for (const auto& c : host::sim::Java::callsTo(method)) {
        // Arguments of other types are skipped, so a position in this list is not the position in
        // the Java call. A call without strings still adds an empty list, which keeps the number
        // of entries equal to the number of calls.
        std::vector<std::string> args;
        for (const auto& a : c.args)
            if (auto* s = std::get_if<std::string>(&a)) args.push_back(*s);
        out.push_back(args);
    }
    return out;
}

// The boolean last argument of the latest call of a Java method.
std::optional<bool> lastBoolArg(const std::string& method) {
    // A missing call, a call without arguments and a last argument of another type all give no
    // value, so comparing with true or false also fails when the call was not made.
    const auto calls = host::sim::Java::callsTo(method);
    if (calls.empty() || calls.back().args.empty()) return std::nullopt;
    if (auto* b = std::get_if<bool>(&calls.back().args.back())) return *b;
    return std::nullopt;
}

// A log server that records each event name and answers as told.
class LogServer {
public:
    // The handler runs on the server's own threads, hence the lock around both members. A post to
    // /api/login is recorded as "login" before it is answered, so refused events are seen as well.
    LogServer() {
        srv.server().Post(R"(/api/(\w+))", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard<std::mutex> lk(mu);
            events.push_back(q.matches[1]);
            r.set_content(accept ? R"({"status":1})" : R"({"status":0})", "application/json");
        });
        srv.start();
    }
    // The handler uses the members below, which go before `srv` would: the
    // server and its handler threads end first.
    ~LogServer() { srv.stop(); }
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> lk(mu);
        return events;
    }
    // The event name is appended to this address, so the login goes to /api/login.
    std::string base() const { return srv.url("/api"); }
    void setAccept(bool a) {
        std::lock_guard<std::mutex> lk(mu);
        accept = a;
    }

private:
    testsupport::LocalServer srv;
    std::mutex mu;
    std::vector<std::string> events;
    // Refusing is the starting state, so a posted event stays in the retry queue.
    bool accept = false;
};

// Each launch is a fresh process on the same data folder.
class SDKManagerTest : public testsupport::DataFolderTest {
protected:
    // Evaluated anew at each launch, so a test can change startUtc or offsetMinutes between two
    // launches and the next process starts with the new clock.
    host::Settings settings() override {
        host::Settings s = DataFolderTest::settings();
        s.startUtcMillis = startUtc;
        s.utcOffsetMinutes = offsetMinutes;
        s.assetsDir = assets.string();
        return s;
    }
    void SetUp() override {
        // settings() names this folder, so it is made before the base class sets up.
        fs::create_directories(assets);
        DataFolderTest::SetUp();
    }
    void TearDown() override {
        DataFolderTest::TearDown();
        // With an error code the removal reports failure without throwing, so a leftover file does
        // not break the end of a test.
        std::error_code ec;
        fs::remove_all(assets, ec);
    }

    // The app's service objects in scene order; nothing runs before the first frame.
    SDKManager* build(int flagShowSplashLoading = 1) {
        GameObject::Create(davazi::sdk::AdsProcessCB::kObjectName)->AddComponent<davazi::sdk::AdsProcessCB>();
        GameObject::Create(platform::MainThreadDispatcher::kObjectName)
            ->AddComponent<platform::MainThreadDispatcher>();
        auto* sdk = GameObject::Create("SDKManager")->AddComponent<SDKManager>();
        // Set before the first frame, because the hub chooses its splash behaviour when it starts.
        sdk->flagShowSplashLoading = flagShowSplashLoading;
        GameObject::Create("FIRhelper")->AddComponent<davazi::sdk::FIRhelper>();
        GameObject::Create("GameHelper")->AddComponent<davazi::sdk::GameHelper>();
        GameObject::Create("AdsHelper")->AddComponent<davazi::sdk::AdsHelper>();
        GameObject::Create("ApiManager")->AddComponent<Myapi::ApiManager>();
        return sdk;
    }
    // A new process on the same store, its first frame run.
    SDKManager* launch(int flagShowSplashLoading = 1) {
        // The order matters. The reset opens the new process on the stored data, beforeLaunch then
        // writes settings and adds handlers to that process, and the hub is built last so that it
        // finds both.
        host::Engine::reset(settings());
        if (beforeLaunch) beforeLaunch();
        SDKManager* sdk = build(flagShowSplashLoading);
        host::Engine::step();
        return sdk;
    }
    void writeAsset(const std::string& rel, const std::string& text) {
        fs::create_directories((assets / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the next launch reads it.
        std::ofstream(assets / rel) << text;
    }

    std::int64_t startUtc = kStartUtc;
    std::int32_t offsetMinutes = 0;
    // dir belongs to the base class, which is constructed first, so it can be used here.
    fs::path assets = dir / "assets";
    // Stays set after a launch and runs again for each later launch of the same test, unless it is
    // replaced.
    std::function<void()> beforeLaunch;
};

// ---------------------------------------------------------------- creation

TEST_F(SDKManagerTest, LaunchCountInstallVersionAndRetentionOverTwoLaunches) {
    SDKManager* sdk = launch();
    ASSERT_EQ(SDKManager::Instance, sdk);
    EXPECT_EQ(sdk->counSessionGame, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_gl_count_play"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_ver_app_ins"), 6);
    EXPECT_TRUE(sdk->flagNewDay);
    EXPECT_EQ(retentionEvents(), 1);
    EXPECT_TRUE(host::LogCapture::contains("mysdk: ver app install=6"));

    // Same day; the stored install version is never rewritten after the first launch.
    PlayerPrefs::SetInt("mem_ver_app_ins", 5);
    PlayerPrefs::SetInt("mem_mediatype", 3);
    PlayerPrefs::SetString("mem_mediacampain", "camp-9");
    PlayerPrefs::SetInt("mem_tot_tim_gpla", 321);
    host::Engine::step();  // flushed to the folder
    sdk = launch();
    EXPECT_EQ(sdk->counSessionGame, 2);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_gl_count_play"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_ver_app_ins"), 5);
    EXPECT_TRUE(host::LogCapture::contains("mysdk: ver app install=5"));
    // The date stored by the first launch is still today's, so this launch is no new day and sends
    // no Retention event.
    EXPECT_FALSE(sdk->flagNewDay);
    EXPECT_EQ(retentionEvents(), 0);
    EXPECT_EQ(int(sdk->mediaType), 3);
    EXPECT_EQ(sdk->mediaCampain, "camp-9");
    EXPECT_EQ(sdk->totalTimePlayGame, 321);
    EXPECT_EQ(sdk->timeOnline, -1);
    EXPECT_EQ(sdk->timeWhenGetOnline, -1);
}

TEST_F(SDKManagerTest, LaunchCountStopsAtTheLargestInt) {
    // One more would overflow a signed 32-bit integer, so the counter has to stay where it is.
    beforeLaunch = [] { PlayerPrefs::SetInt("mem_gl_count_play", std::numeric_limits<std::int32_t>::max()); };
    SDKManager* sdk = launch();
    EXPECT_EQ(sdk->counSessionGame, std::numeric_limits<std::int32_t>::max());
}

TEST_F(SDKManagerTest, ADuplicateRemovesItselfAndTheFirstStays) {
    SDKManager* first = launch();
    // No frame is run after this line, so the second hub must remove itself while it is being
    // added. The launch count below stays at 1, which shows that it stops before counting.
    auto* second = GameObject::Create("SDKManager2")->AddComponent<SDKManager>();
    EXPECT_EQ(SDKManager::Instance, first);
    EXPECT_TRUE(second->isDestroyed());
    EXPECT_EQ(PlayerPrefs::GetInt("mem_gl_count_play"), 1);
}

TEST_F(SDKManagerTest, OldLevelCounterIsMigrated) {
    // The old counter sits under a single key. After the launch its 14 must be readable as the
    // level of type Normal.
    beforeLaunch = [] { PlayerPrefs::SetInt("game_res_level", 14); };
    launch();
    EXPECT_EQ(davazi::sdk::GameRes::GetLevel(davazi::sdk::Level_type::Normal), 14);
}

// ---------------------------------------------------------------- new day

// Midnight on the device's local clock (UTC+7) while the UTC date stays the same,
// then the clock set back a day.
TEST_F(SDKManagerTest, NewDayFollowsTheLocalDate) {
    // 420 minutes is UTC+7, which places local midnight at 17:00 UTC, well inside the same UTC
    // day.
    offsetMinutes = 420;
    startUtc = kStartUtc + (6 * 60 + 58) * 60000LL;  // 16:58Z = 23:58 local, 15 Jan
    EXPECT_TRUE(launch()->flagNewDay);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_day_4new"), 15);

    startUtc += 60000;  // 23:59 local
    EXPECT_FALSE(launch()->flagNewDay);

    startUtc += 60000;  // 00:00 local, 16 Jan; still 15 Jan in UTC
    // The UTC date is 15 January in all three launches so far, so a test on UTC would miss this
    // change of day.
    EXPECT_TRUE(launch()->flagNewDay);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_day_4new"), 16);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_month_4new"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_year_4new"), 2025);

    startUtc -= 86400000;  // set back a day: not new, the stored date stays
    EXPECT_FALSE(launch()->flagNewDay);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_day_4new"), 16);
}

// The cases are chosen to defeat comparing parts on their own. 2024-12-31 has a larger month and
// day than 2025-01-15 and is still earlier, so it counts as new; 2025-02-01 has a smaller day but
// is later, so it does not. The three -1 values stand for a date that was not stored yet.
TEST_F(SDKManagerTest, NewDayComparesYearThenMonthThenDay) {
    struct Case {
        int y, m, d;
        bool newDay;
    };
    // Today is 2025-01-15.
    for (const Case& c : {Case{-1, -1, -1, true}, Case{2024, 12, 31, true}, Case{2025, 1, 14, true},
                          Case{2024, 2, 20, true}, Case{2025, 1, 15, false}, Case{2025, 1, 16, false},
                          Case{2025, 2, 1, false}, Case{2026, 1, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        SDKManager* sdk = launch();
        // The launch has just stored today's date, so the case's date is written over it and the
        // test is then called by hand.
        PlayerPrefs::SetInt("mem_year_4new", c.y);
        PlayerPrefs::SetInt("mem_month_4new", c.m);
        PlayerPrefs::SetInt("mem_day_4new", c.d);
        EXPECT_EQ(sdk->isNewDay(), c.newDay);
        // The stored date moves just when the day is new. A later date, as left by a clock that
        // was set back, is kept as it is.
        EXPECT_EQ(PlayerPrefs::GetInt("mem_day_4new"), c.newDay ? 15 : c.d);
        EXPECT_EQ(PlayerPrefs::GetInt("mem_year_4new"), c.newDay ? 2025 : c.y);
    }
}

// A clock step mid-run changes nothing until the next test.
TEST_F(SDKManagerTest, NewDayIsTestedOnceAtCreation) {
    SDKManager* sdk = launch();
    ASSERT_TRUE(sdk->flagNewDay);
    host::Clock::advanceWallClock(86400000);
    host::Engine::runFor(1.0);
    EXPECT_TRUE(sdk->flagNewDay);
    // The wall clock already shows the 16th, yet the store keeps 15 because no further test of the
    // date has run.
    EXPECT_EQ(PlayerPrefs::GetInt("mem_day_4new"), 15);
}

// ---------------------------------------------------------------- start step

// The login event 2.05 s after start and the replay of the stored log 5 s after
// that, on the game clock: a paused game holds both back.
TEST_F(SDKManagerTest, LoginAndLogReplayRunOnTheGameClock) {
    LogServer server;  // refuses: the login lands in the retry queue
    beforeLaunch = [&] { PlayerPrefs::SetString("mem_url_log", server.base()); };
    launch();
    auto& api = Myapi::LogEventApi::Instance();

    host::Engine::runFor(1.0);
    // A time scale of 0 stops the game clock at about 1 s. The 10 s that follow would carry a
    // timer on real time past both 2.05 and 7.05, so an empty server afterwards proves that the
    // game clock is used.
    platform::Time::setTimeScale(0);
    host::Engine::runFor(10.0);  // paused: nothing moves
    platform::Time::setTimeScale(1);
    // Stops just short of 2.05 s, so that the two checks below still come before the event is due.
    host::Engine::runUntil([] { return platform::Time::time() >= 2.0; }, 5);
    EXPECT_TRUE(server.seen().empty());
    EXPECT_TRUE(api.listQueueLog.empty());

    // Queued when posted; refused once its answer came.
    ASSERT_TRUE(testsupport::waitFor([&] { return !api.listQueueLog.empty() && !api.listQueueLog[0].sending; }, 4.5));
    EXPECT_GE(platform::Time::time(), 2.05);
    EXPECT_EQ(server.seen(), std::vector<std::string>{"login"});
    ASSERT_EQ(api.listQueueLog.size(), 1u);
    EXPECT_NE(api.listQueueLog[0].url.find("/login?"), std::string::npos);
    // The first post does not count as a retry, so the number is still 0 after its refusal.
    EXPECT_EQ(api.listQueueLog[0].tryCount, 0);

    // The replay: the head of the queue is tried again at 7.05 s.
    ASSERT_TRUE(host::Engine::runUntil([] { return platform::Time::time() >= 7.0; }, 10));
    // The replay is due 5 s after the login, at 2.05 + 5 = 7.05 s, so nothing has been retried at
    // 7.0 s.
    EXPECT_EQ(api.listQueueLog[0].tryCount, 0);
    // The second pause is placed just before the replay is due; 3 s of real time must not set it
    // off.
    platform::Time::setTimeScale(0);
    host::Engine::runFor(3.0);
    EXPECT_EQ(api.listQueueLog[0].tryCount, 0);
    platform::Time::setTimeScale(1);
    // Allows 0.1 s from about 7.0 s, enough for a timer that kept its remaining time and too short
    // for one that began again after the pause.
    ASSERT_TRUE(host::Engine::runUntil([&] { return api.listQueueLog[0].tryCount == 1; }, 0.1));
    EXPECT_GE(platform::Time::time(), 7.05);
    EXPECT_LT(platform::Time::time(), 7.1);
    // The retry is counted when it is sent, but the request reaches the server on another thread,
    // so its arrival has to be waited for.
    ASSERT_TRUE(testsupport::waitFor([&] { return server.seen().size() == 2; }, 4.5));
    EXPECT_EQ(server.seen()[1], "login");
}

TEST_F(SDKManagerTest, WithoutSplashBarTheLoadFinishedEventIsRaisedAtStartOnce) {
    int raised = 0;
    beforeLaunch = [&] { SDKManager::CBFinishloadDing.subscribe([&] { ++raised; }); };
    SDKManager* sdk = launch(0);
    // The first frame of the launch is enough, since without a splash there is nothing to wait
    // for.
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(lastBoolArg("setAllowShowOpen"), std::optional<bool>(true));

    // A second end of the splash does the rest of its work but raises nothing.
    host::sim::Java::clearCalls();
    SDKManager::isAllowShowFirstOpen = false;
    sdk->onSplashFinishLoding(true);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(host::sim::Java::callsTo("setAllowShowOpen").size(), 1u);
    EXPECT_EQ(SDKManager::isAllowShowFirstOpen, false) << "the hub's open-ad setting is not 2";
    // The same call is made again with the setting at 2. Now the flag goes on, which shows that
    // the setting decides and not the number of times the splash has ended.
    davazi::sdk::AdsHelper::Instance->currConfig.OpenAdIsShowFirstOpen = 2;
    sdk->onSplashFinishLoding(true);
    EXPECT_TRUE(SDKManager::isAllowShowFirstOpen);
    EXPECT_EQ(raised, 1);
}

// The splash bar is made under CanvasLoading and runs "time_splash_scr" seconds
// of game time; its end raises the load-finished event once.
TEST_F(SDKManagerTest, SplashBarRunsTheStoredTimeThenRaisesTheEventOnce) {
    int raised = 0;
    GameObject* canvas = nullptr;
    // Called by hand in this test and not through launch(), because the prefab has to be
    // registered after the reset and the canvas given to the hub before its first frame.
    beforeLaunch = [&] {
        PlayerPrefs::SetInt("time_splash_scr", 3);
        SDKManager::CBFinishloadDing.subscribe([&] { ++raised; });
        canvas = GameObject::Create("CanvasLoading");
    };
    host::Engine::reset(settings());
    // Stands in for the real popup: it creates the object under the parent it is given and adds
    // the controller that runs the bar.
    platform::Resources::RegisterPrefab("Popup/PopupSplashLoading", [](GameObject* parent) {
        GameObject* o = GameObject::Create("PopupSplashLoading", parent);
        o->AddComponent<davazi::sdk::SplashLoadingCtr>();
        return o;
    });
    beforeLaunch();
    SDKManager* sdk = build(1);
    sdk->CanvasLoading = canvas->handle();
    host::Engine::step();
    ASSERT_TRUE(sdk->splashLoadingCtr);
    EXPECT_EQ(&sdk->splashLoadingCtr->gameObject(), canvas->findChild("PopupSplashLoading"));

    // Just short of the stored 3 s, where the bar still runs and the plugin's open ad is still
    // held back. The 0.2 s below carry the clock past the end.
    host::Engine::runUntil([] { return platform::Time::time() >= 2.9; }, 5);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(lastBoolArg("setAllowShowOpen"), std::optional<bool>(false));
    host::Engine::runFor(0.2);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(lastBoolArg("setAllowShowOpen"), std::optional<bool>(true));
    host::Engine::runFor(5.0);
    EXPECT_EQ(raised, 1);
    // The handle becomes empty once the bar is gone, so the hub keeps no pointer to a destroyed
    // object.
    EXPECT_FALSE(sdk->splashLoadingCtr);
}

TEST_F(SDKManagerTest, AnEndWithoutHandlersLeavesTheEventForALaterEnd) {
    // In this mode the splash ends within launch(), when nobody has subscribed yet. That end does
    // not use up the event: the first call below delivers it and the second stays silent.
    SDKManager* sdk = launch(0);
    int raised = 0;
    SDKManager::CBFinishloadDing.subscribe([&] { ++raised; });
    sdk->onSplashFinishLoding(false);
    sdk->onSplashFinishLoding(false);
    EXPECT_EQ(raised, 1);
}

TEST_F(SDKManagerTest, SplashModesHoldThePluginsOpenAdBack) {
    // Just the first frame is run for each mode, so the checks show the state before any splash
    // has ended.
    for (int flag : {1, 2}) {
        SCOPED_TRACE(flag);
        int raised = 0;
        beforeLaunch = [&] { SDKManager::CBFinishloadDing.subscribe([&] { ++raised; }); };
        launch(flag);
        EXPECT_EQ(raised, 0);
        EXPECT_EQ(lastBoolArg("setAllowShowOpen"), std::optional<bool>(false));
        if (flag == 2) {
            EXPECT_FALSE(SDKManager::isAllowShowFirstOpen);
        }
    }
    EXPECT_TRUE(host::LogCapture::contains("mysdk: sdkmanager let call when finish loading onSplashFinishLoading"));
}

TEST_F(SDKManagerTest, ConsentFormIsAskedOncePerRun) {
    launch();
    // The launch has already run a frame, and a further second gives a repeated request time to
    // show up.
    host::Engine::runFor(1.0);
    EXPECT_EQ(host::sim::Java::callsTo("ShowconsentCMP").size(), 1u);
}

// ---------------------------------------------------------------- levels

TEST_F(SDKManagerTest, LevelEventsNameTheModeLevelAndResult) {
    struct Case {
        LevelPassStatus state;
        std::string mode;
        int lv;
        std::vector<std::string> events;
    };
    // The level is padded to three digits: 7 gives 007, 1234 stays whole and -7 gives -007. An
    // empty mode leaves out its part of the name. The "again" results log the plain result first
    // and then their own event, and the unknown value 42 ends up as endother, just like End4Re.
    const std::vector<Case> cases{
        {LevelPassStatus::Win, "hard", 7, {"level_hard_007_win"}},
        {LevelPassStatus::WinAgain, "", 12, {"level_012_win", "level_012_winagain"}},
        {LevelPassStatus::Lose, "", 1234, {"level_1234_lose"}},
        {LevelPassStatus::LoseAgain, "x", 3, {"level_x_003_lose", "level_x_003_loseagain"}},
        {LevelPassStatus::Skip, "", 2, {"level_002_skip"}},
        {LevelPassStatus::End4Re, "", 5, {"level_005_endother"}},
        {LevelPassStatus(42), "", -7, {"level_-007_endother"}},
    };
    SDKManager* sdk = launch(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events[0]);
        // The end call takes no level or mode, so each case first opens a level for it to close.
        sdk->onPlayGame(c.lv, int(LevelPassStatus::Play), "menu", c.mode, 2);
        // Remembering the size separates the events of the end from those that the play call has
        // just logged.
        const auto before = host::sim::CustomAnalyticsLog::names().size();
        sdk->onEndGame(int(c.state), "battle");
        const auto names = host::sim::CustomAnalyticsLog::names();
        EXPECT_EQ(std::vector<std::string>(names.begin() + before, names.end()), c.events);
        EXPECT_EQ(sdk->statusCheckFollowPlay, 0);
        EXPECT_EQ(PlayerPrefs::GetInt("mem_status_play", -1), 0);
    }
}

TEST_F(SDKManagerTest, PlayEventsAndStoredLevel) {
    SDKManager* sdk = launch(0);
    sdk->onPlayGame(4, int(LevelPassStatus::PlayRe), "menu", "", 0);
    sdk->onEndGame(int(LevelPassStatus::Win), "w");
    sdk->onPlayGame(9, int(LevelPassStatus::PlayAgain), "menu", "hard", 2);
    // PlayRe and PlayAgain each log a plain play event and then their own, under the same level
    // and mode.
    EXPECT_EQ(eventsWithPrefix("level_"), (std::vector<std::string>{"level_004_play", "level_004_playre",
                                                                     "level_004_win", "level_hard_009_play",
                                                                     "level_hard_009_playagain"}));
    // The second level is still open at this point, so the store holds status 1 with its level,
    // mode and difficulty. The next start uses such values to close a level that was left open.
    EXPECT_EQ(PlayerPrefs::GetInt("mem_status_play"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_lv_play_4_log"), 9);
    EXPECT_EQ(PlayerPrefs::GetString("mem_mode_play_4_log"), "hard");
    EXPECT_EQ(PlayerPrefs::GetInt("mem_dif_play_4_log"), 2);

    // Out of order: reported and carried out.
    sdk->onPlayGame(10, int(LevelPassStatus::Play), "menu", "", 0);
    EXPECT_TRUE(host::LogCapture::contains("mysdk: Follow Play game is wrong, let double check end game!!!!!!!!!!!!"));
    sdk->onEndGame(int(LevelPassStatus::Win), "w");
    sdk->onEndGame(int(LevelPassStatus::Win), "w");
    EXPECT_TRUE(host::LogCapture::contains("mysdk: Follow Play game is wrong, let double check play game!!!!!!!!!!!!"));
    EXPECT_EQ(eventsWithPrefix("level_010_win").size(), 2u);
}

// Play time counts unscaled frame time while the game runs, in whole seconds.
TEST_F(SDKManagerTest, PlayTimeCountsOnlyWhileTheGameRuns) {
    SDKManager* sdk = launch(0);
    sdk->onPlayGame(1, int(LevelPassStatus::Play), "menu", "", 0);
    host::Engine::runFor(6.5);
    platform::Time::setTimeScale(0);
    host::Engine::runFor(20.0);
    platform::Time::setTimeScale(0.5f);
    host::Engine::runFor(6.0);  // unscaled seconds count
    sdk->onEndGame(int(LevelPassStatus::Win), "w");
    // 6.5 s at normal speed and 6 s at half speed make 12.5, cut to 12; the 20 paused seconds add
    // nothing. Counting scaled time would give 6.5 + 3 = 9.5 and so 9.
    EXPECT_EQ(sdk->totalTimePlayGame, 12);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_tot_tim_gpla"), 12);
}

// A level still open when the app stopped is closed at the next start.
TEST_F(SDKManagerTest, ALevelLeftOpenIsClosedAtTheNextStart) {
    beforeLaunch = [] {
        PlayerPrefs::SetInt("mem_status_play", 1);
        PlayerPrefs::SetInt("mem_lv_play_4_log", 8);
        PlayerPrefs::SetString("mem_mode_play_4_log", "hard");
    };
    SDKManager* sdk = launch();
    // How the level ended is not known after a restart, so it is closed with the endother result,
    // using the stored level and mode.
    EXPECT_EQ(eventsWithPrefix("level_"), std::vector<std::string>{"level_hard_008_endother"});
    EXPECT_EQ(sdk->statusCheckFollowPlay, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_status_play"), 0);
}

// ---------------------------------------------------------------- notifications

TEST_F(SDKManagerTest, NotificationsAreHandedOverOncePerVersion) {
    writeAsset("LocalNotify/Android/dataNotify.json",
               R"({"ver":3,"data":[{"id":1,"hour":8,"minus":5,"repeat":1,"titleNoti":"Hi","msgNoti":"Play"},)"
               R"({"id":2,"hour":20,"minus":0,"repeat":0,"titleNoti":"Back","msgNoti":"Now"}]})");
    launch();
    // The notifications are handed over 10 s after start, so 9.9 s must show nothing and 0.2 s
    // more must show everything.
    host::Engine::runFor(9.9);
    EXPECT_TRUE(host::sim::Java::callsTo("setupEnviromentNotify").empty());
    host::Engine::runFor(0.2);
    ASSERT_EQ(stringArgsOf("setupEnviromentNotify").size(), 1u);
    EXPECT_EQ(stringArgsOf("setupEnviromentNotify")[0].back(), "app_icon");
    ASSERT_EQ(stringArgsOf("setupPushNotify").size(), 1u);
    // Just the data array is passed on, without the version around it.
    EXPECT_EQ(stringArgsOf("setupPushNotify")[0].back(),
              R"([{"id":1,"hour":8,"minus":5,"repeat":1,"titleNoti":"Hi","msgNoti":"Play"},)"
              R"({"id":2,"hour":20,"minus":0,"repeat":0,"titleNoti":"Back","msgNoti":"Now"}])");
    EXPECT_EQ(PlayerPrefs::GetInt("mem_ver_data_noti"), 3);
    // One more frame writes the store to the folder. Without it the next launch would not find
    // version 3 and would hand the notifications over again.
    host::Engine::step();

    launch();
    host::Engine::runFor(10.1);
    // The environment is set up in each launch; it is the notifications that depend on the
    // version.
    EXPECT_EQ(host::sim::Java::callsTo("setupEnviromentNotify").size(), 1u);
    EXPECT_TRUE(host::sim::Java::callsTo("setupPushNotify").empty());

    // A new version with no entries has nothing to push, but its number is stored all the same.
    writeAsset("LocalNotify/Android/dataNotify.json", R"({"ver":4,"data":[]})");
    launch();
    host::Engine::runFor(10.1);
    EXPECT_TRUE(host::sim::Java::callsTo("setupPushNotify").empty());
    EXPECT_EQ(PlayerPrefs::GetInt("mem_ver_data_noti"), 4);
}

TEST_F(SDKManagerTest, UnreadableNotificationDataSchedulesNothing) {
    // Each text fails in its own way: broken JSON, a version that is text, an array at the top,
    // data that is not an array, an id too large for 64 bits, and a version too large for 32 bits.
    // The last one is 2^32 + 3 and would pass for version 3 if its upper bits were dropped.
    for (const char* text : {"{not json", R"({"ver":"x"})", R"([1,2])", R"({"ver":5,"data":{"id":1}})",
                             R"({"ver":5,"data":[{"id":8000000000000000000000}]})", R"({"ver":4294967299})"}) {
        SCOPED_TRACE(text);
        writeAsset("LocalNotify/Android/dataNotify.json", text);
        launch();
        host::Engine::runFor(10.1);
        EXPECT_EQ(host::sim::Java::callsTo("setupEnviromentNotify").size(), 1u);
        EXPECT_TRUE(host::sim::Java::callsTo("setupPushNotify").empty());
        // The version stays unstored after a failure, so a readable file in a later launch still
        // counts as new.
        EXPECT_EQ(PlayerPrefs::GetInt("mem_ver_data_noti", 0), 0);
    }
}

TEST(NotifyObjectTest, TextFormsAndGroups) {
    auto n = davazi::sdk::NotifyObject::fromText(R"({"ver":2,"data":[{"hour":7,"minus":3,"titleNoti":"a"},)"
                                                 R"({"id":9,"hour":7,"minus":3},{"hour":21,"minus":45}]})");
    ASSERT_TRUE(n);
    // Members missing from the input are written out as 0 or as an empty text, so each entry has
    // the same six members in the same order.
    EXPECT_EQ(n->data2String(), R"([{"id":0,"hour":7,"minus":3,"repeat":0,"titleNoti":"a","msgNoti":""},)"
                                R"({"id":9,"hour":7,"minus":3,"repeat":0,"titleNoti":"","msgNoti":""},)"
                                R"({"id":0,"hour":21,"minus":45,"repeat":0,"titleNoti":"","msgNoti":""}])");
    const auto groups = n->getGroupNoti();
    // Groups are keyed by time with both parts padded to two digits, so hour 7 and minute 3 give
    // "07:03". Two of the three entries share that time, which leaves two groups.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.at("07:03").titleNoti, "a");  // the first at that time
    EXPECT_TRUE(groups.count("21:45"));
    // Without data the result is an empty text and not "[]".
    EXPECT_EQ(davazi::sdk::NotifyObject{}.data2String(), "");
}

}  // namespace
