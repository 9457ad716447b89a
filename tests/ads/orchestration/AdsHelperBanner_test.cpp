// Banners of the ads hub: the bottom banner's walk over the banner lists,
// parking before the networks are ready, the collapsible banner's rationing and
// its bottom-banner stand-in, the rectangle banner, hide / destroy, the reload
// routine and the adapters' reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/FirebaseSim.h"
#include "host/sim/JavaSim.h"
#include "platform/Device.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

using davazi::sdk::AD_BANNER_POS;
using davazi::sdk::AdCfPlacement;
using davazi::sdk::AdPlacementBanner;
using davazi::sdk::AdsHelper;
using davazi::sdk::App_Open_ad_Orien;
using davazi::sdk::IntervalLevelShowfull;
using host::Engine;
using app::standins::ScriptedNetwork;
using platform::PlayerPrefs;
using testsupport::AdsHubScene;

namespace {

constexpr auto kBottom = AD_BANNER_POS::BOTTOM;
constexpr auto kPortrait = App_Open_ad_Orien::Orien_Portraid;

// Counts log entries equal to the whole event name, so 1 proves that something was logged and that
// it was not logged twice.
int countOf(const std::string& event) {
    const auto names = host::sim::CustomAnalyticsLog::names();
    return static_cast<int>(std::count(names.begin(), names.end(), event));
}

// A test calls build() before anything else, because hub() and rule() dereference scene.hub.
// Requests made before ready() are parked, so a test that is not about parking calls ready()
// first. Simulated time then moves through the Engine calls, which is why exact half-second
// answers can be checked.
class BannerTest : public EngineTest {
protected:
    // Builds and starts the hub with scripted networks (banner loads answer after 0.5 s).
    void build(const std::vector<int>& nets) {
        // The backdrop is attached between build and start: the hub object has to exist before its
        // field can be set, and it should have the backdrop from its first frame.
        scene.build({.networks = nets});
        background = platform::GameObject::Create("ImgBgBanner");
        scene.hub->ImgBgBanner = background->handle();
        scene.start();
    }
    // Banner orders in force (circle, fallback).
    void orders(std::vector<std::int32_t> circle, std::vector<std::int32_t> fallback) {
        // The orders go straight into the configuration, and the hub walks adapter lists built
        // from it, so initListBN() has to follow. That call also reads the stored placement rules
        // again, so the tests edit a rule after orders(), not before.
        hub().currConfig.bnStepShowCircle = std::move(circle);
        hub().currConfig.bnStepShowRe = std::move(fallback);
        hub().initListBN();
    }
    // Past the 7 s after start at which the networks count as ready.
    void ready() {
        // The 0.1 s beyond the 7 s keeps the check off the exact frame of the switch. ASSERT_TRUE
        // leaves just this helper when it fails; the calling test continues.
        Engine::runFor(7.1);
        ASSERT_TRUE(hub().isInitSuc);
    }
    void failAllBannerLoads() {
        // Changes the default script of the networks that exist now, so it must come after
        // build(); before it the loop has nothing to visit. A test can still set one network back
        // to ok afterwards.
        for (auto& [id, n] : scene.networks) n->defaultScript.load.ok = false;
    }
    int bannerShows() const { return scene.totalCalls("showBanner"); }
    // Makes the request and runs its walk to the end, noting which network each
    // step asked (the scripted networks answer banner loads after 0.5 s).
    std::vector<int> walkOrder(const std::function<void()>& request, double maxSeconds = 10) {
        // Watches the total of showBanner calls and, when it grows, notes the network in
        // bnCurrShow. Two steps between two looks would both be noted under the later network, so
        // the method depends on the delay between a request and its answer to keep steps apart.
        std::vector<int> order;
        // Starting from the present total keeps the steps of an earlier walk in the same test out
        // of this result.
        int seen = bannerShows();
        request();
        auto note = [&] {
            for (; seen < bannerShows(); ++seen) order.push_back(hub().bnCurrShow);
        };
        // The first network is asked inside request() itself, so it has to be noted before time
        // moves and the walk goes on to another one.
        note();
        Engine::runUntil(
            [&] {
                // Returning false keeps the run going for the whole of maxSeconds, so a step too
                // many after the expected end would show up in the order.
                note();
                return false;
            },
            maxSeconds);
        return order;
    }
    AdsHelper& hub() { return *scene.hub; }
    // The default of 1 makes a showing rule when none exists, so the pointer is not null here. The
    // reference is to the hub's own rule, and a field changed through it takes effect at the next
    // request.
    AdCfPlacement& rule(const std::string& placement) { return *hub().getCfAdsPlacement(placement, 1); }
    // The cast is unchecked: kind must be one whose record really is an AdPlacementBanner. The
    // tests use it for the Banner and Collapse kinds.
    AdPlacementBanner& bannerRecord(int net, ScriptedNetwork::Kind kind, const std::string& placement) {
        return static_cast<AdPlacementBanner&>(*scene.net(net).record(kind, placement));
    }

    AdsHubScene scene;
    // Null until build() has run. It is a plain pointer to the created object, kept so that tests
    // can switch the backdrop on and see whether the hub switches it off.
    platform::GameObject* background = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- bottom banner walk

TEST_F(BannerTest, AFailingWalkTriesEachCircleEntryThenEachFallbackEntryOnceAndLogsTheError) {
    // Network 6 stands in both lists on purpose. The circle gives 0, 6, 3 and the fallback gives 6
    // again, so having failed in the circle does not exclude a network from the fallback. With 0.5
    // s per answer the four failures are over after about 2 s, well within the 10 s of
    // walkOrder().
    build({0, 6, 3});
    orders({0, 6, 3}, {6});
    ready();
    failAllBannerLoads();

    EXPECT_EQ(walkOrder([&] { hub().showBanner("start_game", kBottom, kPortrait, false, 320, 0); }),
              (std::vector<int>{0, 6, 3, 6}));
    EXPECT_EQ(countOf("ErrShowBanner"), 1);
    EXPECT_TRUE(hub().isShowBanner) << "the banner stays wanted";
    // The request said "start_game" and the adapter sees "bn_start_game": the hub adds the prefix.
    // A single entry also shows that the circle does not wrap round to network 0 again.
    EXPECT_EQ(scene.net(0).placementsOf("showBanner"), (std::vector<std::string>{"bn_start_game"}));
    EXPECT_EQ(hub().statusLoadBanner, -1);
}

TEST_F(BannerTest, AWalkStopsAtTheFirstBannerThatLoadsAndTheNextRequestGoesOnFromTheCirclePosition) {
    build({0, 6, 3});
    orders({0, 6, 3}, {});
    ready();
    // Just network 0 fails, so the walk needs two steps: 0 fails after 0.5 s, 6 loads after
    // another 0.5 s, and 3 is left for the next request.
    scene.net(0).defaultScript.load.ok = false;

    // This name already carries the prefix and must not get a second one; the record looked up
    // below is still "bn_start_game". The later request passes a bare name, so both forms are
    // accepted.
    EXPECT_EQ(walkOrder([&] { hub().showBanner("bn_start_game", kBottom, kPortrait, false, 320, 0); }),
              (std::vector<int>{0, 6}));
    EXPECT_EQ(countOf("ErrShowBanner"), 0);
    EXPECT_EQ(hub().bnCurrShow, 6);
    EXPECT_TRUE(hub().isLoadBannerok);
    EXPECT_EQ(hub().statusLoadBanner, 1);
    EXPECT_TRUE(bannerRecord(6, ScriptedNetwork::Kind::Banner, "bn_start_game").isRealShow);

    // The circle position persists: the next request starts at network 3.
    EXPECT_EQ(walkOrder([&] { hub().showBanner("start_battle", kBottom, kPortrait, false, 320, 0); }),
              (std::vector<int>{3}));
}

TEST_F(BannerTest, AWalkEndsWhenTheAskedPlacementIsAlreadyLoading) {
    build({0, 6});
    orders({0, 6}, {});
    ready();
    // The failure comes after 2 s instead of 0.5 s, so the load started on the next line is still
    // pending when the hub makes its request.
    scene.net(0).defaultScript.load = {.ok = false, .delay = 2.0f};
    scene.net(0).loadBanner("bn_start_game", false, nullptr);  // a load already under way

    // Network 0 is asked although its load is pending, and network 6 follows it. Network 6 keeps
    // its default script and loads, which is what makes isLoadBannerok true below.
    EXPECT_EQ(walkOrder([&] { hub().showBanner("start_game", kBottom, kPortrait, false, 320, 0); }),
              (std::vector<int>{0, 6}));
    EXPECT_TRUE(hub().isLoadBannerok);
}

TEST_F(BannerTest, ABannerRequestedBeforeTheNetworksAreReadyIsReplayedWithItsArgumentsWithin7Seconds) {
    build({0, 6});
    orders({6}, {});
    hub().showBanner("start_game", kBottom, kPortrait, false, 320, 0.25f);
    // Parking keeps the placement with its prefix and the width, and already marks the banner as
    // wanted. These remembered values are what the replay uses, so losing one would show a
    // different banner after 7 s.
    EXPECT_TRUE(hub().isWaitShowBanner);
    EXPECT_EQ(hub().memPlacementBn, "bn_start_game");
    EXPECT_EQ(hub().bnWidth, 320);
    EXPECT_TRUE(hub().isShowBanner);

    // 6.9 s ends just before readiness and the following 0.2 s carries the clock to 7.1 s, so the
    // two checks enclose the moment of the replay.
    Engine::runFor(6.9);
    EXPECT_EQ(bannerShows(), 0) << "nothing is shown while parked";
    Engine::runFor(0.2);
    EXPECT_FALSE(hub().isWaitShowBanner);
    EXPECT_EQ(scene.net(6).placementsOf("showBanner"), (std::vector<std::string>{"bn_start_game"}));
    // Width and position are checked on the adapter's side, because the hub's own copies would
    // look right even if the replay passed other values.
    EXPECT_EQ(scene.net(6).bnWidth, 320);
    EXPECT_EQ(bannerRecord(6, ScriptedNetwork::Kind::Banner, "bn_start_game").posBanner,
              static_cast<int>(kBottom));

    // A later readiness report finds nothing parked.
    hub().onAdsInitSuc();
    EXPECT_EQ(bannerShows(), 1);
}

TEST_F(BannerTest, CollapsibleAndRectangleRequestsAreParkedAndReplayedWithFlagDefault1) {
    build({0, 6});
    orders({6}, {});
    // True means that the request was accepted, not that anything is on screen: the adapter has
    // not been called at this point.
    EXPECT_TRUE(hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, -1));
    // Both kinds are parked together to show that each has its own waiting flag and that one
    // request does not overwrite the other.
    hub().showBannerRect("setting", AD_BANNER_POS::CENTER, 300, 0, 12, 1);
    EXPECT_TRUE(hub().isWaitShowCollapseBanner);
    EXPECT_TRUE(hub().isWaitShowRectBanner);
    EXPECT_EQ(scene.net(0).count("showCollapseBanner"), 0);
    EXPECT_EQ(scene.net(0).count("showRectBanner"), 0);

    Engine::runFor(7.1);
    // The prefix depends on the kind: the same replay gives "cl_main_menu" for the collapsible and
    // "rect_setting" for the rectangle. Both go to network 0, although the banner order names
    // network 6.
    EXPECT_EQ(scene.net(0).placementsOf("showCollapseBanner"), (std::vector<std::string>{"cl_main_menu"}));
    EXPECT_EQ(scene.net(0).placementsOf("showRectBanner"), (std::vector<std::string>{"rect_setting"}));
    EXPECT_FALSE(hub().isWaitShowCollapseBanner);
    EXPECT_FALSE(hub().isWaitShowRectBanner);
}

TEST_F(BannerTest, HidingBeforeTheNetworksAreReadyDropsTheParkedBanner) {
    build({0, 6});
    hub().showBanner("start_game", kBottom, kPortrait, false, 320, 0);
    // Hiding has to cancel the parked request as well. Otherwise the replay at 7 s would bring up
    // a banner that the game has already dismissed; the 7.5 s run below goes past that moment.
    hub().hideBanner();
    Engine::runFor(7.5);
    EXPECT_EQ(bannerShows(), 0);
    EXPECT_FALSE(hub().isShowBanner);
}

TEST_F(BannerTest, ACollapsibleAskedWithTheBottomBannerIsLoadedDuringTheWalkAndShownOnceTheBannerLoads) {
    build({0, 6});
    orders({6}, {});
    ready();
    // The fourth argument asks for the collapsible along with the bottom banner. It is loaded at
    // once, under the bottom banner's own placement name instead of one with the "cl_" prefix.
    hub().showBanner("start_game", kBottom, kPortrait, true, 320, 0);
    EXPECT_EQ(scene.net(0).placementsOf("loadNtCl"), (std::vector<std::string>{"bn_start_game"}));
    EXPECT_EQ(scene.net(0).count("showNtCl"), 0);
    // The bottom banner answers at 0.5 s, so 0.6 s is just enough for its success to release the
    // collapsible.
    Engine::runFor(0.6);
    EXPECT_EQ(scene.net(0).placementsOf("showNtCl"), (std::vector<std::string>{"bn_start_game"}));
}

// ---------------------------------------------------------------- gates

struct GateCase {
    const char* name;
    // Runs after ready() and before the request. It receives the hub because one gate is a field
    // of its configuration; the others act through the stored preferences and the simulated
    // device.
    std::function<void(AdsHelper&)> apply;
    bool collapsibleAndRectToo;  // the gate also stops the collapsible and rectangle banners
};

class BannerGateTest : public BannerTest, public ::testing::WithParamInterface<GateCase> {};

// The gate is applied once the networks are ready, so a request that shows nothing was refused and
// not merely parked. The backdrop is switched on before the request, since otherwise finding it
// inactive would prove nothing.
TEST_P(BannerGateTest, ARefusedRequestShowsNothingAndHidesTheBackdrop) {
    build({0, 6});
    ready();
    GetParam().apply(hub());
    background->SetActive(true);

    hub().showBanner("start_game", kBottom, kPortrait, false, 320, 0);
    EXPECT_FALSE(background->activeSelf());
    EXPECT_FALSE(hub().isShowBanner);
    EXPECT_EQ(bannerShows(), 0);

    // The Android version gate stops here: it concerns the bottom banner, and its case claims
    // nothing about the other two kinds.
    if (!GetParam().collapsibleAndRectToo) return;
    background->SetActive(true);
    EXPECT_FALSE(hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, -1));
    EXPECT_FALSE(background->activeSelf());
    hub().showBannerRect("setting", AD_BANNER_POS::CENTER, 300, 0, 12, 1);
    EXPECT_EQ(scene.net(0).count("showCollapseBanner"), 0);
    EXPECT_EQ(scene.net(0).count("showRectBanner"), 0);
    EXPECT_EQ(bannerShows(), 0);
}

// A set mask bit leaves a kind enabled, and banners own bit 0. 14 is binary 1110, so bit 0 is
// clear and banners are off while interstitial and rewarded ads stay on.
INSTANTIATE_TEST_SUITE_P(
    Gates, BannerGateTest,
    ::testing::Values(
        GateCase{"RemoveAdsWord", [](AdsHelper&) { PlayerPrefs::SetInt("key_mem_rm_ads", 2); }, true},
        GateCase{"BannersMaskedOff", [](AdsHelper& h) { h.currConfig.maskAdsStatus = 14; }, true},
        GateCase{"AndroidVersionBelowTheBannerMinimum",
                 [](AdsHelper&) {
                     // The device reports 29 and the stored minimum is 30, one version too low, so
                     // the refusal is tested right at the limit.
                     host::sim::Java::setStaticField("android.os.Build$VERSION", "SDK_INT", std::int32_t{29});
                     PlayerPrefs::SetInt("android_build_ver_show_bn", 30);
                 },
                 false}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- collapsible banner

TEST_F(BannerTest, CollapsibleAllowsMaxShowPlusOneShowsPerCountingLevel) {
    build({0, 6});
    ready();
    AdCfPlacement& r = rule("cl_main_menu");
    // A request passes while the count of earlier shows is not above maxShow. With 2, the counts
    // 0, 1 and 2 pass and the fourth request meets 3 and is refused, which makes three shows.
    r.maxShow = 2;
    // The least time and the level intervals are switched off so that the count alone decides;
    // with a least time in force the second request in the same instant would be refused for that
    // reason.
    r.delTime = 0;
    r.apply_interval = 0;
    scene.net(0).setLoaded(ScriptedNetwork::Kind::Collapse, "cl_main_menu");

    std::vector<bool> answers;
    for (int i = 0; i < 4; ++i)
        answers.push_back(hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, 5));
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(scene.net(0).count("showCollapseBanner"), 3);

    // A new counting level starts the count again.
    EXPECT_TRUE(hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, 6));
    EXPECT_EQ(r.lv4countShow, 6);
    EXPECT_EQ(r.countshow, 1);
}

TEST_F(BannerTest, CollapsibleKeepsItsLeastTimeBetweenShowsAndItsLowestLevel) {
    build({0, 6});
    ready();
    AdCfPlacement& r = rule("cl_main_menu");
    // delTime is in seconds. After the show at 0 s, the request at 4.0 s is refused and the one at
    // 5.1 s passes. The refusal therefore does not restart the waiting time, or the third request
    // would come only 1.1 s into it.
    r.delTime = 5;
    EXPECT_TRUE(hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, -1));
    Engine::runFor(4.0);
    EXPECT_FALSE(hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, -1));
    Engine::runFor(1.1);
    EXPECT_TRUE(hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, -1));

    // The normal level (1 here) below the rule's lowest level refuses.
    r.delTime = 0;
    r.lvStart = 2;
    // The counting level 7 in the last argument lies above lvStart but does not help: the lowest
    // level is compared with the normal level, 1 here, which is below 2.
    EXPECT_FALSE(hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, 7));
    EXPECT_EQ(scene.net(0).count("showCollapseBanner"), 2);
}

TEST_F(BannerTest, CollapsibleWithLevelIntervalsNeedsTheEntrysCountOfRequestsSinceTheLastShow) {
    build({0, 6});
    ready();
    AdCfPlacement& r = rule("cl_main_menu");
    r.delTime = 0;
    r.apply_interval = 1;
    // The entry covers levels 1 to 9 and asks for 3 requests per show. After the first show,
    // requests two and three bring the count to 1 and 2 and are refused, and the fourth reaches 3
    // and passes.
    hub().currConfig.clListIntervalShow = {IntervalLevelShowfull{1, 10, 3}};
    auto request = [&](int lv) {
        return hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, lv);
    };
    EXPECT_TRUE(request(5)) << "the first request of the run passes";
    EXPECT_FALSE(request(5));
    EXPECT_FALSE(request(5));
    EXPECT_TRUE(request(5));
    EXPECT_TRUE(request(10)) << "level 10 lies outside the entry (end excluded) and needs 1";
    EXPECT_EQ(scene.net(0).count("showCollapseBanner"), 3);
}

TEST_F(BannerTest, CollapsibleWithoutAShowingRuleFallsBackToTheDefaultBottomBanner) {
    build({0, 6});
    orders({6}, {});
    ready();
    // With flag 0 the call answers false, but the player still gets a banner: the collapsible is
    // hidden and the ordinary walk runs for "bn_default", not for a name made from the requested
    // placement.
    rule("cl_main_menu").flagShow = 0;
    EXPECT_FALSE(hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, -1));
    EXPECT_EQ(scene.net(0).count("hideCollapseBanner"), 1);
    EXPECT_EQ(scene.net(0).count("showCollapseBanner"), 0);
    EXPECT_EQ(scene.net(6).placementsOf("showBanner"), (std::vector<std::string>{"bn_default"}));

    // No rule at all and a negative default: the same fallback.
    EXPECT_FALSE(hub().showBannerCollapse("other", "main_menu", kBottom, kPortrait, 320, 0, -1, -1));
    EXPECT_EQ(scene.net(6).count("showBanner"), 2);
}

TEST_F(BannerTest, TheBottomBannerStandingInForTheCollapsibleStaysUpUntilTheCollapsibleLoads) {
    build({0, 6});
    orders({6}, {});
    ready();
    scene.net(0).script("cl_main_menu").load.delay = 2.0f;

    EXPECT_TRUE(hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, -1));
    EXPECT_EQ(scene.net(6).placementsOf("showBanner"), (std::vector<std::string>{"bn_main_menu"}));
    EXPECT_TRUE(hub().bnIsCl);
    EXPECT_EQ(hub().memPlacementBn, "bn_main_menu");

    Engine::runFor(1.0);  // the stand-in has loaded; the collapsible has not
    EXPECT_EQ(scene.net(6).count("hideBanner"), 0);
    EXPECT_TRUE(hub().isShowBanner);
    EXPECT_TRUE(bannerRecord(6, ScriptedNetwork::Kind::Banner, "bn_main_menu").isRealShow);

    Engine::runFor(1.5);  // the collapsible loaded: the bottom banner gives way
    EXPECT_EQ(scene.net(6).count("hideBanner"), 1);
    EXPECT_FALSE(hub().isShowBanner);
    EXPECT_FALSE(bannerRecord(6, ScriptedNetwork::Kind::Banner, "bn_main_menu").isRealShow);
    EXPECT_TRUE(bannerRecord(0, ScriptedNetwork::Kind::Collapse, "cl_main_menu").isRealShow);
}

TEST_F(BannerTest, ABottomBannerRequestedEarlierIsHiddenWhenItLoadsAfterTheCollapsibleShowed) {
    build({0, 6});
    orders({6}, {});
    ready();
    // The bottom banner answers 2 s after its request, while the collapsible is already loaded and
    // shows at once. The late success then arrives for a banner that is no longer wanted.
    scene.net(6).defaultScript.load.delay = 2.0f;
    hub().showBanner("start_game", kBottom, kPortrait, false, 320, 0);
    scene.net(0).setLoaded(ScriptedNetwork::Kind::Collapse, "cl_main_menu");

    EXPECT_TRUE(hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, -1));
    EXPECT_FALSE(hub().isShowBanner) << "a shown collapsible hides the bottom banner";
    // Showing the collapsible may already have called hideBanner, so the number is taken here, and
    // exactly one more is expected when the late load arrives at 2 s.
    const int hides = scene.net(6).count("hideBanner");
    Engine::runFor(2.1);
    EXPECT_EQ(scene.net(6).count("hideBanner"), hides + 1);
}

TEST_F(BannerTest, ACollapsibleThatFailsAtOnceGetsOneBottomBannerInItsPlace) {
    build({0, 6});
    orders({6}, {});
    ready();
    // failSync makes the failure come back inside the show call itself, before the hub has
    // finished handling the request.
    scene.net(0).script("cl_main_menu").load = {.ok = false, .failSync = true};

    EXPECT_TRUE(hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, -1));
    EXPECT_EQ(scene.net(6).placementsOf("showBanner"), (std::vector<std::string>{"bn_main_menu"}));
    EXPECT_TRUE(hub().bnIsCl);
    Engine::runFor(1.0);
    EXPECT_EQ(scene.net(6).count("showBanner"), 1);
    EXPECT_TRUE(bannerRecord(6, ScriptedNetwork::Kind::Banner, "bn_main_menu").isRealShow);
}

TEST_F(BannerTest, CollapsiblePreloadFollowsTheRuleAndItsBannerType) {
    build({0, 6});
    ready();
    // One row gives a rule's flag and banner type together with the loads expected from network 0.
    // Preloading needs a flag above 0: 1 loads, while 0 and -1 do not. typeAd then chooses the
    // call, 0 for loadCollapseBanner and 1 for loadNtCl.
    struct Case {
        int flag;
        int typeAd;
        int loadCollapse;
        int loadNative;
    };
    for (const Case c : {Case{1, 0, 1, 0}, Case{1, 1, 0, 1}, Case{-1, 0, 0, 0}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE("flag " + std::to_string(c.flag) + " typeAd " + std::to_string(c.typeAd));
        // The rows share one scene, so without clearing the calls the load of the first row would
        // be counted in the later ones.
        scene.net(0).clearCalls();
        rule("cl_main_menu").flagShow = c.flag;
        rule("cl_main_menu").typeAd = c.typeAd;
        hub().loadBannerCollapse("main_menu", kPortrait, 320, 0, 1, -1);
        EXPECT_EQ(scene.net(0).count("loadCollapseBanner", "cl_main_menu"), c.loadCollapse);
        EXPECT_EQ(scene.net(0).count("loadNtCl", "cl_main_menu"), c.loadNative);
    }
    // A negative flag still lets the show through.
    rule("cl_main_menu").flagShow = -1;
    // This separates the two uses of the flag: -1 stops the preload but not the show, while 0
    // stops both.
    EXPECT_TRUE(hub().showBannerCollapse("main_menu", "main_menu", kBottom, kPortrait, 320, 0, 1, -1));
}

// ---------------------------------------------------------------- rectangle banner

TEST_F(BannerTest, RectangleIsAskedOfNetwork0UnlessItsRuleIsOff) {
    build({0, 6});
    ready();
    hub().showBannerRect("setting", AD_BANNER_POS::CENTER, 300, 0.5f, 12, 1);
    EXPECT_EQ(scene.net(0).placementsOf("showRectBanner"), (std::vector<std::string>{"rect_setting"}));
    EXPECT_EQ(scene.net(0).bnRectWidth, 300);
    EXPECT_EQ(hub().memPlacementRect, "rect_setting");
    EXPECT_EQ(hub().bnRectDyVertical, 12);

    rule("rect_end_game").flagShow = 0;
    // A request refused by its rule leaves no trace: the count stays at 1 and the remembered
    // placement is still the one from the accepted request.
    hub().showBannerRect("end_game", AD_BANNER_POS::CENTER, 300, 0, 0, 1);
    EXPECT_EQ(scene.net(0).count("showRectBanner"), 1);
    EXPECT_EQ(hub().memPlacementRect, "rect_setting");

    hub().hideBannerRect();
    EXPECT_EQ(scene.net(0).count("hideRectBanner"), 1);
    // The rectangle was asked of network 0, and hiding it goes to the same network; network 6 is
    // left alone.
    EXPECT_EQ(scene.net(6).count("hideRectBanner"), 0);
}

// ---------------------------------------------------------------- hide and destroy

TEST_F(BannerTest, HideDestroyAndHideOtherReachTheRegisteredAdapters) {
    build({0, 6, 3});
    ready();
    // A disabled adapter may still hold a banner from the time it was enabled, so hiding and
    // destroying go by registration, not by isEnable.
    scene.net(3).isEnable = false;  // registered all the same
    hub().showBanner("start_game", kBottom, kPortrait, false, 320, 0);

    // The argument is the network to spare: 0 and 3 are hidden and 6 is not. The banner stays
    // wanted, unlike after hideBanner() below.
    hub().hideOtherBanner(6);
    EXPECT_EQ(scene.net(0).count("hideBanner"), 1);
    EXPECT_EQ(scene.net(6).count("hideBanner"), 0);
    EXPECT_EQ(scene.net(3).count("hideBanner"), 1);
    EXPECT_TRUE(hub().isShowBanner);

    hub().hideBanner();
    EXPECT_FALSE(hub().isShowBanner);
    // Hiding keeps the loaded banners for later use; destroyBanner() is what releases them. Both
    // also hide the collapsible that network 0 can show along with the bottom banner, so its count
    // goes from 1 to 2.
    for (int id : {0, 6, 3}) EXPECT_EQ(scene.net(id).count("destroyBanner"), 0);
    EXPECT_EQ(scene.net(0).count("hideNtCl"), 1);

    hub().destroyBanner();
    for (int id : {0, 6, 3}) EXPECT_EQ(scene.net(id).count("destroyBanner"), 1) << id;
    EXPECT_EQ(scene.net(0).count("hideNtCl"), 2);

    // The argument chooses between hiding (false) and destroying (true). One call of each kind
    // shows that destroying does not hide first.
    hub().hideBannerCollapse(false);
    hub().hideBannerCollapse(true);
    EXPECT_EQ(scene.net(0).count("hideCollapseBanner"), 1);
    EXPECT_EQ(scene.net(0).count("destroyCollapseBanner"), 1);
}

// ---------------------------------------------------------------- reload routine and reports

TEST_F(BannerTest, AFailedBannerIsRebuiltAtTheFirstCheck20SecondsAfterTheFailure) {
    build({0, 6});
    orders({0, 6}, {});
    ready();
    failAllBannerLoads();
    hub().showBanner("start_game", kBottom, kPortrait, false, 320, 0);
    // Networks 0 and 6 fail at 0.5 s and 1.0 s, so the walk has ended with its error by now and
    // what follows is the work of the periodic check alone.
    Engine::runFor(2.0);
    ASSERT_EQ(countOf("ErrShowBanner"), 1);
    ASSERT_EQ(hub().statusLoadBanner, -1);

    // The check at 20 s finds the first failure report 19.5 s old.
    Engine::runFor(18.5);
    EXPECT_EQ(scene.net(0).count("destroyBanner"), 0);

    // At 40 s: destroyed and asked again with the remembered request.
    scene.net(6).defaultScript.load.ok = true;
    // The walk has already asked for banners, so the rebuild is proved by a rise above this number
    // and not by the number itself.
    const int before = bannerShows();
    Engine::runFor(21.0);
    EXPECT_EQ(scene.net(0).count("destroyBanner"), 1);
    EXPECT_EQ(scene.net(6).count("destroyBanner"), 1);
    EXPECT_GT(bannerShows(), before);
    EXPECT_EQ(scene.net(6).placementsOf("showBanner").back(), "bn_start_game");
    EXPECT_TRUE(hub().isLoadBannerok);

    // Once a banner loaded in this run, failures are not rebuilt any more.
    failAllBannerLoads();
    // This walk fails as well, and 80 s would cover several checks. The destroy count stays at 1,
    // because the earlier success is remembered for the run.
    hub().showBanner("start_game", kBottom, kPortrait, false, 320, 0);
    Engine::runFor(80.0);
    EXPECT_EQ(scene.net(0).count("destroyBanner"), 1);
}

TEST_F(BannerTest, NoRebuildWhileTheNetworkIsUnreachable) {
    build({0, 6});
    ready();
    failAllBannerLoads();
    host::Network::setReachability(platform::NetworkReachability::NotReachable);
    hub().showBanner("start_game", kBottom, kPortrait, false, 320, 0);
    // 65 s takes in the checks at 20, 40 and 60 s. At 40 and 60 s the failure is more than 20 s
    // old, so being unreachable is what holds the rebuild back.
    Engine::runFor(65.0);
    EXPECT_EQ(scene.net(0).count("destroyBanner"), 0);
    EXPECT_EQ(hub().statusLoadBanner, -1);

    host::Network::setReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Another 20 s reaches the check at 80 s. The failure was not forgotten meanwhile, so the
    // rebuild follows without a new request.
    Engine::runFor(20.0);
    EXPECT_EQ(scene.net(0).count("destroyBanner"), 1);
}

TEST_F(BannerTest, LoadReportsKeepTheStatusAndTimes) {
    build({0});
    ready();
    // Moving the wall clock without running frames keeps the periodic check out of the test, and
    // the times can be compared to the millisecond.
    host::Clock::advanceWallClock(1000);
    hub().onBannerLoadFail(0);
    const std::int64_t firstFail = hub().tbnLoadFail;
    EXPECT_EQ(hub().statusLoadBanner, -1);
    host::Clock::advanceWallClock(1000);
    hub().onBannerLoadFail(0);
    EXPECT_EQ(hub().tbnLoadFail, firstFail) << "a repeated failure keeps the first time";

    host::Clock::advanceWallClock(1000);
    hub().onBannerLoadOk(0);
    EXPECT_EQ(hub().statusLoadBanner, 1);
    EXPECT_TRUE(hub().isLoadBannerok);
    // With the first failure at T, the second comes at T + 1000 and the success at T + 2000. The
    // success also moves the failure time up to its own, so the old failure no longer counts as 2
    // s old.
    EXPECT_EQ(hub().tbnLoadOk, firstFail + 2000);
    EXPECT_EQ(hub().tbnLoadFail, hub().tbnLoadOk);
}

TEST_F(BannerTest, ALoadSuccessLapsesAfterAMinute) {
    build({0});
    ready();
    hub().showBanner("start_game", kBottom, kPortrait, false, 320, 0);
    // The load succeeds at 0.5 s. At the 60 s check it is 59.5 s old and still counts; at 80 s it
    // is 79.5 s old and the status drops to 0.
    Engine::runFor(1.0);
    ASSERT_EQ(hub().statusLoadBanner, 1);
    Engine::runFor(59.5);  // checks at 20, 40 and 60 s: the success is not yet older than 60 s
    EXPECT_EQ(hub().statusLoadBanner, 1);
    Engine::runFor(20.0);
    EXPECT_EQ(hub().statusLoadBanner, 0);
    // A lapsed success is not a failure: the status becomes 0 and not -1, and the banner on screen
    // is not destroyed.
    EXPECT_EQ(scene.net(0).count("destroyBanner"), 0);
}

TEST_F(BannerTest, BannerRectangleReportIsLoggedAndRaised) {
    build({0});
    std::vector<std::pair<int, platform::Rect>> got;
    AdsHelper::CBGetHighBanner.subscribe([&](int id, platform::Rect r) { got.emplace_back(id, r); });
    // The report names network 6 although just network 0 was built, so it is passed on as it
    // comes, without a look at the registry.
    hub().onGetBanner(6, platform::Rect{0, 1800, 1080, 120});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 6);
    EXPECT_EQ(got[0].second.height, 120);
    EXPECT_TRUE(host::LogCapture::contains("aaaaa="));
}

TEST_F(BannerTest, BannerSizeScalesByTheScreenDensity) {
    build({0});
    // The factor is dpi / 160: a size of 50 stays 50 at 160 dpi and becomes 100 at 320 dpi.
    EXPECT_FLOAT_EQ(hub().getBannerSize(50), platform::Screen::dpi() * 50 / 160.0f);
}
