// AdsMax banners against the simulated SDK: sizing and position, load-to-show,
// failure notice, destroy and a remote id change.
#include <gtest/gtest.h>

#include "ads/orchestration/AdsHelper.h"
#include "support/Fixture.h"
#include "tests/ads/adapters/MaxScene.h"

using davazi::sdk::AD_BANNER_POS;
using davazi::sdk::AdsMax;
using host::sim::MaxSdkSim;
using host::sim::MaxUnitScript;
using testsupport::MaxScene;
using testsupport::StateRecorder;

namespace {

// Checks how banner requests turn into SDK commands by comparing the simulated banner, the
// placement record and the hub's status. A show returns true only when a loaded banner is ready;
// otherwise it returns false, starts a load and remembers that the banner is wanted. The load's
// result then arrives through the callback as simulated time passes. Various placement names end
// at the same ad unit, bn-six, while bn-eleven belongs to the other instance. Positions are passed
// as plain integers, hence the casts.
constexpr int kTop = static_cast<int>(AD_BANNER_POS::TOP);
constexpr int kBottom = static_cast<int>(AD_BANNER_POS::BOTTOM);

class AdsMaxBannerTest : public EngineTest {
protected:
    MaxScene s;
    // Builds with a device of this screen width and dots per inch, and a banner
    // already created and loaded.
    void buildWithLoadedBanner(int screenWidth = 1080, float dpi = 420, bool tablet = false) {
        // The engine is reset with its own settings because screen width and density feed the
        // adaptive size, and they must be in place before the adapter is built.
        host::Settings st;
        st.screenWidth = screenWidth;
        st.dpi = dpi;
        host::Engine::reset(st);
        MaxSdkSim::setTablet(tablet);
        s.buildInitialised();
        s.max->loadBanner("bn_default", false, nullptr);
        // The simulated load takes 500 ms by default, so one second is enough for it to finish.
        host::Engine::runFor(1.0);
        // Set-up commands are dropped so that later counts cover only what the test itself causes.
        MaxSdkSim::clearCommands();
    }
};

// One row of the width rule: the requested width and the device on the left, the resulting banner
// width and the text of the adaptive flag on the right.
struct SizeCase {
    int width;
    bool tablet;
    int screenWidth;
    float dpi;
    float expected;
    const char* adaptive;
};

class AdsMaxBannerSizeTest : public AdsMaxBannerTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(AdsMaxBannerSizeTest, ShowSetsTheWidthTheRuleGives) {
    const SizeCase c = GetParam();
    buildWithLoadedBanner(c.screenWidth, c.dpi, c.tablet);
    // The true result confirms that the loaded banner was reused under another placement name, so
    // the width is applied by the show and not by a new load.
    ASSERT_TRUE(s.max->showBanner("bn_game", false, kBottom, c.width, nullptr, 0, false));
    const auto b = MaxSdkSim::banner("bn-six");
    EXPECT_FLOAT_EQ(b.width, c.expected);
    EXPECT_EQ(b.extras.at("adaptive_banner"), c.adaptive);
    EXPECT_TRUE(b.shown);
}

// Widths from -1 to 9 fall back to the standard size, 320 on a phone and 728 on a tablet, and from
// 10 upwards the number is used as given, even on a tablet. At -2 and below the banner is adaptive
// and spans the screen in density-independent units: 1080 * 160 / 480 = 360, and likewise 720 *
// 160 / 320 = 360. With density 0 or -3 the divisor becomes 160, which leaves 1080.
INSTANTIATE_TEST_SUITE_P(Widths, AdsMaxBannerSizeTest,
                         ::testing::Values(SizeCase{-1, false, 1080, 420, 320, "false"},
                                           SizeCase{0, false, 1080, 420, 320, "false"},
                                           SizeCase{9, false, 1080, 420, 320, "false"},
                                           SizeCase{9, true, 1080, 420, 728, "false"},
                                           SizeCase{10, true, 1080, 420, 10, "false"},
                                           SizeCase{468, false, 1080, 420, 468, "false"},
                                           SizeCase{-2, false, 1080, 480, 360, "true"},
                                           SizeCase{-5, false, 720, 320, 360, "true"},
                                           // An unknown density counts as 160.
                                           SizeCase{-2, false, 1080, 0, 1080, "true"},
                                           SizeCase{-2, false, 1080, -3, 1080, "true"}));

TEST_F(AdsMaxBannerTest, OnlyTopPlacesTheBannerAtTheTop) {
    buildWithLoadedBanner();
    // The pairs hold the requested position and the code sent to the SDK. 2 and 3 stand for the
    // values that are neither top nor bottom, and they must end at the bottom.
    const std::pair<int, int> cases[] = {{kTop, 1}, {kBottom, 7}, {2, 7}, {3, 7}};
    for (const auto& [pos, code] : cases) {
        ASSERT_TRUE(s.max->showBanner("bn_default", false, pos, 0, nullptr, 0, false));
        EXPECT_EQ(MaxSdkSim::banner("bn-six").position, code) << pos;
        EXPECT_EQ(s.max->bnCurrPos, code);
    }
}

TEST_F(AdsMaxBannerTest, ShowBeforeAnyLoadLoadsAndShowsWhenCreated) {
    s.buildInitialised();
    StateRecorder cb;
    // False means only that nothing was loaded yet. The callback therefore reports the load,
    // AD_LOAD_OK, and not a show state.
    EXPECT_FALSE(s.max->showBanner("bn_start", false, kTop, 0, cb, 0, false));
    auto b = MaxSdkSim::banner("bn-six");
    EXPECT_TRUE(b.created);
    EXPECT_TRUE(b.shown);  // wanted on screen: shown as soon as created
    EXPECT_EQ(b.position, 1);
    host::Engine::runFor(1.0);
    EXPECT_EQ(cb.str(), "AD_LOAD_OK");
    EXPECT_EQ(s.hub->statusLoadBanner, 1);
    // The request named bn_start, but the state lives in the bn_default record that it resolved
    // to.
    EXPECT_TRUE(s.max->dicPLBanner["bn_default"]->isRealShow);
}

// Hiding removes the banner from the screen without clearing isShow. A reload then destroys the
// old banner, creates another and shows it straight away because the wish is still set.
TEST_F(AdsMaxBannerTest, HideWithoutAPendingLoadKeepsTheWishToShow) {
    buildWithLoadedBanner();
    ASSERT_TRUE(s.max->showBanner("bn_default", false, kBottom, 0, nullptr, 0, false));
    s.max->hideBanner();
    EXPECT_FALSE(MaxSdkSim::banner("bn-six").shown);
    EXPECT_TRUE(s.max->dicPLBanner["bn_default"]->isShow);
    s.max->tryLoadBanner("bn_default");  // a reload shows the new banner
    EXPECT_TRUE(MaxSdkSim::banner("bn-six").shown);
    EXPECT_EQ(MaxSdkSim::count("DestroyBanner"), 1);
}

TEST_F(AdsMaxBannerTest, FailedLoadAnswersAtOnceNoticesTheHubLaterAndLoadsAgainOnTheNextShow) {
    s.buildInitialised();
    MaxUnitScript fail;
    fail.loadSucceeds = false;
    fail.loadDelayMs = 100;
    MaxSdkSim::setScript("bn-six", fail);
    StateRecorder cb;
    EXPECT_FALSE(s.max->showBanner("bn_default", false, kBottom, 0, cb, 0, false));
    host::Engine::runFor(0.2);
    EXPECT_EQ(cb.str(), "AD_LOAD_FAIL");
    EXPECT_FALSE(MaxSdkSim::banner("bn-six").shown);
    EXPECT_NE(s.hub->statusLoadBanner, -1);  // the notice waits 1 s
    host::Engine::runFor(1.1);
    EXPECT_EQ(s.hub->statusLoadBanner, -1);

    MaxSdkSim::setScript("bn-six", MaxUnitScript{});
    const int created = MaxSdkSim::banner("bn-six").creations;
    StateRecorder again;
    EXPECT_FALSE(s.max->showBanner("bn_default", false, kBottom, 0, again, 0, false));
    // The creation count shows that a failed banner is created anew, rather than the show waiting
    // on the dead one.
    EXPECT_EQ(MaxSdkSim::banner("bn-six").creations, created + 1);
    host::Engine::runFor(1.0);
    EXPECT_EQ(again.str(), "AD_LOAD_OK");
}

TEST_F(AdsMaxBannerTest, DestroyForgetsTheBannerSoTheNextShowLoadsAgain) {
    buildWithLoadedBanner();
    ASSERT_TRUE(s.max->showBanner("bn_default", false, kBottom, 0, nullptr, 0, false));
    s.max->destroyBanner();
    EXPECT_FALSE(MaxSdkSim::banner("bn-six").created);
    // Both flags must fall with the SDK banner. If isloaded stayed true, the next show would take
    // the path for a ready banner and find nothing to display.
    auto pl = s.max->dicPLBanner["bn_default"];
    EXPECT_FALSE(pl->isloaded);
    EXPECT_FALSE(pl->isRealShow);
    EXPECT_FALSE(s.max->showBanner("bn_default", false, kBottom, 0, nullptr, 0, false));
    EXPECT_TRUE(MaxSdkSim::banner("bn-six").created);
}

TEST_F(AdsMaxBannerTest, ARemoteIdChangeDestroysTheOldBannerAndAnswersItsPendingLoad) {
    s.buildInitialised();
    StateRecorder pending;
    s.max->loadBanner("bn_default", false, pending);
    s.max->setBannerId("bn-six-new");
    StateRecorder fresh;
    EXPECT_FALSE(s.max->showBanner("bn_default", false, kBottom, 0, fresh, 0, false));
    // No frame has run since the load, so the pending caller is answered inside the adapter calls
    // themselves, at the moment its banner is given up.
    EXPECT_EQ(pending.str(), "AD_LOAD_FAIL");
    EXPECT_FALSE(MaxSdkSim::banner("bn-six").created);
    EXPECT_TRUE(MaxSdkSim::banner("bn-six-new").created);
    host::Engine::runFor(1.0);
    // A full second gives the old id's load time to report; the caller must still have heard
    // exactly one answer.
    EXPECT_EQ(pending.states().size(), 1u);
    EXPECT_EQ(fresh.str(), "AD_LOAD_OK");
}

TEST_F(AdsMaxBannerTest, TheLoadedBannerReportsItsRectangleAndHidesTheOthers) {
    s.buildInitialised();
    std::vector<std::pair<int, platform::Rect>> rects;
    davazi::sdk::AdsHelper::CBGetHighBanner.subscribe([&](int id, platform::Rect r) { rects.emplace_back(id, r); });
    s.hub->bnCurrShow = 6;
    s.max->showBanner("bn_default", false, kTop, 0, nullptr, 0, false);
    host::Engine::runFor(1.0);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects.back().first, 6);
    // A top banner starts at y = 0, so the rectangle reflects the requested position.
    EXPECT_FLOAT_EQ(rects.back().second.y, 0);
    EXPECT_GT(rects.back().second.width, 0);
    EXPECT_GE(MaxSdkSim::count("HideBanner"), 1);  // instance 11 was told to hide
    EXPECT_FALSE(MaxSdkSim::commandsOf("HideBanner").empty());
    EXPECT_EQ(MaxSdkSim::commandsOf("HideBanner").back().adUnitId, "bn-eleven");
}

}  // namespace
