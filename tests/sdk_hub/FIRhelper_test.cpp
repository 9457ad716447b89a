// The analytics helper: the pending queue and readiness, custom analytics, the
// promotion-click pruning, the messaging token and the region block.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "foundation/GameHelperAndroid.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/FirebaseSim.h"
#include "host/sim/JavaSim.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/FIRhelper.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::FIRhelper;
using davazi::sdk::GameHelper;
using host::Engine;
using host::LogCapture;
using host::sim::CustomAnalyticsLog;
using host::sim::Firebase;
using platform::GameObject;
using platform::ObjectDictionary;
using platform::PlayerPrefs;
using platform::firebase::DependencyStatus;

// Drives FIRhelper in a simulated scene and checks what reaches Firebase, the custom analytics
// log, PlayerPrefs and the captured log. Most cases build the scene, step a frame so that the
// helper starts, then act before or after statusInitFir turns 1. Stored preferences and scripted
// services have to be set before buildScene(), since the helper reads them at its start. The two
// table-driven cases reset the engine for each row, so no row sees the preferences or scene of the
// one before.
class FIRhelperTest : public EngineTest {
protected:
    // The dispatcher is created with the helper because readiness is delivered through it on the
    // main thread. Passing false leaves out the GameHelper, which the region check depends on.
    FIRhelper* buildScene(bool withGameHelper = true) {
        GameObject::Create(platform::MainThreadDispatcher::kObjectName)
            ->AddComponent<platform::MainThreadDispatcher>();
        FIRhelper* fir = GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
        if (withGameHelper) GameObject::Create("GameHelper")->AddComponent<GameHelper>();
        return fir;
    }
    // Gives the first parameter of that name as text. std::get throws if the value is not held as
    // a string, so comparing with "3" also proves that the integer was converted before sending.
    static std::string param(const host::sim::LoggedEvent& e, const std::string& name) {
        for (const auto& p : e.params)
            if (p.name == name) return std::get<std::string>(p.value);
        return "<missing>";
    }
};

TEST_F(FIRhelperTest, EventsBeforeReadinessAreSentAfterTheLoginEventInOrder) {
    FIRhelper* fir = buildScene();
    Engine::step();
    ASSERT_EQ(fir->statusInitFir, 0);

    auto dict = std::make_shared<ObjectDictionary>(ObjectDictionary{{"level", std::int32_t(3)}});
    FIRhelper::logEvent("first");
    FIRhelper::logEvent("second", dict);
    FIRhelper::logEvent("third", std::make_shared<ObjectDictionary>());
    // The queue keeps the caller's dictionary: a later change shows in what is sent.
    dict->set("win", true);

    // Firebase gets nothing before readiness, whereas custom analytics below has each event at
    // once, after the "Login" sent at creation.
    EXPECT_TRUE(Firebase::eventNames().empty());
    EXPECT_TRUE(LogCapture::contains("mysdk: fir memlog=first"));
    EXPECT_TRUE(LogCapture::contains("mysdk: fir memlog=second"));
    const auto custom = CustomAnalyticsLog::names();
    EXPECT_EQ(custom, (std::vector<std::string>{"Login", "first", "second", "third"}));

    ASSERT_TRUE(Engine::runUntil([&] { return fir->statusInitFir == 1; }, 5.0));
    EXPECT_TRUE(LogCapture::contains("mysdk: firHelper InitializeFirebase"));
    EXPECT_TRUE(FIRhelper::listWaitLog.empty());
    EXPECT_EQ(FIRhelper::dependencyStatus.load(), DependencyStatus::Available);
    EXPECT_TRUE(Firebase::tokenRegistrationEnabled());

    FIRhelper::logEvent("after");
    const auto events = Firebase::events();
    // Five events: the helper's own login, the three queued ones, and "after", which was sent
    // directly.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].name, "login");
    EXPECT_EQ(events[1].name, "first");
    EXPECT_TRUE(events[1].params.empty());
    EXPECT_EQ(events[2].name, "second");
    // Two parameters although the dictionary held only "level" when it was queued; "win" was added
    // later to the same shared object.
    ASSERT_EQ(events[2].params.size(), 2u);
    EXPECT_EQ(events[2].params[0].name, "level");
    EXPECT_EQ(param(events[2], "level"), "3");
    EXPECT_EQ(param(events[2], "win"), "True");
    EXPECT_EQ(events[3].name, "third");
    EXPECT_TRUE(events[3].params.empty());
    EXPECT_EQ(events[4].name, "after");
    EXPECT_EQ(CustomAnalyticsLog::names().back(), "after");
    // The memlog line marks an event that was queued, so its absence shows that "after" skipped
    // the queue.
    EXPECT_FALSE(LogCapture::contains("mysdk: fir memlog=after"));
}

TEST_F(FIRhelperTest, CreationSendsLoginCustomEventAndDropsEarlierEvents) {
    buildScene();
    // Logged before the first frame. Custom analytics records it, but it never reaches Firebase,
    // because the helper's start discards what came earlier.
    FIRhelper::logEvent("too_early");
    Engine::runFor(2.0);
    FIRhelper::logEvent("later");

    const auto custom = CustomAnalyticsLog::events();
    ASSERT_GE(custom.size(), 3u);
    EXPECT_EQ(custom[0].name, "too_early");
    EXPECT_EQ(custom[1].name, "Login");
    ASSERT_TRUE(custom[1].withParams);
    const auto* login = custom[1].params.find("Login");
    ASSERT_NE(login, nullptr);
    // The value must be held as a 32-bit integer; std::get throws for another type.
    EXPECT_EQ(std::get<std::int32_t>(*login), 1);
    EXPECT_EQ(Firebase::eventNames(), (std::vector<std::string>{"login", "later"}));
}

TEST_F(FIRhelperTest, DependencyFailureKeepsEveryEventQueued) {
    Firebase::setDependencyStatus(DependencyStatus::UnavailableUpdaterequired, 100);
    FIRhelper* fir = buildScene();
    Engine::runFor(2.0);
    EXPECT_TRUE(LogCapture::contains(std::string("mysdk: Could not resolve all Firebase dependencies: ") +
                                     platform::firebase::toString(DependencyStatus::UnavailableUpdaterequired)));
    EXPECT_EQ(FIRhelper::dependencyStatus.load(), DependencyStatus::UnavailableUpdaterequired);
    FIRhelper::logEvent("a");
    FIRhelper::logEvent("b");
    FIRhelper::setUserProperty("tier", "gold");
    // Well past the 100 ms answer, so a late retry or a delayed flush of the queue would show up
    // here.
    Engine::runFor(5.0);
    EXPECT_EQ(fir->statusInitFir, 0);
    EXPECT_FALSE(LogCapture::contains("mysdk: firHelper InitializeFirebase"));
    EXPECT_TRUE(Firebase::eventNames().empty());
    EXPECT_TRUE(Firebase::userProperties().empty());
    // Two entries, for "a" and "b": the user property is dropped while the helper is not ready and
    // takes no place in this queue.
    EXPECT_EQ(FIRhelper::listWaitLog.size(), 2u);
    EXPECT_EQ(CustomAnalyticsLog::names().back(), "b");
}

TEST_F(FIRhelperTest, UserPropertiesOnlyOnceReady) {
    FIRhelper* fir = buildScene();
    Engine::step();
    // Set too early, so it is lost rather than sent later; only "gold" arrives below.
    FIRhelper::setUserProperty("tier", "silver");
    ASSERT_TRUE(Engine::runUntil([&] { return fir->statusInitFir == 1; }, 5.0));
    FIRhelper::setUserProperty("tier", "gold");
    EXPECT_EQ(Firebase::userProperties(),
              (std::vector<std::pair<std::string, std::string>>{{"tier", "gold"}}));
}

TEST_F(FIRhelperTest, PromotionClicksOlderThanADayArePrunedAtCreation) {
    const std::int64_t now = davazi::plugin::Android::GameHelperAndroid::CurrentTimeMilisReal();
    // 86400000 ms is one day. The 5 seconds on either side leave room for the time that passes
    // between this reading and the pruning.
    const std::string old = std::to_string(now - 86400000 - 5000);
    const std::string recent = std::to_string(now - 86400000 + 5000);
    struct Case {
        const char* name;
        // With nullopt the key is not set at all, which differs from an empty string.
        std::optional<std::string> stored;
        std::optional<std::string> expected;  // nullopt: key stays absent
    };
    // Items are "id,time" joined by semicolons. The text is rewritten only when some item is too
    // old, and the rewrite also loses items that are not such a pair: the fourth row drops com.a
    // for its age and junk for its missing comma, leaving com.b. With nothing too old, the third
    // row keeps junk, x,y,z and even the empty items as they were.
    const Case cases[] = {
        {"absent", std::nullopt, std::nullopt},
        {"old item and item without comma", "com.a," + old + ";com.b", ""},
        {"nothing too old keeps malformed items", "com.a," + recent + ";junk;x,y,z;;",
         "com.a," + recent + ";junk;x,y,z;;"},
        {"old dropped, malformed lost, recent kept", "com.a," + old + ";com.b," + recent + ";junk",
         "com.b," + recent},
        {"all recent", "com.a," + recent + ";com.b," + recent, "com.a," + recent + ";com.b," + recent},
        {"unreadable time is kept", "com.a,soon;com.b," + old, "com.a,soon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::reset(settings());
        // Stored before the scene is built, because the pruning happens as the helper starts.
        if (c.stored) PlayerPrefs::SetString("mem_game_promo_click", *c.stored);
        buildScene(false);
        Engine::step();
        if (c.expected) {
            // The fallback text tells a missing key from one emptied by the pruning, as in the
            // second row.
            EXPECT_EQ(PlayerPrefs::GetString("mem_game_promo_click", "<absent>"), *c.expected);
        } else {
            EXPECT_FALSE(PlayerPrefs::HasKey("mem_game_promo_click"));
        }
    }
}

TEST_F(FIRhelperTest, MessagingTokenIsStoredButNeverLogged) {
    PlayerPrefs::SetString("get_gcm_id", "stored-token");
    FIRhelper* fir = buildScene();
    Engine::step();
    EXPECT_EQ(fir->gcm_id, "stored-token");
    ASSERT_TRUE(Engine::runUntil([&] { return fir->statusInitFir == 1; }, 5.0));

    Firebase::sendToken("");
    Engine::runFrames(3);
    // The empty token still writes the log line, but it replaces neither the field nor the stored
    // token.
    EXPECT_EQ(LogCapture::count("mysdk: Token: "), 1u);
    EXPECT_EQ(fir->gcm_id, "stored-token");
    EXPECT_EQ(PlayerPrefs::GetString("get_gcm_id"), "stored-token");

    Firebase::sendToken("tok-9f8e7d6c5b4a");
    Firebase::sendMessage("sender-1", {{"k", "v"}});
    Engine::runFrames(3);
    EXPECT_EQ(fir->gcm_id, "tok-9f8e7d6c5b4a");
    EXPECT_EQ(PlayerPrefs::GetString("get_gcm_id"), "tok-9f8e7d6c5b4a");
    EXPECT_EQ(LogCapture::count("mysdk: Token: "), 2u);
    // The log line may say that a token arrived but must not contain its text.
    EXPECT_TRUE(LogCapture::matching("tok-9f8e7d6c5b4a").empty());

    // Gone from the scene: later tokens reach nothing.
    GameObject::Destroy(&fir->gameObject());
    Engine::step();
    Firebase::sendToken("tok-late");
    Engine::runFrames(3);
    EXPECT_EQ(PlayerPrefs::GetString("get_gcm_id"), "tok-9f8e7d6c5b4a");
}

TEST_F(FIRhelperTest, RegionBlockThirtySecondsAfterStart) {
    struct Case {
        const char* country;
        // True only for lower-case "cn"; the comparison is case-sensitive, so "CN" does not end
        // the app.
        bool ends;
    };
    for (const Case c : {Case{"cn", true}, Case{"CN", false}, Case{"vn", false}, Case{"", false}}) {
        SCOPED_TRACE(c.country);
        Engine::reset(settings());
        // A stored code is used as stored and not asked for again (empty would be asked).
        if (*c.country) PlayerPrefs::SetString("mem_countryCode", c.country);
        PlayerPrefs::SetString("key_ads_identify", "abcdef");
        host::sim::AndroidDefaults d;
        // An hour, against 30.5 simulated seconds, so the row with the empty country keeps an
        // unknown region throughout.
        d.answerDelayMs = 3600000;  // no answer within the test
        host::sim::installAndroid(d);
        auto* hub = GameObject::Create("AdsHelper")->AddComponent<davazi::sdk::AdsHelper>();
        // Assigned by hand so that the block's clearing of Instance can be observed.
        davazi::sdk::AdsHelper::Instance = hub;
        buildScene();

        // 29.5 seconds and then 30.5 bracket the thirty-second delay from both sides.
        Engine::runFor(29.5);
        EXPECT_FALSE(Engine::quitRequested());
        EXPECT_EQ(davazi::sdk::AdsHelper::Instance, hub);
        Engine::runFor(1.0);
        EXPECT_EQ(Engine::quitRequested(), c.ends);
        EXPECT_EQ(davazi::sdk::AdsHelper::Instance == nullptr, c.ends);
    }
}

TEST_F(FIRhelperTest, RegionCheckWithoutDeviceHelperDoesNothing) {
    FIRhelper* fir = buildScene(false);
    Engine::step();
    fir->checkCoty();
    fir->checkcounty();
    // Without a GameHelper the check cannot decide, and it leaves itself scheduled to run again.
    EXPECT_TRUE(fir->IsInvoking("checkCoty"));
    // More than twice the thirty-second delay, so a repeated check has time to run and must still
    // not quit.
    Engine::runFor(61.0);
    EXPECT_FALSE(Engine::quitRequested());
}

}  // namespace
