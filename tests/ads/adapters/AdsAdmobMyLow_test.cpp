// AdsAdmobMyLow, the interstitial-only second AdMob adapter, against the second
// simulated plugin object: its placement text, rebuilds and shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/LogCapture.h"
#include "tests/ads/adapters/AdmobAdapterScene.h"

namespace {

using admobtest::AdmobAdapterTest;
using host::Engine;
using testsupport::StateRecorder;

// Drives the second AdMob adapter through a script-controlled plugin object, selected by index 1.
// Most scenarios pass a placement text to initIdLow, ask for loads and shows, then advance
// simulated time so that the plugin's reports reach the recorders. Placement text has
// '#'-separated lines of the form names,index,ids, with ';' between names and between ids. The
// tests pin what a rebuild may discard and which answers a caller receives through its callback
// rather than through the return value.
constexpr const char* kA = "ca-app-pub-2222222222222222/0000000001";
constexpr const char* kB = "ca-app-pub-2222222222222222/0000000002";
constexpr const char* kC = "ca-app-pub-2222222222222222/0000000003";

TEST_F(AdmobAdapterTest, SecondAdapterBuildsItsPlacementsFromTheStoredTextAtItsFirstStart) {
    build();
    start();
    ASSERT_EQ(low->dicPLFull.size(), 1u);
    const auto& df = low->dicPLFull.at("full_default");
    ASSERT_EQ(df->adECPM.list.size(), 1u);
    EXPECT_EQ(df->adECPM.list[0]->adsId, davazi::sdk::AdIdsConfig::kDefaultFullImgId);
    EXPECT_TRUE(host::LogCapture::contains(std::string("mysdk: ads admobmyLow init ids=") +
                                           davazi::sdk::AdIdsConfig::AdmobPlFullImg));
    EXPECT_EQ(plugin(1)->commandsTo("Initialize").size(), 1u);

    // Two lines: two named placements sharing two ids at index 0, and
    // "full_default" with one id of its own (the built-in id is not added).
    low->initIdLow(std::string("full_one;full_two,0,") + kA + ";" + kB + "#full_default,-1," + kC);
    for (const char* name : {"full_one", "full_two"}) {
        const auto& r = low->dicPLFull.at(name);
        ASSERT_EQ(r->adECPM.list.size(), 2u) << name;
        EXPECT_EQ(r->adECPM.idxHighPriority, 0) << name;
    }
    ASSERT_EQ(low->dicPLFull.at("full_default")->adECPM.list.size(), 1u);
    EXPECT_EQ(low->dicPLFull.at("full_default")->adECPM.list[0]->adsId, kC);

    // It serves no rewarded ads and no banners.
    StateRecorder gift, banner;
    // No frame runs between these calls and the checks, so unsupported formats must answer their
    // callbacks synchronously; a caller waiting on them would otherwise hang.
    low->loadGift("gift_x", gift);
    low->loadBanner("bn_x", false, banner);
    EXPECT_EQ(gift.str(), "AD_LOAD_FAIL");
    EXPECT_EQ(banner.str(), "AD_LOAD_FAIL");
    EXPECT_FALSE(low->showGift("gift_x", nullptr));
    EXPECT_EQ(low->getGiftLoaded("gift_x"), 0);
}

// The rebuild meets three records in different states. full_keep is named again and goes on
// loading, full_gone is dropped while loading and must fail its caller, and full_show is dropped
// from the map while on screen, so it has to live on as a retiring record until its close arrives.
TEST_F(AdmobAdapterTest, SecondAdapterRebuildKeepsSurvivorsAnswersTheGoneAndLetsARunningShowClose) {
    build();
    start();
    low->initIdLow(std::string("full_keep,-1,") + kA + "#full_gone,-1," + kA + "#full_show,-1," + kB);
    // full_show is loaded and showing; full_keep and full_gone are loading.
    low->loadFull("full_show", nullptr);
    Engine::runFor(0.6);
    // One second per show step keeps the ad open across the rebuild below, which is what forces
    // the record to be retired.
    script([](auto& s) { s.showStepMs = 1000; }, 1);
    StateRecorder show, keep, gone;
    ASSERT_TRUE(low->showFull("full_show", show));
    low->loadFull("full_keep", keep);
    low->loadFull("full_gone", gone);

    low->initIdLow(std::string("full_keep,-1,") + kC);
    Engine::step();
    EXPECT_EQ(gone.str(), "AD_LOAD_FAIL") << "a record that goes answers its pending load";
    ASSERT_TRUE(low->dicPLFull.count("full_keep"));
    EXPECT_TRUE(low->dicPLFull.at("full_keep")->isLoading) << "a survivor keeps its state";
    EXPECT_FALSE(low->dicPLFull.count("full_show"));
    EXPECT_EQ(low->retiringRecords(), 1u);

    Engine::runFor(5.0);
    EXPECT_EQ(keep.str(), "AD_LOAD_OK") << "a survivor keeps its pending callback";
    EXPECT_EQ(show.str(), "AD_SHOW,AD_CLOSE") << "the running show still closes";
    EXPECT_EQ(low->retiringRecords(), 0u);
    // Checked again after five seconds because the plugin load of the dropped record may still
    // finish; its caller must not hear a second answer.
    EXPECT_EQ(gone.str(), "AD_LOAD_FAIL");
}

TEST_F(AdmobAdapterTest, SecondAdapterWalksItsIdsAndARefusedShowAnswersOnlyThroughItsResult) {
    build();
    start();
    low->initIdLow(std::string("full_default,-1,") + kA + ";" + kB);
    script([](auto& s) { s.failingIds = {kA}; }, 1);
    StateRecorder load;
    low->loadFull("full_splash", load);  // resolves to full_default
    // kA fails at 0.5 s and kB loads at 1.0 s, so 1.2 s covers the whole walk.
    Engine::runFor(1.2);
    EXPECT_EQ(sent("loadFull", 1, 1), (std::vector<std::string>{kA, kB}));
    EXPECT_EQ(load.str(), "AD_LOAD_OK");

    script([](auto& s) { s.acceptShows = false; }, 1);
    StateRecorder refused;
    EXPECT_FALSE(low->showFull("full_splash", refused));
    Engine::runFor(1.0);
    // Silence matters here: the false result has already told the caller, and a late AD_SHOW_FAIL
    // would report the same refusal twice.
    EXPECT_EQ(refused.str(), "");
    EXPECT_EQ(low->getFullLoaded("full_splash"), 1) << "the refused show keeps the ad";
    EXPECT_TRUE(low->dicPLFull.at("full_default")->cbShow);

    // With a zero step both show reports arrive together, so this also checks that the close stays
    // behind the show.
    script([](auto& s) { s.acceptShows = true; s.showStepMs = 0; }, 1);
    StateRecorder shown;
    EXPECT_TRUE(low->showFull("full_splash", shown));
    Engine::runFor(0.2);
    EXPECT_EQ(shown.str(), "AD_SHOW,AD_CLOSE");
}

}  // namespace
