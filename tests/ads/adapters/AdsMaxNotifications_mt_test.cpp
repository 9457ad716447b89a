// The simulated MAX SDK works on the host executor's threads; the adapters'
// handlers must still run on the main thread, in the order the SDK sent.
#include <gtest/gtest.h>

#include <thread>

#include "support/Fixture.h"
#include "tests/ads/adapters/MaxScene.h"

using host::sim::MaxSdkSim;
using testsupport::MaxScene;
using testsupport::StateRecorder;

namespace {

class AdsMaxNotificationsMtTest : public EngineTest {};

TEST_F(AdsMaxNotificationsMtTest, NotificationsFromTheSdkThreadReachHandlersOnTheMainThread) {
    MaxScene s;
    s.buildInitialised();
    const std::thread::id mainId = std::this_thread::get_id();
    int offMain = 0;
    int heard = 0;
    platform::max::MaxSdkCallbacks::Rewarded::OnAdHiddenEvent().subscribe(
        [&](const std::string&, const platform::max::AdInfo&) {
            ++heard;
            if (std::this_thread::get_id() != mainId) ++offMain;
        });
    for (int round = 0; round < 20; ++round) {
        for (auto* a : {s.max, s.maxLow}) a->loadGift("gift_default", nullptr);
        host::Engine::runFor(1.0);
        StateRecorder six, eleven;
        ASSERT_TRUE(s.max->showGift("gift_default", six));
        ASSERT_TRUE(s.maxLow->showGift("gift_default", eleven));
        host::Engine::runFor(1.0);
        ASSERT_EQ(six.str(), "AD_SHOW,AD_REWARD_OK,AD_CLOSE");
        ASSERT_EQ(eleven.str(), "AD_SHOW,AD_REWARD_OK,AD_CLOSE");
    }
    EXPECT_EQ(heard, 40);
    EXPECT_EQ(offMain, 0);
}

}  // namespace
