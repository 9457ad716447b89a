// The ads hub frame: registry, network lists, placement rules, special
// conditions, counters and logs, busy flag, first-open time, adapter start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/sim/AppsFlyerSim.h"
#include "host/LogCapture.h"
#include "host/sim/FirebaseSim.h"
#include "host/sim/JavaSim.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/SDKManager.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

using davazi::sdk::AdCfPlacement;
using davazi::sdk::AdsHelper;
using davazi::sdk::GameHelper;
using host::Engine;
using host::LogCapture;
using platform::GameObject;
using platform::PlayerPrefs;
using testsupport::AdsHubScene;
using testsupport::analyticsWithPrefix;

namespace {

// An empty reference becomes -1 instead of being skipped, so a list holding a dead entry fails the
// comparison and shows where the entry is.
std::vector<int> ids(const std::vector<AdsHelper::AdsRef>& list) {
    std::vector<int> out;
    for (const auto& a : list) out.push_back(a ? a->adsType : -1);
    return out;
}

// Keeps the order in which the registry is iterated. That order matters beyond display, because a
// circle list that falls back to the enabled networks takes them in it.
std::vector<int> registryIds(const AdsHelper& hub) {
    std::vector<int> out;
    for (const auto& [id, a] : hub.listAds) out.push_back(id);
    return out;
}

// In milliseconds. The stored first-open time is in whole seconds, so tests divide or multiply by
// 1000 when comparing the two.
std::int64_t now() { return GameHelper::CurrentTimeMilisReal(); }

// build() creates the scene but does not start it. The tests use that gap for what the hub reads
// or calls at start: hooks on the adapters, fields of the hub, values of the manager. Preferences
// are mostly written even before build().
class AdsHelperFrameTest : public EngineTest {
protected:
    // Networks as (id, enabled).
    void build(const std::vector<std::pair<int, bool>>& nets, int sessions = 1) {
        std::vector<int> idList;
        for (auto& [id, on] : nets) idList.push_back(id);
        scene.build({.networks = idList, .sessions = sessions});
        // The adapters exist once scene.build() has returned and come up during start, so their
        // enabled state has to be set between the two.
        for (auto& [id, on] : nets) scene.net(id).startEnabled = on;
    }
    AdsHelper& hub() { return *scene.hub; }

    AdsHubScene scene;
};

}  // namespace

TEST_F(AdsHelperFrameTest, RegistryFollowsTheSlotOrderAndAdaptersStartOnce) {
    build({{12, true}, {6, true}, {0, true}, {10, false}, {3, true}});
    std::vector<int> started;
    // The hooks go in before start, since the adapters are started there. id is captured by value
    // because it changes with the loop; started is captured by reference so that the calls fill
    // one list.
    for (int id : {12, 6, 0, 10, 3}) scene.net(id).onInitAds = [&started, id] { started.push_back(id); };
    // A second hub in the scene stays idle.
    auto* second = GameObject::Create("AdsHelper2")->AddComponent<AdsHelper>();
    // The second hub gets a real adapter, so its empty registry below shows that it stayed idle
    // and not that it had nothing to register.
    second->adsIron = scene.net(3).handle<davazi::sdk::AdsBase>();
    scene.start();

    EXPECT_EQ(AdsHelper::Instance, scene.hub);
    // The networks were built as 12, 6, 0, 10, 3 and come out as 0, 10, 3, 6, 12. The order is
    // neither that of creation nor numeric; it follows the hub's adapter slots.
    EXPECT_EQ(registryIds(hub()), (std::vector<int>{0, 10, 3, 6, 12}));
    EXPECT_TRUE(second->listAds.empty());
    EXPECT_TRUE(hub().isinitCall);
    EXPECT_EQ(started, (std::vector<int>{0, 10, 3, 6, 12})) << "disabled adapters are started too";
    // A repeated call must not start the adapters again, so the list keeps its five entries.
    hub().initAds();
    EXPECT_EQ(started.size(), 5u);

    // 6.8 s and then 0.3 s put the checks at 6.8 s and 7.1 s, on either side of the 7 s mark.
    Engine::runFor(6.8);
    EXPECT_FALSE(hub().isInitSuc);
    Engine::runFor(0.3);
    EXPECT_TRUE(hub().isInitSuc) << "networks ready 7 s after start";
}

// One row holds the registered networks with their enabled state, the stored order texts and the
// lists expected from them. In an order text the part after "cir:" is the circle and the part
// after "#re:" the fallback; the two-step order is a plain comma list.
struct ListCase {
    const char* name;
    std::vector<std::pair<int, bool>> nets;
    const char* bn;
    const char* full;
    const char* gift;
    const char* full2Step;
    std::vector<int> bnCircle, bnRe, fullCircle, fullRe, giftCircle, giftRe, full2, native;
};

class AdsHelperListTest : public AdsHelperFrameTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(AdsHelperListTest, ListBuildersKeepUsableNetworksAndFallBackWhereTheyMay) {
    const ListCase& c = GetParam();
    // The texts are stored before start because the hub builds its lists there. Stored later, they
    // would have no effect until the next rebuild.
    PlayerPrefs::SetString("cf_step_banner", c.bn);
    PlayerPrefs::SetString("cf_step_full", c.full);
    PlayerPrefs::SetString("cf_step_gift", c.gift);
    PlayerPrefs::SetString("cf_step_full2", c.full2Step);
    build(c.nets);
    scene.start();
    EXPECT_EQ(ids(hub().listStepShowBNCircle), c.bnCircle);
    EXPECT_EQ(ids(hub().listStepShowBNRe), c.bnRe);
    // Interstitial lists are compared as ids in the configuration, while banner and gift lists are
    // compared as adapters. The difference matters for 20 and 21: both lead to network 0, so an
    // adapter list could not tell them from a plain 0.
    EXPECT_EQ(hub().currConfig.fullStepShowCircle, c.fullCircle);
    EXPECT_EQ(hub().currConfig.fullStepShowRe, c.fullRe);
    EXPECT_EQ(ids(hub().listStepShowGiftCircle), c.giftCircle);
    EXPECT_EQ(ids(hub().listStepShowGiftRe), c.giftRe);
    EXPECT_EQ(hub().currConfig.full2StepShowCircle, c.full2);
    EXPECT_EQ(ids(hub().listStepShowNative), c.native);
}

// In "pseudoIds" the interstitial circle 20,21,6,10 becomes 20,10: 6 is disabled, and 21 is
// dropped there although the two-step list keeps it. In "network0Disabled" the ids 20 and 21 fall
// away together with network 0, yet the native list still holds 0, so that list goes by
// registration alone. In "unregisteredIds" the empty fallback lists stay empty; the circles are
// refilled.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdsHelperListTest,
    ::testing::Values(
        // Nothing enabled: banners still take every registered network they name.
        ListCase{"allDisabled", {{0, false}, {6, false}}, "cir:3,6,8#re:0", "cir:6#re:0", "cir:6#re:0", "10,20",
                 {6}, {0}, {}, {}, {}, {}, {}, {0}},
        // Orders naming no registered network: circle lists take every enabled one in registry order.
        ListCase{"unregisteredIds", {{6, true}, {12, false}, {0, true}, {10, true}}, "cir:8#re:9", "cir:8,9#re:12",
                 "cir:3#re:11", "3,9", {0, 10, 6}, {}, {0, 10, 6}, {}, {0, 10, 6}, {}, {}, {0}},
        // Pseudo ids of network 0; with some network enabled, disabled ones are left out.
        ListCase{"pseudoIds", {{0, true}, {10, true}, {6, false}}, "cir:6,0#re:6,10", "cir:20,21,6,10#re:20,0",
                 "cir:10,6#re:0,6", "10,3,20,21", {0}, {10}, {20, 10}, {20, 0}, {10}, {0}, {10, 20, 21}, {0}},
        ListCase{"network0Disabled", {{0, false}, {10, true}}, "cir:0,10#re:0", "cir:20,10#re:21", "cir:0#re:10",
                 "20,21,10", {10}, {}, {10}, {}, {10}, {10}, {10}, {0}},
        ListCase{"noNetwork0", {{6, true}}, "cir:6#re:0", "cir:6#re:0", "cir:6#re:0", "", {6}, {}, {6}, {}, {6}, {},
                 {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsHelperFrameTest, GetAdsFromIdMapsPseudoIdsToNetworkZeroWhileUsable) {
    build({{0, true}, {6, false}});
    scene.start();
    EXPECT_EQ(hub().getAdsFromId(0), &scene.net(0));
    EXPECT_EQ(hub().getAdsFromId(20), &scene.net(0));
    EXPECT_EQ(hub().getAdsFromId(21), &scene.net(0));
    // Network 6 is registered but disabled and network 3 was never registered. Callers see the
    // same null for both and cannot tell the cases apart.
    EXPECT_EQ(hub().getAdsFromId(6), nullptr);
    EXPECT_EQ(hub().getAdsFromId(3), nullptr);
    // The adapter is switched off after the lists were built, so the null below shows that
    // usability is looked up at the call and not remembered from start.
    scene.net(0).isEnable = false;
    EXPECT_EQ(hub().getAdsFromId(20), nullptr);
}

TEST_F(AdsHelperFrameTest, CirclePositionsSurviveRebuildsUnlessOutOfRange) {
    PlayerPrefs::SetString("cf_step_gift", "cir:0,6#re:0");
    PlayerPrefs::SetString("cf_step_banner", "cir:0,6#re:0");
    build({{0, true}, {6, true}});
    scene.start();
    // Both stored circles have two entries, so 1 is the last valid position and has to survive.
    // The positions 5 and 3 of the two interstitial lists lie beyond their ends and go back to 0.
    hub().idxGiftShowCircle = 1;
    hub().idxBNShowCircle = 1;
    hub().idxFullShowCircle = 5;
    hub().idxFull2ShowCircle = 3;
    hub().reinit();
    EXPECT_EQ(hub().idxGiftShowCircle, 1);
    EXPECT_EQ(hub().idxBNShowCircle, 1);
    EXPECT_EQ(hub().idxFullShowCircle, 0);
    EXPECT_EQ(hub().idxFull2ShowCircle, 0);
    // 2 equals the length of the list, the first position that is out of range. A check that
    // allowed equality would leave the next walk reading past the end.
    hub().idxGiftShowCircle = 2;
    hub().initListGift();
    EXPECT_EQ(hub().idxGiftShowCircle, 0);
}

TEST_F(AdsHelperFrameTest, PlacementRulesShareAMembersValueAndKeepExistingRules) {
    build({{0, true}});
    scene.start();
    // Made before the parse with a flag that the text does not use, so a 7 afterwards proves that
    // this rule was left alone.
    AdCfPlacement* kept = hub().getCfAdsPlacement("pc", 7);
    // A key may name several placements separated by commas. The first takes the fields of the
    // value and the others are made by copying it. "pc" stands second in its key and already has a
    // rule, so it is not overwritten with flag 1.
    hub().parserConfigAdsPlacement(R"({"pa,,pb":{"flag":3,"lv":5,"type_ad":2,"other":9},"pd,pc":{"flag":1}})");

    AdCfPlacement* pa = hub().getCfAdsPlacement("pa", -1);
    AdCfPlacement* pb = hub().getCfAdsPlacement("pb", -1);
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(pa->flagShow, 3);
    EXPECT_EQ(pa->lvStart, 5);
    EXPECT_EQ(pa->typeAd, 2);
    // The text gives neither a greatest number of shows nor a least time, so 100 and 5 are the
    // values a new rule starts with.
    EXPECT_EQ(pa->maxShow, 100);
    EXPECT_EQ(pa->delTime, 5);
    EXPECT_EQ(pb->flagShow, 3);
    EXPECT_EQ(pb->lvStart, 5);
    EXPECT_EQ(pb->typeAd, 0) << "a copied rule never takes typeAd";
    EXPECT_EQ(hub().getCfAdsPlacement("pd", -1)->flagShow, 1);
    EXPECT_EQ(hub().getCfAdsPlacement("pc", -1), kept);
    EXPECT_EQ(kept->flagShow, 7);

    // A new parse updates the fields it names and keeps the counters.
    pa->countshow = 4;
    pa->timeShow = 1234;
    // The rule object is updated in place: pa, fetched earlier, stays valid and shows the new
    // maxShow of 2. The counters have to survive, or a configuration arriving in the middle of a
    // game would give the player's used-up shows back.
    hub().parserConfigAdsPlacement(R"({"pa":{"num":2}})");
    EXPECT_EQ(pa->countshow, 4);
    EXPECT_EQ(pa->timeShow, 1234);
    EXPECT_EQ(pa->maxShow, 2);
    EXPECT_EQ(pa->flagShow, 3);
    // Resetting clears the show count in the existing rules and does not remove them, so pointers
    // fetched before remain usable.
    hub().resetCfAdsPlacement();
    EXPECT_EQ(pa->countshow, 0);
}

TEST_F(AdsHelperFrameTest, PlacementRulesStopAtTheFirstErrorAndLogIt) {
    build({{0, true}});
    scene.start();
    const std::size_t before = hub().listAdCf.size();
    // The third text leaves "pe" in place, fails at "pf" and never reaches "pg". In the fourth,
    // "ph" is registered before its flag turns out to be unreadable, so it exists although its
    // value failed. The first two fail before any rule is made.
    struct Case {
        const char* text;
        std::vector<const char*> present, absent;
    } cases[] = {
        {"[1,2]", {}, {}},
        {"not json", {}, {}},
        {R"({"pe":{"flag":4},"pf":5,"pg":{"flag":1}})", {"pe"}, {"pf", "pg"}},
        {R"({"ph":{"flag":"x"},"pi":{"flag":1}})", {"ph"}, {"pi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The log is cleared per text, so the count of 1 means one message for this parse, however
        // many entries it had to leave out.
        LogCapture::clear();
        hub().parserConfigAdsPlacement(c.text);
        EXPECT_EQ(LogCapture::count("mysdk: ads helper parserConfigAdsPlacement ex="), 1u);
        for (const char* p : c.present) EXPECT_NE(hub().getCfAdsPlacement(p, -1), nullptr) << p;
        for (const char* p : c.absent) EXPECT_EQ(hub().getCfAdsPlacement(p, -1), nullptr) << p;
    }
    EXPECT_EQ(hub().getCfAdsPlacement("pe", -1)->flagShow, 4);
    // The two additions are "pe" and "ph". Looking up the absent names did not add any, because
    // the lookups pass a negative default.
    EXPECT_EQ(hub().listAdCf.size(), before + 2);
}

TEST_F(AdsHelperFrameTest, PlacementRulesComeFromTheStoreAtEveryBannerListBuild) {
    PlayerPrefs::SetString("cf_ads_placement", R"({"cl_main_menu":{"flag":0}})");
    build({{0, true}});
    scene.start();
    ASSERT_NE(hub().getCfAdsPlacement("cl_main_menu", -1), nullptr);
    EXPECT_EQ(hub().getCfAdsPlacement("cl_main_menu", -1)->flagShow, 0);
    PlayerPrefs::SetString("cf_ads_placement", R"({"cl_main_menu":{"flag":2}})");
    // Building the banner list is what reads the stored rules again. Writing the preference alone
    // changes nothing in the rules already held.
    hub().initListBN();
    EXPECT_EQ(hub().getCfAdsPlacement("cl_main_menu", -1)->flagShow, 2);
}

TEST_F(AdsHelperFrameTest, GetCfAdsPlacementMakesARuleOnlyForANonNegativeDefault) {
    build({{0, true}});
    scene.start();
    EXPECT_EQ(hub().getCfAdsPlacement("full_x", -1), nullptr);
    // The lookup that returned null must not leave an empty entry behind, which indexing a map
    // with the missing name would do.
    EXPECT_EQ(hub().listAdCf.count("full_x"), 0u);
    AdCfPlacement* made = hub().getCfAdsPlacement("full_x", 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->flagShow, 0);
    EXPECT_EQ(made->maxShow, 100);
    // The default counts only when the rule is made. This call passes 5 but gets the existing
    // rule, and its flag stays 0.
    EXPECT_EQ(hub().getCfAdsPlacement("full_x", 5), made);
    EXPECT_EQ(made->flagShow, 0);
}

class AdsHelperSessionSpecialTest : public AdsHelperFrameTest, public ::testing::WithParamInterface<int> {};

TEST_P(AdsHelperSessionSpecialTest, SessionRuleAppliesFromItsStartUpToItsEnd) {
    const int session = GetParam();
    // The start belongs to the range and the end does not: of the range 3 to 5, sessions 3 and 4
    // are inside and 5 is already outside.
    const bool inside = session == 3 || session == 4;
    PlayerPrefs::SetString("cf_step_full", "cir:0#re:10");
    PlayerPrefs::SetInt("cf_special_type", 0);
    PlayerPrefs::SetString("cf_special_data", R"([{"start":3,"end":5,"delta":60000,"full":"cir:6#re:0"}])");
    build({{0, true}, {6, true}, {10, true}}, session);
    scene.start();
    // An active condition replaces the circle, the fallback and the delay between interstitials
    // together. Outside it the three come from the normal configuration, with the delay compared
    // to whatever value that holds.
    EXPECT_EQ(hub().isApplySpec, inside);
    EXPECT_EQ(hub().currConfig.fullStepShowCircle, (inside ? std::vector<int>{6} : std::vector<int>{0}));
    EXPECT_EQ(hub().currConfig.fullStepShowRe, (inside ? std::vector<int>{0} : std::vector<int>{10}));
    EXPECT_EQ(hub().fullDeltalTimeCurr, inside ? 60000 : hub().currConfig.fullDeltatime);
}

// 2 and 5 are the nearest sessions outside the range, 3 and 4 the first and last inside it, so an
// error of one at either end is caught.
INSTANTIATE_TEST_SUITE_P(Sessions, AdsHelperSessionSpecialTest, ::testing::Values(2, 3, 4, 5));

TEST_F(AdsHelperFrameTest, PlayTimeRuleTakesEffectAtALevelEndAndLeavesTheSameWay) {
    PlayerPrefs::SetString("cf_step_gift", "cir:0#re:10");
    PlayerPrefs::SetInt("cf_special_type", 1);
    PlayerPrefs::SetString("cf_special_data", R"([{"start":100,"end":200,"gift":"cir:6"}])");
    build({{0, true}, {6, true}, {10, true}});
    // Set after build(), which creates the manager, and before start, which evaluates the
    // condition for the first time. 50 lies below the range of 100 to 200, so the hub begins with
    // the normal order.
    scene.sdk->totalTimePlayGame = 50;
    scene.start();
    EXPECT_EQ(ids(hub().listStepShowGiftCircle), std::vector<int>{0});

    scene.sdk->totalTimePlayGame = 150;
    // A changed play time does nothing by itself; this call is what compares it with the ranges
    // and rebuilds the lists.
    hub().checkChangeSpecialCon();
    EXPECT_TRUE(hub().isApplySpec);
    EXPECT_EQ(ids(hub().listStepShowGiftCircle), std::vector<int>{6});
    scene.sdk->totalTimePlayGame = 160;
    EXPECT_FALSE(hub().checkSpecialCon(false)) << "the same range is not applied again";

    scene.sdk->totalTimePlayGame = 250;
    // At 250 the range is left behind and the normal order returns whole, circle and fallback. The
    // special gift order must therefore not have overwritten the stored one.
    hub().checkChangeSpecialCon();
    EXPECT_FALSE(hub().isApplySpec);
    EXPECT_EQ(ids(hub().listStepShowGiftCircle), std::vector<int>{0});
    EXPECT_EQ(ids(hub().listStepShowGiftRe), std::vector<int>{10});
}

TEST_F(AdsHelperFrameTest, WithoutSDKManagerNoSpecialConditionApplies) {
    PlayerPrefs::SetString("cf_special_data", R"([{"start":0,"end":100,"full":"cir:6"}])");
    // The range 0 to 100 begins at zero, so a fresh game would fall inside it. What keeps the
    // condition off is the missing manager.
    scene.build({.networks = {0, 6}, .withSDKManager = false});
    scene.start();
    EXPECT_FALSE(hub().isApplySpec);
}

TEST_F(AdsHelperFrameTest, TotalShowCounterLogsEveryShowAndAppsFlyerAtItsMilestones) {
    // Stored before start because the hub loads the running total there; the next test starts from
    // 999 in the same way.
    PlayerPrefs::SetInt("mem_count_to_show", 0);
    build({{0, true}});
    scene.start();
    for (int i = 0; i < 31; ++i) AdsHelper::logCountTotal();
    std::vector<std::string> flyer;
    for (const auto& e : host::sim::AppsFlyer::events()) {
        flyer.push_back(e.name);
        EXPECT_TRUE(e.values.empty());
    }
    // Of 31 shows six reach AppsFlyer: 3, 5, 10, 15, 20 and 30. The number is padded to three
    // digits. 25 is not among them, so the steps are not simply multiples of five.
    EXPECT_EQ(flyer, (std::vector<std::string>{"show_ads_total_003", "show_ads_total_005", "show_ads_total_010",
                                               "show_ads_total_015", "show_ads_total_020", "show_ads_total_030"}));
    const auto totals = analyticsWithPrefix("show_ads_total_");
    ASSERT_EQ(totals.size(), 31u);
    // Index 6 is the seventh show. Its name appears in the analytics log although 7 is no
    // AppsFlyer milestone.
    EXPECT_EQ(totals[6], "show_ads_total_007");
    EXPECT_EQ(PlayerPrefs::GetInt("mem_count_to_show"), 31);
}

TEST_F(AdsHelperFrameTest, TotalShowCounterContinuesFromTheStoredCount) {
    PlayerPrefs::SetInt("mem_count_to_show", 999);
    build({{0, true}});
    scene.start();
    EXPECT_EQ(AdsHelper::countTotalShowAds, 999);
    AdsHelper::logCountTotal();
    // Three digits are a least width and not a limit: 999 + 1 gives "1000" uncut. 1000 is a
    // milestone too, hence the one AppsFlyer event.
    EXPECT_EQ(analyticsWithPrefix("show_ads_total_"), std::vector<std::string>{"show_ads_total_1000"});
    ASSERT_EQ(host::sim::AppsFlyer::events().size(), 1u);
}

TEST_F(AdsHelperFrameTest, VipLogFiresOncePerStepAboveTheThreshold) {
    build({{0, true}});
    scene.start();
    // An interstitial counts 2 points and a rewarded ad 3: 5 and 2 give 10 + 6 = 16. The points
    // are rounded down to a multiple of five for the name, so 16 gives 015 and 21 gives 020. 13
    // would give 010 and is not logged. The jump to 89 logs 085 alone, without the steps in
    // between.
    struct Step {
        int full, gift;
        std::vector<std::string> logged;  // all SR_ events so far
    } steps[] = {
        {5, 1, {}},                      // 13 points
        {5, 2, {"SR_015"}},              // 16
        {5, 2, {"SR_015"}},              // 16 again
        {5, 3, {"SR_015"}},              // 19
        {6, 3, {"SR_015", "SR_020"}},    // 21
        {40, 3, {"SR_015", "SR_020", "SR_085"}},  // 89
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.full) + "/" + std::to_string(s.gift));
        PlayerPrefs::SetInt("count_full_4_point", s.full);
        PlayerPrefs::SetInt("count_gift_4_point", s.gift);
        hub().checkLogVipAds();
        EXPECT_EQ(analyticsWithPrefix("SR_"), s.logged);
    }
    // The stored value is the last step logged, 85, and not the 89 points. It is what keeps 16 and
    // 19 points from logging 015 again.
    EXPECT_EQ(PlayerPrefs::GetInt("point_last_log_vipads"), 85);
}

TEST_F(AdsHelperFrameTest, BusyFlagRefusesForThirtySecondsThenClears) {
    build({{0, true}});
    scene.start();
    struct Case {
        const char* name;
        // The limit is exact to the millisecond: 29999 ms after the start the hub is busy, at
        // 30000 ms it is not. A start time in the future, as after the clock was set back, gives a
        // negative age and still counts as busy.
        std::int64_t startOffsetMs;  // tShowAdsCheckContinue relative to now
        bool busy;
    } cases[] = {
        {"just started", -29999, true},
        {"30 s ago", -30000, false},
        {"started in the future", 5000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because the check itself clears the flag once the time has run
        // out and the next case would then begin as not showing.
        hub().setIsAdsShowing(true);
        hub().tShowAdsCheckContinue = now() + c.startOffsetMs;
        EXPECT_EQ(hub().checkBusyShowing(), c.busy);
        // The check is not a pure question: when it answers that the hub is free, it has also
        // cleared the flag.
        EXPECT_EQ(hub().isAdsShowing, c.busy);
    }
    hub().setIsAdsShowing(false);
    // A fresh time alone does not make the hub busy; without the flag the time is not considered.
    hub().tShowAdsCheckContinue = now();
    EXPECT_FALSE(hub().checkBusyShowing());

    // The show-start steps stamp the time and set the flag.
    const std::int64_t stamp = hub().markShowStart(1);
    EXPECT_TRUE(hub().isAdsShowing);
    EXPECT_EQ(hub().typeFullGift, 1);
    EXPECT_FALSE(hub().isShowFulled) << "rewarded shows do not count as interstitials";
    // The returned stamp is the same value that the busy check later measures from, so the caller
    // and the hub agree on when the show began.
    EXPECT_EQ(hub().tShowAdsCheckContinue, stamp);
    hub().markShowStart(0);
    EXPECT_TRUE(hub().isShowFulled);
}

TEST_F(AdsHelperFrameTest, ShowingFlagIsPassedToThePluginThroughGameHelper) {
    build({{0, true}});
    scene.start();
    // Start may already have reported the flag to the plugin, so earlier calls are cleared before
    // counting.
    host::sim::Java::clearCalls();
    hub().setIsAdsShowing(true);
    auto calls = host::sim::Java::callsTo("setAllowShowOpen");
    ASSERT_EQ(calls.size(), 1u);
    // The value is inverted on the way: an ad that is showing (true) means that the open ad is not
    // allowed (false).
    EXPECT_EQ(std::get<bool>(calls.back().args.back()), false);
    hub().isAdsShowing = false;  // the plain property tells nobody
    EXPECT_EQ(host::sim::Java::callsTo("setAllowShowOpen").size(), 1u);
}

struct FirstOpenCase {
    const char* name;
    std::int64_t storedOffsetSeconds;  // relative to now; ignored when absent
    bool absent;
    bool keeps;  // the stored time is kept
};

class AdsHelperFirstOpenTest : public AdsHelperFrameTest, public ::testing::WithParamInterface<FirstOpenCase> {};

TEST_P(AdsHelperFirstOpenTest, FirstOpenTimeIsKeptOnlyWhileItLiesInThePast) {
    const FirstOpenCase& c = GetParam();
    // The clock is read before and after start. When the hub has to take the present time, the
    // result is checked to lie between the two readings.
    const std::int64_t t0 = now();
    // Preferences hold 32-bit integers, which is why the time is stored in seconds and not in
    // milliseconds.
    const auto stored = static_cast<std::int32_t>(t0 / 1000 + c.storedOffsetSeconds);
    if (!c.absent) PlayerPrefs::SetInt("mem_topen_game", stored);
    build({{0, true}});
    scene.start();
    const std::int64_t t1 = now();
    if (c.keeps) {
        // Multiplying in 32 bits would overflow: 3,000,000 s already give 3,000,000,000 ms, above
        // the limit of 2,147,483,647.
        EXPECT_EQ(hub().timeOpenGame, static_cast<std::int64_t>(stored) * 1000) << "seconds to ms in 64 bits";
        EXPECT_EQ(PlayerPrefs::GetInt("mem_topen_game"), stored);
    } else {
        EXPECT_GE(hub().timeOpenGame, t0);
        EXPECT_LE(hub().timeOpenGame, t1);
        EXPECT_EQ(PlayerPrefs::GetInt("mem_topen_game"), hub().timeOpenGame / 1000);
    }
}

// The past case lies a day back and the future case an hour ahead. A stored time in the future is
// replaced, as it would make the time since the first opening negative.
INSTANTIATE_TEST_SUITE_P(Cases, AdsHelperFirstOpenTest,
                         ::testing::Values(FirstOpenCase{"absent", 0, true, false},
                                           FirstOpenCase{"past", -86400, false, true},
                                           FirstOpenCase{"future", 3600, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsHelperFrameTest, DailyCountersResetOnANewDayElseComeFromTheStore) {
    for (bool newDay : {false, true}) {
        SCOPED_TRACE(newDay ? "new day" : "same day");
        // Both passes run in one test, so the engine is reset to give the second its own
        // preferences and objects. The scene is local for the same reason, and the fixture's own
        // one stays unused.
        Engine::reset(settings());
        PlayerPrefs::SetInt("cf_fullTotalOfday", 50);
        PlayerPrefs::SetInt("cf_giftTotalOfday", 60);
        PlayerPrefs::SetInt("mem_ads_count_showFull", 3);
        PlayerPrefs::SetInt("mem_ads_count_showGift", 4);
        AdsHubScene s;
        s.build({.networks = {0}});
        s.sdk->flagNewDay = newDay;
        s.start();
        // The counters are loaded with the daily totals on a new day and run downwards, so 50
        // means fifty shows left and not fifty shown. On the same day the remaining 3 and 4 are
        // taken up again.
        EXPECT_EQ(s.hub->countFullShowOfDay, newDay ? 50 : 3);
        EXPECT_EQ(s.hub->countGiftShowOfDay, newDay ? 60 : 4);
        // The fresh totals are written back at once. Otherwise a restart on the same day would
        // read yesterday's remainder.
        EXPECT_EQ(PlayerPrefs::GetInt("mem_ads_count_showFull"), newDay ? 50 : 3);
        EXPECT_EQ(PlayerPrefs::GetInt("mem_ads_count_showGift"), newDay ? 60 : 4);
    }
}

TEST_F(AdsHelperFrameTest, SubCountsNeverGoBelowZero) {
    build({{0, true}});
    scene.start();
    hub().countFullShowOfDay = 1;
    hub().countGiftShowOfDay = 0;
    // The first call takes the counter from 1 to 0 and the second finds nothing to take, so it
    // must stay at 0 and not turn to -1.
    hub().subCountShowFull();
    hub().subCountShowFull();
    hub().subCountShowGift();
    EXPECT_EQ(hub().countFullShowOfDay, 0);
    EXPECT_EQ(hub().countGiftShowOfDay, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_ads_count_showFull", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_ads_count_showGift", -1), -1) << "nothing to take, nothing stored";
}

TEST_F(AdsHelperFrameTest, MaskDisablesEachKindByItsBit) {
    build({{0, true}});
    scene.start();
    // A set bit enables a kind: bit 0 banners, bit 1 interstitials, bit 2 rewarded ads. 6 is
    // binary 110 and switches off banners alone, 1 leaves nothing but banners, and 4 leaves
    // nothing but rewarded ads.
    struct Case {
        int mask;
        bool banner, full, gift;
    } cases[] = {{15, false, false, false}, {1, false, true, true}, {6, true, false, false}, {0, true, true, true},
                 {4, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        hub().currConfig.maskAdsStatus = c.mask;
        EXPECT_EQ(hub().isDisableAds(0), c.banner);
        EXPECT_EQ(hub().isDisableAds(1), c.full);
        EXPECT_EQ(hub().isDisableAds(2), c.gift);
    }
    // The mask is still 4 here. Kinds outside 0 to 2 have no bit of their own and are reported as
    // not disabled, including the negative one.
    EXPECT_FALSE(hub().isDisableAds(3));
    EXPECT_FALSE(hub().isDisableAds(-1));
}

TEST_F(AdsHelperFrameTest, ConfigWithRegionSavesRebuildsAndConfiguresOpenAds) {
    build({{0, true}, {6, true}});
    hub().OpenAdIdAndroid = "scene-open-id";
    scene.start();
    host::sim::Java::clearCalls();
    // These two changes exist in memory alone. configWithRegion() has to store the total and
    // rebuild the gift list, and the checks after it look at both results.
    hub().currConfig.fullTotalOfday = 77;
    hub().currConfig.parSerStepGift(std::string_view("cir:6#re:0"));
    hub().configWithRegion(false);
    EXPECT_EQ(PlayerPrefs::GetInt("cf_fullTotalOfday"), 77);
    EXPECT_EQ(ids(hub().listStepShowGiftCircle), std::vector<int>{6});
    // The argument decides whether network 0 is told to check its floor setup: false leaves it
    // out, true calls it once further down.
    EXPECT_EQ(scene.net(0).count("checkFloorInitRemote"), 0);
    auto open = host::sim::Java::callsTo("configAppOpenAd");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(std::get<std::string>(open.back().args.back()), "scene-open-id");

    // A stored id takes the place of the one set in the scene. It is read at the call, so no
    // restart is needed for it to count.
    PlayerPrefs::SetString("mem_df0_open_id", "remote-open-id");
    hub().configWithRegion(true);
    EXPECT_EQ(scene.net(0).count("checkFloorInitRemote"), 1);
    open = host::sim::Java::callsTo("configAppOpenAd");
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(std::get<std::string>(open.back().args.back()), "remote-open-id");

    // With -1 the open ad is not configured at all, so the number of calls stays at 2 even though
    // the rest of the configuration runs again.
    hub().currConfig.OpenAdShowat = -1;
    hub().configWithRegion(true);
    EXPECT_EQ(host::sim::Java::callsTo("configAppOpenAd").size(), 2u);
}

TEST_F(AdsHelperFrameTest, TransitionBackdropHidesAndItsSecondLayerReturnsOnlyUnderAShownBackdrop) {
    build({{0, true}});
    GameObject* bg = GameObject::Create("bgFullGift");
    // The layer is a child of the backdrop, but activeSelf gives its own switch and not that of
    // its parent, so the two can be checked independently.
    GameObject* layer = GameObject::Create("layer", bg);
    hub().bgFullGift = bg->handle();
    scene.start();
    for (bool shownMeanwhile : {true, false}) {
        SCOPED_TRACE(shownMeanwhile ? "backdrop shown again" : "backdrop still hidden");
        bg->SetActive(true);
        layer->SetActive(true);
        hub().showTransFullGift();
        EXPECT_FALSE(bg->activeSelf());
        EXPECT_FALSE(layer->activeSelf());
        // Stands for the backdrop being shown again while the delayed step is still waiting. That
        // step looks at the backdrop when it runs, not when it was started.
        if (shownMeanwhile) bg->SetActive(true);
        // 0.9 s and then 0.2 s enclose the one second after which the layer may return.
        Engine::runFor(0.9);
        EXPECT_FALSE(layer->activeSelf());
        Engine::runFor(0.2);
        EXPECT_EQ(layer->activeSelf(), shownMeanwhile);
    }
    GameObject::Destroy(bg);
    // Runs a frame so that the destruction takes effect and the hub's handle no longer leads to a
    // live object.
    Engine::step();
    hub().showTransFullGift();  // no backdrop: nothing to do
    Engine::runFor(1.5);
}

TEST_F(AdsHelperFrameTest, ClearCurrAdsAsksEveryRegisteredAdapterForBothKinds) {
    // Network 0 is disabled on purpose: clearing goes to registered adapters, whether enabled or
    // not.
    build({{6, true}, {0, false}});
    scene.start();
    hub().clearCurrAds("full_endgame");
    for (int id : {0, 6}) {
        EXPECT_EQ(scene.net(id).count("clearCurrFull", "full_endgame"), 1);
        EXPECT_EQ(scene.net(id).count("clearCurrGift", "full_endgame"), 1);
    }
}

TEST_F(AdsHelperFrameTest, StoredRemoveAdsWordIsPassedToThePluginAtCreation) {
    for (int word : {0, 1}) {
        SCOPED_TRACE(word);
        // The word is read when the hub is created, so each value needs a new engine and a new
        // scene; changing the preference afterwards would not repeat the call.
        Engine::reset(settings());
        PlayerPrefs::SetInt("key_mem_rm_ads", word);
        AdsHubScene s;
        s.build({.networks = {0}});
        s.start();
        // Word 0 must produce no call at all, while word 1 must produce at least one; the number
        // of calls is left open.
        EXPECT_EQ(host::sim::Java::callsTo("setRemoveAds4OpenAds").empty(), word == 0);
    }
}
