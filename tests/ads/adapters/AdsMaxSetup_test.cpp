// AdsMax start-up: the SDK key and start by instance 6 only, the initialised
// notification fanned out to both instances in a later frame, the consent step,
// and loads refused before the SDK is initialised.
#include <gtest/gtest.h>

#include "ads/orchestration/AdsHelper.h"
#include "host/LogCapture.h"
#include "platform/PlayerPrefs.h"
#include "ads/orchestration/GameAdsHelperBridge.h"
#include "foundation/GameHelper.h"
#include "support/Fixture.h"
#include "tests/ads/adapters/MaxScene.h"

using davazi::sdk::AD_State;
using host::sim::MaxSdkSim;
using testsupport::MaxScene;
using testsupport::StateRecorder;

namespace {

// Each test builds its own MaxScene, because the number of engine seconds that pass between
// build() and the checks is part of what is tested.
class AdsMaxSetupTest : public EngineTest {};

TEST_F(AdsMaxSetupTest, OnlyInstanceSixStartsTheSdkAndBothHearItInALaterFrame) {
    MaxScene s;
    s.build();
    EXPECT_TRUE(MaxSdkSim::sdkKeyIs(testsupport::kTestSdkKey));
    EXPECT_EQ(MaxSdkSim::initializeCalls(), 1);
    EXPECT_EQ(MaxSdkSim::count("SetSdkKey"), 1);
    EXPECT_TRUE(s.max->isEnable);
    EXPECT_TRUE(s.maxLow->isEnable);
    // build() has run just one frame, so the SDK has been asked to start but its notification has
    // not been delivered. Both flags must therefore still be false.
    EXPECT_FALSE(s.max->isAdsInited);
    EXPECT_FALSE(s.maxLow->isAdsInited);
    EXPECT_EQ(s.max->getname(), "max");

    host::Engine::runFor(0.6);
    EXPECT_TRUE(s.max->isAdsInited);
    EXPECT_TRUE(s.maxLow->isAdsInited);
    EXPECT_TRUE(s.hub->isInitSuc);
    // The key is a secret: it reaches the SDK but never the log nor the record.
    EXPECT_FALSE(host::LogCapture::contains(testsupport::kTestSdkKey));
    // The key may not hide inside a longer value either, so each recorded value is searched for it
    // as a substring.
    for (const auto& c : MaxSdkSim::commands()) EXPECT_EQ(c.value.find(testsupport::kTestSdkKey), std::string::npos);
}

TEST_F(AdsMaxSetupTest, WithoutInstanceSixTheSdkNeverStartsAndEveryLoadFails) {
    // defaultSetup() returns a new value, so removing instance 6 here does not affect other tests.
    auto setup = MaxScene::defaultSetup();
    setup.max.present = false;
    MaxScene s;
    s.build(setup);
    host::Engine::runFor(2.0);
    EXPECT_EQ(MaxSdkSim::initializeCalls(), 0);
    EXPECT_FALSE(MaxSdkSim::sdkKeySet());
    EXPECT_FALSE(s.maxLow->isAdsInited);
    StateRecorder bn, full, gift;
    s.maxLow->loadBanner("bn_x", false, bn);
    s.maxLow->loadFull("full_x", full);
    s.maxLow->loadGift("gift_x", gift);
    EXPECT_EQ(bn.str(), "AD_LOAD_FAIL");
    EXPECT_EQ(full.str(), "AD_LOAD_FAIL");
    EXPECT_EQ(gift.str(), "AD_LOAD_FAIL");
    // The counts cannot be negative, so a sum of zero means that none of the three loads reached
    // the SDK.
    EXPECT_EQ(MaxSdkSim::count("LoadInterstitial") + MaxSdkSim::count("LoadRewardedAd") +
                  MaxSdkSim::count("CreateBanner"),
              0);
}

TEST_F(AdsMaxSetupTest, LoadsBeforeInitialisationAreRefusedInsideTheCall) {
    MaxScene s;
    s.build();
    StateRecorder bn, full, gift;
    // These loads come one frame after the build, and the recorders are read without running the
    // engine, so the refusal has to arrive before each call returns.
    s.max->loadBanner("bn_default", false, bn);
    s.max->loadFull("full_default", full);
    s.max->loadGift("gift_default", gift);
    EXPECT_EQ(bn.str(), "AD_LOAD_FAIL");
    EXPECT_EQ(full.str(), "AD_LOAD_FAIL");
    EXPECT_EQ(gift.str(), "AD_LOAD_FAIL");
    // This lets the SDK finish starting. A refused load that had been queued would get its second
    // answer during this time.
    host::Engine::runFor(2.0);
    EXPECT_EQ(full.states().size(), 1u);  // answered once only
    // Refused loads leave the placements idle, so a load after the start works.
    StateRecorder again;
    s.max->loadFull("full_default", again);
    host::Engine::runFor(1.0);
    EXPECT_EQ(again.str(), "AD_LOAD_OK");
}

// The first two fields are the stored preferences, the last two the outcomes expected from them.
struct ConsentCase {
    int memShowCmp;
    int allowTrack;
    bool formAsked;
    bool notShownEvent;
};

class AdsMaxConsentTest : public EngineTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(AdsMaxConsentTest, ConsentStepFollowsTheStoredAnswers) {
    const ConsentCase c = GetParam();
    platform::PlayerPrefs::SetInt("mem_show_CMP", c.memShowCmp);
    platform::PlayerPrefs::SetInt("user_allow_track_ads", c.allowTrack);
    int notShown = 0;
    // Subscribing before the scene is built means an event raised during start-up is not missed.
    davazi::sdk::GameAdsHelperBridge::CBRequestGDPR.subscribe([&](int state, const std::string& data) {
        if (state == 0 && data == "0") ++notShown;
    });
    MaxScene s;
    s.withSDKManager = false;  // its own start asks for the form too
    s.build();
    host::Engine::runFor(0.6);
    EXPECT_EQ(host::LogCapture::contains("GameAdsHelperBridge unityOnNotShowCMP"), c.notShownEvent);
    // This asks for at least one matching event, not an exact number.
    EXPECT_EQ(notShown > 0, c.notShownEvent);
    EXPECT_EQ(davazi::sdk::GameHelper::isShowCMP, c.formAsked);
}

// A stored mem_show_CMP of 1 ends the step whatever the tracking answer is. With 0, an answer of
// -1 raises the not-shown event, while 0 or 1 asks for the form.
INSTANTIATE_TEST_SUITE_P(Answers, AdsMaxConsentTest,
                         ::testing::Values(ConsentCase{1, 0, false, false}, ConsentCase{1, -1, false, false},
                                           ConsentCase{0, -1, false, true}, ConsentCase{0, 0, true, false},
                                           ConsentCase{0, 1, true, false}));

}  // namespace
