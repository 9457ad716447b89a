// AdsAdmobMy's set-up: placements from the configured and built-in lines, the
// once-per-process initialisation, the remote re-initialisation and the wiring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ads/adapters/AdmobAdapterScene.h"

namespace {

using admobtest::AdmobAdapterTest;
using davazi::sdk::AdIdsConfig;
using davazi::sdk::AdsAdmobMyBridge;
using host::Engine;

// Flattens a placement's ids in list order, so the tests can compare the contents and the walking
// order at once. The tests write configuration text to the preferences or to the hub, start the
// adapter and read its placement dictionaries back. Preferences must be set before build and
// start, while remote text is applied later by checkFloorInitRemote onto records that already
// exist. The last test covers the static bridge events, whose subscriptions have to end with the
// adapter.
std::vector<std::string> ids(const davazi::sdk::AdPlacementBase& r) {
    std::vector<std::string> out;
    for (const auto& i : r.adECPM.list) out.push_back(i->adsId);
    return out;
}

TEST_F(AdmobAdapterTest, WithoutConfiguredLinesOnlyTheFourDefaultPlacementsExistOnceInitialised) {
    build();
    start();
    EXPECT_EQ(admob->getname(), "adsmobMy");
    EXPECT_TRUE(admob->isEnable);
    EXPECT_EQ(ids(*admob->dicPLOpenAd.at("openad_default")), std::vector<std::string>{AdIdsConfig::kDefaultOpenAdId});
    EXPECT_EQ(ids(*admob->dicPLBanner.at("bn_default")), std::vector<std::string>{AdIdsConfig::kDefaultBannerId});
    EXPECT_EQ(ids(*admob->dicPLFull.at("full_default")), std::vector<std::string>{AdIdsConfig::kDefaultFullId});
    EXPECT_EQ(ids(*admob->dicPLGift.at("gift_default")), std::vector<std::string>{AdIdsConfig::kDefaultGiftId});
    // The sum proves that no placement exists beyond the four looked up above.
    EXPECT_EQ(admob->dicPLOpenAd.size() + admob->dicPLBanner.size() + admob->dicPLFull.size() +
                  admob->dicPLGift.size(),
              4u);
    EXPECT_TRUE(admob->dicPLCl.empty());
    EXPECT_TRUE(admob->dicPLRect.empty());
    EXPECT_TRUE(admob->dicPLNative.empty());
    EXPECT_TRUE(admob->dicPLNtFull.empty());
    EXPECT_EQ(plugin()->commandsTo("Initialize").size(), 1u);

    // A later InitAds neither rebuilds nor initialises the plugin again.
    admob->dicPLFull.at("full_default")->isloaded = true;
    // The loaded flag set by hand serves as a marker: a rebuild would replace the record with a
    // new one whose flag is false.
    admob->InitAds();
    EXPECT_TRUE(admob->dicPLFull.at("full_default")->isloaded);
    EXPECT_EQ(plugin()->commandsTo("Initialize").size(), 1u);
}

// One line gives two names the same ids, yet the records differ. full_default gets the built-in id
// as a third entry and ends with index -1, while full_menu keeps the configured index 1.
TEST_F(AdmobAdapterTest, AConfiguredLineNamingTheDefaultKeepsItsIdsBeforeTheBuiltInOne) {
    platform::PlayerPrefs::SetString("cf_placement_full", "full_default;full_menu,1,ca-app-pub-1/AAAA;ca-app-pub-1/BBBB");
    build();
    start();
    const auto& df = *admob->dicPLFull.at("full_default");
    EXPECT_EQ(ids(df), (std::vector<std::string>{"ca-app-pub-1/AAAA", "ca-app-pub-1/BBBB", AdIdsConfig::kDefaultFullId}));
    EXPECT_EQ(df.adECPM.idxHighPriority, -1);
    EXPECT_EQ(admob->dicPLFull.at("full_menu")->adECPM.idxHighPriority, 1);
}

// The rows share one adapter, so their order matters and each expectation builds on the rows
// before it. BBBB arrives in the second row and is still expected in the third, whose text lists
// only AAAA for full_menu: ids are added but not taken away.
TEST_F(AdmobAdapterTest, RemoteConfigurationReappliesOnlyFormatsWithNewNamesOrIds) {
    const std::string base = "full_menu,-1,ca-app-pub-1/AAAA";
    platform::PlayerPrefs::SetString("cf_placement_full", base);
    build();
    start();
    struct Case {
        const char* what;
        std::string lines;
        bool flagged;
        std::vector<std::string> menuIds;
    };
    const std::vector<Case> cases = {
        {"nothing new", base, false, {"ca-app-pub-1/AAAA"}},
        {"a new id", base + ";ca-app-pub-1/BBBB", true, {"ca-app-pub-1/AAAA", "ca-app-pub-1/BBBB"}},
        {"a new placement", base + "#full_more,-1,ca-app-pub-1/CCCC", true,
         {"ca-app-pub-1/AAAA", "ca-app-pub-1/BBBB"}},
        {"an empty piece flags every time and adds nothing", base + ";", true,
         {"ca-app-pub-1/AAAA", "ca-app-pub-1/BBBB"}},
        {"an id removed changes nothing", "full_menu,-1,", false, {"ca-app-pub-1/AAAA", "ca-app-pub-1/BBBB"}},
    };
    for (const auto& c : cases) {
        scene.hub->currConfig.adCfPlacementFull = c.lines;
        admob->checkFloorInitRemote();
        EXPECT_EQ(admob->fullisnew, c.flagged) << c.what;
        // The gift text is untouched throughout, so a flag here would mean that one format's
        // change leaks into another.
        EXPECT_FALSE(admob->giftisnew) << c.what;
        EXPECT_EQ(ids(*admob->dicPLFull.at("full_menu")), c.menuIds) << c.what;
    }
    // The last two rows no longer name full_more, so this shows that a placement also outlives its
    // removal from the text.
    EXPECT_TRUE(admob->dicPLFull.count("full_more"));
}

TEST_F(AdmobAdapterTest, TheAdapterHoldsItsHandlersWhileItLives) {
    build();
    start();
    // The total changes whenever a subscription is added or removed in the adapter, so update it
    // together with that code.
    EXPECT_EQ(admob->subscribedHandlers(), 53u);
    EXPECT_EQ(AdsAdmobMyBridge::onBNOpen.size(), 0u);
    EXPECT_EQ(AdsAdmobMyBridge::onRewardReward.size(), 1u);
    platform::GameObject::Destroy(&admob->gameObject());
    // Destroy takes effect with the frame, so one step must run before the events are inspected.
    // They are static and outlive the adapter; a handler left behind would be called for an object
    // that is gone.
    Engine::step();
    for (auto* e : {&AdsAdmobMyBridge::onInterstitialLoaded, &AdsAdmobMyBridge::onBNLoaded,
                    &AdsAdmobMyBridge::onOpenAdLoaded, &AdsAdmobMyBridge::onRewardDismissed})
        EXPECT_TRUE(e->empty());
    EXPECT_TRUE(AdsAdmobMyBridge::onOpenAdPaid.empty());
}

}  // namespace
