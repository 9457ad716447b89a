// AdsAdmobMy's banners against the simulated AdMob plugin: the load walk without
// retries, shows of loaded and not yet loaded banners, reloads and timers, the
// collapsible and rectangle banners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "platform/Time.h"
#include "tests/ads/adapters/AdmobAdapterScene.h"

namespace {

using admobtest::AdmobAdapterTest;
using host::Engine;
using testsupport::StateRecorder;

constexpr const char* kA = "ca-app-pub-3333333333333333/0000000001";
constexpr const char* kB = "ca-app-pub-3333333333333333/0000000002";
constexpr const char* kC = "ca-app-pub-3333333333333333/0000000003";
// Ids are joined with semicolons, and their order is the order in which a load tries them.
const std::string kThree = std::string(kA) + ";" + kB + ";" + kC;

// Placement "bn_start_game" isn't configured, so the commands carry "bn_default". The show returns
// false because nothing is loaded yet, and the result arrives through the callback.
TEST_F(AdmobAdapterTest, AFirstBannerShowAsksTheDefaultPlacementToShowThenLoadsIt) {
    build();
    start();
    StateRecorder rec;
    EXPECT_FALSE(admob->showBanner("bn_start_game", false, 1, 320, rec, 0, false));
    EXPECT_EQ(sent("showBanner", 0), std::vector<std::string>{"bn_default"});
    EXPECT_EQ(sent("loadBanner", 0), std::vector<std::string>{"bn_default"});
    // Just longer than the simulated load of 500 ms.
    Engine::runFor(0.6);
    EXPECT_EQ(rec.str(), "AD_LOAD_OK");
    EXPECT_EQ(scene.hub->statusLoadBanner, 1);

    // Shown again 10 s after the load: at once, no reload; 20 s after: at once and
    // the first id is loaded again 0.1 s later.
    struct Case {
        // Seconds to run before this show, added to the time already passed: the second case comes
        // a little over 20 s after the first load.
        double wait;
        bool reload;
    };
    for (const Case& c : {Case{10.0, false}, Case{10.0, true}}) {
        Engine::runFor(c.wait);
        // Cleared so that the count below covers this show alone.
        plugin()->clearCommands();
        StateRecorder again;
        EXPECT_TRUE(admob->showBanner("bn_start_game", false, 1, 320, again, 0, false));
        EXPECT_EQ(again.str(), "AD_SHOW");
        // Long enough for the 0.1 s delay of a reload, but too short for the load itself to
        // finish.
        Engine::runFor(0.15);
        EXPECT_EQ(plugin()->commandsTo("loadBanner").size(), c.reload ? 1u : 0u) << c.wait;
        // Lets a started reload complete, so the next case doesn't begin in the middle of a load.
        Engine::runFor(0.6);
    }

    // Destroyed, the ids still count as loaded: the next show is at once.
    admob->destroyBanner();
    StateRecorder afterDestroy;
    EXPECT_TRUE(admob->showBanner("bn_start_game", false, 1, 320, afterDestroy, 0, false));
    EXPECT_EQ(afterDestroy.str(), "AD_SHOW");
}

TEST_F(AdmobAdapterTest, BannerIdsAreTriedOnceEachAndTheFailureComesThroughTheQueue) {
    // Written before build, since the hub reads the store when it is created. Both placements get
    // the same three ids and differ in their second field, -1 or 0.
    platform::PlayerPrefs::SetString("cf_placement_banner", "bn_three,-1," + kThree + "#bn_high,0," + kThree);
    build();
    start();
    script([](auto& s) { s.failingIds = {kA, kB, kC}; });
    struct Case {
        const char* placement;
        bool highP;
        std::vector<std::string> tried;
        int hubStatus;  // statusLoadBanner afterwards: -1 told of the failure, 0 not told
    };
    // The order matters: the hub's status isn't reset between cases, so the one that leaves it at
    // 0 must run before the one that sets it to -1.
    for (const Case& c : {Case{"bn_high", true, {kA}, 0}, Case{"bn_three", false, {kA, kB, kC}, -1}}) {
        plugin()->clearCommands();
        StateRecorder rec;
        admob->showBanner(c.placement, false, 1, 320, rec, 0, c.highP);
        // Three failing attempts of 500 ms take about 1.5 s; the rest of the time would reveal an
        // unwanted retry.
        Engine::runFor(3.0);
        EXPECT_EQ(sent("loadBanner"), c.tried) << c.placement;
        EXPECT_EQ(rec.str(), "AD_LOAD_FAIL") << c.placement;
        // The index stays on the last id tried: 0 when the walk stops after the first, 2 after all
        // three.
        EXPECT_EQ(admob->dicPLBanner.at(c.placement)->adECPM.idxCurrEcpm, c.highP ? 0 : 2) << c.placement;
        EXPECT_EQ(scene.hub->statusLoadBanner, c.hubStatus) << c.placement;
    }

    // A second load request while loading replaces the waiting callback.
    script([](auto& s) { s.failingIds.clear(); });
    StateRecorder first, second;
    admob->loadBanner("bn_three", false, first);
    admob->loadBanner("bn_three", false, second);
    Engine::runFor(0.6);
    // The replaced callback gets no answer at all, not even a failure; the one load reports to the
    // second recorder.
    EXPECT_EQ(first.str(), "");
    EXPECT_EQ(second.str(), "AD_LOAD_OK");
}

TEST_F(AdmobAdapterTest, CollapsibleAndRectangleBannersNeedConfiguredPlacements) {
    build();
    start();
    // Removes what start-up sent, so the final check proves that neither call reached the plugin.
    plugin()->clearCommands();
    StateRecorder cl, rect;
    EXPECT_FALSE(admob->showCollapseBanner("cl_main_menu", "bn_main_menu", 1, 320, 0, cl));
    EXPECT_FALSE(admob->showRectBanner("rect_end_game", 1, 300, 0, 0, rect));
    EXPECT_EQ(cl.str(), "AD_LOAD_FAIL");
    EXPECT_EQ(rect.str(), "AD_LOAD_FAIL");
    EXPECT_TRUE(plugin()->commands().empty());
}

TEST_F(AdmobAdapterTest, RectangleBannerLoadsThenShowsAtOnce) {
    platform::PlayerPrefs::SetString("cf_placement_rect", std::string("rect_end_game,-1,") + kA);
    build();
    start();
    StateRecorder load;
    EXPECT_FALSE(admob->showRectBanner("rect_end_game", 1, 300, 0, 0, load));
    // The show call itself starts the load, without a separate load request.
    EXPECT_EQ(sent("loadBannerRect"), std::vector<std::string>{kA});
    // Shown again while loading: the show command goes out, the load answers.
    EXPECT_FALSE(admob->showRectBanner("rect_end_game", 1, 300, 0, 0, load));
    Engine::runFor(0.6);
    // One recorder was passed to both calls, and a single entry shows that the second call caused
    // no second answer.
    EXPECT_EQ(load.str(), "AD_LOAD_OK");
    StateRecorder shown;
    EXPECT_TRUE(admob->showRectBanner("rect_end_game", 1, 300, 0, 0, shown));
    EXPECT_EQ(shown.str(), "AD_SHOW");
    admob->destroyRectBanner();
    // For this kind, destroying sends a hide command to the plugin and no destroy command.
    EXPECT_FALSE(plugin()->commandsTo("hideBannerRect").empty());
    EXPECT_TRUE(plugin()->commandsTo("destroyBannerRect").empty());
}

TEST_F(AdmobAdapterTest, CollapsibleFailureFallsBackToTheDefaultBannerAtItsPlace) {
    platform::PlayerPrefs::SetString("cf_placement_collapse", std::string("cl_main_menu,-1,") + kA + ";" + kB);
    build();
    start();
    script([](auto& s) { s.failingIds = {kA, kB}; });
    StateRecorder rec;
    admob->showCollapseBanner("cl_main_menu", "bn_main_menu", 1, 320, 7.5f, rec);
    // Covers two failing attempts of 500 ms each, so both ids are tried before the checks.
    Engine::runFor(1.2);
    EXPECT_EQ(sent("loadBannerCl"), (std::vector<std::string>{kA, kB}));
    EXPECT_EQ(rec.str(), "AD_LOAD_FAIL");
    EXPECT_FALSE(plugin()->commandsTo("hideBannerCl").empty()) << "the hub hid the collapsible banner";
}

TEST_F(AdmobAdapterTest, CollapsibleAutoReloadTimerRunsOnScaledTimeFromAPeriodOfFive) {
    struct Case {
        int period;
        float timeScale;
        double firesAfter;  // seconds of unscaled time; 0: never
    };
    // A period of 4 doesn't fire, while 5 does. At half time scale the expected wait is 20 s, four
    // times the 5 s at normal scale and not twice.
    for (const Case& c : {Case{4, 1.0f, 0}, Case{5, 1.0f, 5.0}, Case{5, 0.5f, 20.0}}) {
        SCOPED_TRACE(c.period * 10 + c.timeScale);
        // The fixture is rebuilt by hand for each case, so that the engine, the scene and the
        // stored period start afresh. The settings must follow SetUp and precede build.
        TearDown();
        SetUp();
        scene = {};
        platform::PlayerPrefs::SetString("cf_placement_collapse", std::string("cl_main_menu,-1,") + kA);
        platform::PlayerPrefs::SetInt("cf_time_autoreload_bannercl", c.period);
        build();
        start();
        admob->showCollapseBanner("cl_main_menu", "bn_main_menu", 1, 320, 0, nullptr);
        Engine::runFor(0.5);  // loaded: the timer starts at 0
        Engine::runFor(0.1);
        // A count of 0 or more means the timer is running; this holds for the period of 4 as well.
        ASSERT_EQ(admob->tShowBannerCl >= 0, true);
        platform::Time::setTimeScale(c.timeScale);
        plugin()->clearCommands();
        if (c.firesAfter == 0) {
            Engine::runFor(30.0);
            EXPECT_TRUE(plugin()->commandsTo("loadBannerCl").empty());
            continue;
        }
        // The two runs bracket the expected moment. For 5 s nothing may be sent after 4.3 s, and
        // exactly one reload must have gone out after 5.8 s.
        Engine::runFor(c.firesAfter - 0.7);
        EXPECT_TRUE(plugin()->commandsTo("loadBannerCl").empty());
        Engine::runFor(1.5);
        EXPECT_EQ(plugin()->commandsTo("loadBannerCl").size(), 1u);
        // Time scale is global, so it goes back to normal before the next case.
        platform::Time::setTimeScale(1.0f);
    }
}

TEST_F(AdmobAdapterTest, CollapsedBannerFollowsItsPlacementRule) {
    platform::PlayerPrefs::SetString("cf_placement_collapse", std::string("cl_main_menu,-1,") + kA);
    build();
    start();
    admob->showCollapseBanner("cl_main_menu", "bn_main_menu", 1, 320, 0, nullptr);
    Engine::runFor(0.6);

    // Rule 1 with the default type: an expansion stops the auto-reload timer, the
    // collapse restarts it; a second collapse keeps the count at 0.
    admob->flagChangecl2Nm = 1;
    // A value other than 0 makes the change visible: the expansion must turn it negative, which
    // means stopped.
    admob->tShowBannerCl = 3;
    report("onShowed", {1, std::string("cl_main_menu"), std::string(kA)});
    // The report is queued as if from the plugin's own thread; the engine step delivers it to the
    // adapter.
    Engine::step();
    EXPECT_EQ(admob->StatusClViewShow, 1);
    EXPECT_TRUE(scene.hub->isBannerClExpand);
    EXPECT_LT(admob->tShowBannerCl, 0);
    // The second round repeats a collapse with nothing expanded, which must not take the count
    // below 0.
    for (int i = 0; i < 2; ++i) {
        report("onDismissed", {1, std::string("cl_main_menu"), std::string(kA)});
        Engine::step();
    }
    EXPECT_EQ(admob->StatusClViewShow, 0);
    EXPECT_FALSE(scene.hub->isBannerClExpand);
    EXPECT_GE(admob->tShowBannerCl, 0);

    // A click: later expansions are not counted until the next load.
    report("onClick", {1, std::string("cl_main_menu"), std::string(kA)});
    Engine::runFor(0.1);
    EXPECT_EQ(admob->statusShowCl, 2);
    report("onShowed", {1, std::string("cl_main_menu"), std::string(kA)});
    Engine::step();
    // After the click the same report that raised the count to 1 earlier leaves it at 0.
    EXPECT_EQ(admob->StatusClViewShow, 0);

    // Rule 2: the collapse hides the collapsible banner and stops its timers.
    admob->flagChangecl2Nm = 2;
    // Clears earlier commands, so a hide command found below must come from this collapse.
    plugin()->clearCommands();
    report("onDismissed", {1, std::string("cl_main_menu"), std::string(kA)});
    Engine::step();
    EXPECT_FALSE(plugin()->commandsTo("hideBannerCl").empty());
    // Negative values show that both timers are stopped, the auto-reload and the one for the
    // change of banner.
    EXPECT_LT(admob->tShowBannerCl, 0);
    EXPECT_LT(admob->tChangeCl2Nm, 0);
}

}  // namespace
