/*
 * Checks level counters and currency balances against a simulated engine, reading the results back
 * from the store, the callbacks and the recorded events. Levels are a common counter, cached in a
 * static after its first load, plus one stored counter for each named kind. A currency change goes
 * from the stored balance through a refusal check to the store, the callback and, if asked, two
 * reports: one to Adjust and one to the event log. Delayed changes take the same path later,
 * through the action queue, which must exist when they are requested. Because this state is static
 * or stored, loops over cases reset the engine in each pass.
 */
#include "foundation/GameRes.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/Host.h"
#include "host/sim/AdjustSim.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "sdk_hub/LogEventApi.h"
#include "support/EventLogRecords.h"
#include "support/Fixture.h"

using AdjustSim = host::sim::Adjust;
using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::RES_type;
using Myapi::LogEventApi;
using platform::PlayerPrefs;

namespace {

// Shared by all groups of tests. No action queue is added here, which the last test relies on.
class GameResTest : public EngineTest {
protected:
    // Keeps the before and after balances in the order in which they were reported. The function
    // it hands out points back to this object, so the log must stay in place for as long as a
    // delayed change can still call it.
    struct CallbackLog {
        std::vector<std::pair<int, int>> calls;
        GameRes::ResCallback fn() {
            return [this](int before, int after) { calls.emplace_back(before, after); };
        }
    };
    // The fallback is the marker for an absent balance, so a missing key is not mistaken for a
    // stored 0.
    static int storedGold() { return PlayerPrefs::GetInt("game_res_gold", GameRes::kAbsentBalance); }
};

// ---- Levels ----

TEST_F(GameResTest, FreshInstallStartsAtLevelOneWithoutWritingAnything) {
    // Level 1 is a default given on reading. None of these reads may create a key, so a store
    // without level keys still means that nothing has been played.
    EXPECT_EQ(GameRes::LevelCommon(), 1);
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 1);
    EXPECT_EQ(GameRes::GetLevel(Level_type::Backward), 1);
    EXPECT_EQ(GameRes::GetLevel(Level_type::Common), 1);
    EXPECT_EQ(GameRes::GetLevel(""), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("game_res_lv_cm"));
    EXPECT_FALSE(PlayerPrefs::HasKey("game_res_lv_normal"));
}

TEST_F(GameResTest, IncreaseLevelRaisesTheCommonLevelAndTheKind) {
    // Both counters start at the default of 1, so one increase stores 2 for each.
    GameRes::IncreaseLevel(Level_type::Normal);
    EXPECT_EQ(PlayerPrefs::GetInt("game_res_lv_cm", -1), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("game_res_lv_normal", -1), 2);

    GameRes::IncreaseLevel(Level_type::Common);
    EXPECT_EQ(PlayerPrefs::GetInt("game_res_lv_cm", -1), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("game_res_lv_normal", -1), 2);
    // Common is the shared counter itself and has no key of its own kind. It is raised once, from
    // 2 to 3, and not a second time as a kind.
    EXPECT_FALSE(PlayerPrefs::HasKey("game_res_lv_common"));

    GameRes::IncreaseLevel(Level_type::Backward);
    // The common level counts the increases of all kinds, so it is at 4 while Backward has only
    // reached 2.
    EXPECT_EQ(GameRes::LevelCommon(), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("game_res_lv_backward", -1), 2);

    GameRes::IncreaseLevel("Arena");  // a named kind, used as passed
    EXPECT_EQ(GameRes::LevelCommon(), 5);
    // The name goes into the key with its capital letter, so "Arena" and "arena" would be two
    // different counters.
    EXPECT_EQ(PlayerPrefs::GetInt("game_res_lv_Arena", -1), 2);
    EXPECT_EQ(GameRes::GetLevel("Arena"), 2);
}

TEST_F(GameResTest, ALevelAtTheLargestValueStaysThere) {
    PlayerPrefs::SetInt("game_res_lv_cm", INT_MAX);
    PlayerPrefs::SetInt("game_res_lv_normal", INT_MAX);
    // One below the limit, so the first increase reaches INT_MAX and the second must leave it
    // there. An unchecked addition would overflow, which is undefined for int.
    PlayerPrefs::SetInt("game_res_lv_Arena", INT_MAX - 1);
    GameRes::IncreaseLevel(Level_type::Normal);
    EXPECT_EQ(GameRes::LevelCommon(), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt("game_res_lv_cm", -1), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt("game_res_lv_normal", -1), INT_MAX);
    GameRes::IncreaseLevel("Arena");
    GameRes::IncreaseLevel("Arena");
    EXPECT_EQ(GameRes::GetLevel("Arena"), INT_MAX);
    EXPECT_EQ(GameRes::LevelCommon(), INT_MAX);
}

TEST_F(GameResTest, TheFirstAccessLoadsTheStoredCommonLevelWhichThenStaysCached) {
    // Written before anything touches the common level, so the first access still finds it: 12 is
    // loaded, raised to 13 and stored.
    PlayerPrefs::SetInt("game_res_lv_cm", 12);
    GameRes::IncreaseLevel(Level_type::Normal);
    EXPECT_EQ(PlayerPrefs::GetInt("game_res_lv_cm", -1), 13);
    EXPECT_EQ(GameRes::lvCommon, 13);

    // The cache is the authority: a write behind its back is not seen.
    PlayerPrefs::SetInt("game_res_lv_cm", 40);
    EXPECT_EQ(GameRes::LevelCommon(), 13);
}

TEST_F(GameResTest, SetLevelOfAKindLeavesTheCommonLevel) {
    PlayerPrefs::SetInt("game_res_lv_cm", 8);
    // Unlike IncreaseLevel, setting one kind does not move the common counter, which stays at 8.
    GameRes::SetLevel(Level_type::Normal, 5);
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 5);
    EXPECT_EQ(GameRes::LevelCommon(), 8);

    GameRes::SetLevel(Level_type::Common, 20);
    EXPECT_EQ(GameRes::LevelCommon(), 20);
    EXPECT_EQ(PlayerPrefs::GetInt("game_res_lv_cm", -1), 20);

    GameRes::SetLevel("", 21);  // no name: the common level
    EXPECT_EQ(GameRes::LevelCommon(), 21);
    // The text "normal" and Level_type::Normal lead to the same key.
    GameRes::SetLevel("normal", 6);
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 6);
}

TEST_F(GameResTest, MigrationRaisesTheNormalLevelToTheOldOne) {
    struct Case {
        int oldLevel;  // 0: absent
        int normal;    // 0: absent
        int expected;
    };
    // The result is the larger of the two levels, so progress is never lost: 7 over 3 gives 7, but
    // 7 does not pull 9 down. With both absent the level reads as the default 1, and an old 4 with
    // no normal level gives 4.
    const Case cases[] = {{7, 3, 7}, {7, 9, 9}, {7, 7, 7}, {0, 0, 1}, {4, 0, 4}};
    for (const auto& c : cases) {
        // The common level is cached in a static, so clearing the stored keys alone would not
        // separate the cases.
        host::Engine::reset(settings());
        if (c.oldLevel) PlayerPrefs::SetInt("game_res_level", c.oldLevel);
        if (c.normal) PlayerPrefs::SetInt("game_res_lv_normal", c.normal);
        GameRes::transLevelOld2New();
        EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), c.expected) << c.oldLevel << "/" << c.normal;
        // The migration concerns the normal level only. Creating the common key here would fix
        // that counter before its own first use.
        EXPECT_FALSE(PlayerPrefs::HasKey("game_res_lv_cm"));
        EXPECT_EQ(PlayerPrefs::GetInt("game_res_level", 0), c.oldLevel);  // never written
    }
}

// ---- Currencies ----

TEST_F(GameResTest, GetResStoresOnlyANonZeroDefault) {
    // A default of 0 is returned but not written, while 100 is written and from then on wins over
    // other defaults, so the later 5 has no effect.
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("game_res_gold"));
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 100), 100);
    EXPECT_EQ(storedGold(), 100);
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 5), 100);

    PlayerPrefs::SetInt("game_res_heart", GameRes::kAbsentBalance);  // the marker reads as absent
    EXPECT_EQ(GameRes::getRes(RES_type::HEART, 3), 3);
    EXPECT_EQ(GameRes::getRes("crystal", 0), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("game_res_crystal"));
}

TEST_F(GameResTest, IsAddResTellsWhetherTheBalanceStaysAtZeroOrAbove) {
    // This function only answers and changes nothing, so all the questions below are asked of the
    // same 30. Spending 30 leaves exactly 0 and is allowed, while 31 would leave -1.
    PlayerPrefs::SetInt("game_res_gold", 30);
    EXPECT_TRUE(GameRes::isAddRes(RES_type::GOLD, -30));
    EXPECT_FALSE(GameRes::isAddRes(RES_type::GOLD, -31));
    // 30 + INT_MAX does not fit into an int, so the sum must not be formed in that type or it
    // could turn negative and refuse a gain.
    EXPECT_TRUE(GameRes::isAddRes(RES_type::GOLD, INT_MAX));
    EXPECT_FALSE(GameRes::isAddRes(RES_type::GOLD, INT_MIN));
    // A currency that was never stored counts as 0, so even a spend of 1 is refused.
    EXPECT_FALSE(GameRes::isAddRes("crystal", -1));
}

TEST_F(GameResTest, AGainIsStoredCalledBackAndReportedAsASource) {
    PlayerPrefs::SetInt("game_res_gold", 30);
    // Has no part in the balance, but must show up as "level" in the logged record.
    PlayerPrefs::SetInt("game_res_lv_cm", 6);
    CallbackLog cb;
    // With a delay of 0 the change is finished when the call returns, so the checks can follow
    // without a frame in between.
    EXPECT_TRUE(GameRes::AddRes(RES_type::GOLD, 20, "daily_gift", true, 0, cb.fn()));
    EXPECT_EQ(storedGold(), 50);
    EXPECT_EQ(cb.calls, (std::vector<std::pair<int, int>>{{30, 50}}));

    const auto adjust = AdjustSim::events();
    ASSERT_EQ(adjust.size(), 1u);
    EXPECT_EQ(adjust[0].name, "ResGet");
    // Adjust receives the amount as text under the currency's own name, whereas the logged record
    // below carries it as a number.
    EXPECT_EQ(adjust[0].parameters, (std::map<std::string, std::string>{{"gold", "20"}, {"des", "daily_gift"}}));

    const auto sent = testsupport::loggedEvents("logResource");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], nlohmann::json::parse(R"({"level":6,"flowType":"source","itemType":"gold","itemId":1,
        "currency":"gold","amount":20,"valueBefore":30,"valueAfter":50,"dictionaryDetail":"daily_gift"})"));
}

TEST_F(GameResTest, ASpendAndAZeroChangeAreReportedAsSinks) {
    PlayerPrefs::SetInt("game_res_gold", 30);
    EXPECT_TRUE(GameRes::AddRes(RES_type::GOLD, -30, "buy", true, 0, nullptr));
    EXPECT_EQ(storedGold(), 0);
    // Only a change above 0 counts as a source, so 0 is reported as a sink and as "ResSpend". It
    // still succeeds and is still reported.
    EXPECT_TRUE(GameRes::AddRes(RES_type::GOLD, 0, "nothing", true, 0, nullptr));
    EXPECT_EQ(storedGold(), 0);

    const auto adjust = AdjustSim::events();
    ASSERT_EQ(adjust.size(), 2u);
    EXPECT_EQ(adjust[0].name, "ResSpend");
    // The sign is kept in both reports: a spend of 30 goes out as -30, not as 30.
    EXPECT_EQ(adjust[0].parameters.at("gold"), "-30");
    EXPECT_EQ(adjust[1].name, "ResSpend");
    const auto sent = testsupport::loggedEvents("logResource");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["flowType"], "sink");
    EXPECT_EQ(sent[0]["amount"], -30);
    EXPECT_EQ(sent[0]["valueBefore"], 30);
    EXPECT_EQ(sent[0]["valueAfter"], 0);
    EXPECT_EQ(sent[1]["flowType"], "sink");
}

TEST_F(GameResTest, AnOverspendChangesNothing) {
    struct Case {
        int balance;  // GameRes::kAbsentBalance: absent
        int value;
    };
    // The rows cover a spend that is one too large, a spend from an absent balance, and INT_MIN,
    // which has no positive counterpart in int and would break a check that negates the value.
    const Case cases[] = {{30, -50}, {30, -31}, {GameRes::kAbsentBalance, -1}, {0, INT_MIN}, {5, INT_MIN}};
    for (const auto& c : cases) {
        host::Engine::reset(settings());
        if (c.balance != GameRes::kAbsentBalance) PlayerPrefs::SetInt("game_res_gold", c.balance);
        CallbackLog cb;
        SCOPED_TRACE(testing::Message() << c.balance << " + " << c.value);
        EXPECT_FALSE(GameRes::AddRes(RES_type::GOLD, c.value, "buy", true, 0, cb.fn()));
        EXPECT_EQ(storedGold(), c.balance);  // the coins are still there (or still absent)
        // The refusal comes before every side effect. A callback or report here would tell others
        // of a spend that never took place.
        EXPECT_TRUE(cb.calls.empty());
        EXPECT_TRUE(AdjustSim::events().empty());
        EXPECT_TRUE(testsupport::loggedEvents("logResource").empty());
    }
}

// A damaged store may hold a balance below 0: it counts as 0, so a gain applies
// from 0 and a spend stays refused.
TEST_F(GameResTest, ANegativeStoredBalanceCountsAsZero) {
    PlayerPrefs::SetInt("game_res_gold", -1000);
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), 0);
    // The key exists, even with a bad value, so the default of 50 is neither returned nor stored.
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 50), 0);  // present: no default stored
    EXPECT_FALSE(GameRes::isAddRes(RES_type::GOLD, -1));
    EXPECT_FALSE(GameRes::AddRes(RES_type::GOLD, -1, "buy", true, 0, nullptr));
    // Reading and refusing do not repair the store. The negative value stays until a successful
    // change overwrites it.
    EXPECT_EQ(storedGold(), -1000);

    CallbackLog cb;
    EXPECT_TRUE(GameRes::AddRes(RES_type::GOLD, 500, "reward", true, 0, cb.fn()));
    // Counted from 0, the gain gives 500. Added to the raw value it would give -500, and the
    // player would lose the reward.
    EXPECT_EQ(storedGold(), 500);
    EXPECT_EQ(cb.calls, (std::vector<std::pair<int, int>>{{0, 500}}));
    const auto sent = testsupport::loggedEvents("logResource");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["valueBefore"], 0);
    EXPECT_EQ(sent[0]["valueAfter"], 500);
}

TEST_F(GameResTest, AGainStopsAtTheLargestBalance) {
    PlayerPrefs::SetInt("game_res_gold", INT_MAX - 5);
    CallbackLog cb;
    EXPECT_TRUE(GameRes::AddRes(RES_type::GOLD, 100, "jackpot", true, 0, cb.fn()));
    EXPECT_EQ(storedGold(), INT_MAX);
    // Only 5 of the 100 fit, so the balance goes from INT_MAX - 5 to INT_MAX. The report still
    // names the requested 100, so in this case amount is not the difference between valueBefore
    // and valueAfter.
    EXPECT_EQ(cb.calls, (std::vector<std::pair<int, int>>{{INT_MAX - 5, INT_MAX}}));
    const auto sent = testsupport::loggedEvents("logResource");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["amount"], 100);
    EXPECT_EQ(sent[0]["valueAfter"], INT_MAX);

    // A full balance still accepts a gain and returns true, although nothing changes.
    EXPECT_TRUE(GameRes::AddRes(RES_type::GOLD, INT_MAX, "again", false, 0, nullptr));
    EXPECT_EQ(storedGold(), INT_MAX);
}

TEST_F(GameResTest, WithoutLoggingNothingIsReported) {
    // The fourth argument switches off both reports together, but the balance is written as usual.
    EXPECT_TRUE(GameRes::AddRes(RES_type::CRYSTAL, 4, "quiet", false, 0, nullptr));
    EXPECT_EQ(PlayerPrefs::GetInt("game_res_crystal", 0), 4);
    EXPECT_TRUE(AdjustSim::events().empty());
    EXPECT_TRUE(testsupport::loggedEvents("logResource").empty());
}

// ---- Delayed changes ----

class GameResDelayedTest : public GameResTest {
protected:
    void SetUp() override {
        // The base class has to prepare the engine first, since the queue object is created in its
        // scene.
        GameResTest::SetUp();
        if (!platform::MainThreadDispatcher::Exists())
            platform::GameObject::Create(platform::MainThreadDispatcher::kObjectName)
                ->AddComponent<platform::MainThreadDispatcher>();
        // Lets one frame pass so that the queue is part of a running scene before a test hands it
        // a delayed change.
        host::Engine::step();
    }
};

TEST_F(GameResDelayedTest, AppliesTheChangeAfterTheDelayOnTheBalanceOfThatMoment) {
    PlayerPrefs::SetInt("game_res_gold", 5);
    CallbackLog cb;
    // True only means here that the change was accepted for later. The balance is untouched until
    // the delay is over.
    EXPECT_TRUE(GameRes::AddRes(RES_type::GOLD, 10, "late", true, 1.5f, cb.fn()));
    EXPECT_EQ(storedGold(), 5);

    host::Engine::runFor(1.4);
    EXPECT_EQ(storedGold(), 5);
    EXPECT_TRUE(cb.calls.empty());

    PlayerPrefs::SetInt("game_res_gold", 7);  // read when applied, not when asked
    // 1.4 s and 0.2 s make 1.6 s, just past the delay of 1.5 s. The gain of 10 is added to the 7
    // found at that moment and gives 17, not the 15 it would have been at the call.
    host::Engine::runFor(0.2);
    EXPECT_EQ(storedGold(), 17);
    EXPECT_EQ(cb.calls, (std::vector<std::pair<int, int>>{{7, 17}}));
    const auto sent = testsupport::loggedEvents("logResource");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["dictionaryDetail"], "late");

    host::Engine::runFor(3);
    EXPECT_EQ(cb.calls.size(), 1u);  // once only
}

TEST_F(GameResDelayedTest, TheDelayRunsOnGameTimeAndStandsStillAtTimeScaleZero) {
    PlayerPrefs::SetInt("game_res_gold", 5);
    EXPECT_TRUE(GameRes::AddRes(RES_type::GOLD, -3, "late", false, 1.0f, nullptr));
    platform::Time::setTimeScale(0);
    // Five seconds pass outside the game but none inside it, so the change stays pending instead
    // of being applied or lost.
    host::Engine::runFor(5);
    EXPECT_EQ(storedGold(), 5);

    platform::Time::setTimeScale(0.5f);  // 1 s of game time takes 2 s
    // At half speed 1.8 s count as 0.9 s, still short of the 1 s delay. With 0.3 s more the total
    // is 1.05 s, and 5 - 3 leaves 2.
    host::Engine::runFor(1.8);
    EXPECT_EQ(storedGold(), 5);
    host::Engine::runFor(0.3);
    EXPECT_EQ(storedGold(), 2);
}

TEST_F(GameResDelayedTest, ALateOverspendStillChangesNothing) {
    PlayerPrefs::SetInt("game_res_gold", 5);
    CallbackLog cb;
    // Affordable when asked, since 5 - 4 leaves 1, but not when applied, since 3 - 4 would be -1.
    // The check is made again at that moment, so the true returned here is no promise that the
    // coins will be taken.
    EXPECT_TRUE(GameRes::AddRes(RES_type::GOLD, -4, "late", true, 0.5f, cb.fn()));
    PlayerPrefs::SetInt("game_res_gold", 3);
    host::Engine::runFor(1);
    EXPECT_EQ(storedGold(), 3);
    EXPECT_TRUE(cb.calls.empty());
    EXPECT_TRUE(testsupport::loggedEvents("logResource").empty());
}

TEST_F(GameResTest, ADelayedChangeWithoutTheActionQueueFailsAtTheCall) {
    // Uses the plain fixture, because GameResDelayedTest would create the queue.
    ASSERT_FALSE(platform::MainThreadDispatcher::Exists());
    PlayerPrefs::SetInt("game_res_gold", 5);
    // The missing queue is reported to the caller at once, not by silently losing the change
    // later. The two seconds that follow confirm that nothing was left pending.
    EXPECT_THROW(GameRes::AddRes(RES_type::GOLD, 10, "late", true, 1.0f, nullptr), std::runtime_error);
    host::Engine::runFor(2);
    EXPECT_EQ(storedGold(), 5);
}

}  // namespace
