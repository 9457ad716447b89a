// The Android plugins' messages to "GameAdsHelperBridge" sent from a Java worker
// thread: delivered on the main thread in the order sent, the open-ad ones
// handled after the delivery, an unknown method logged without harm.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "ads/orchestration/GameAdsHelperBridge.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/AppsFlyerSim.h"
#include "host/sim/JavaSim.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

using davazi::sdk::GameAdsHelperBridge;
using host::Engine;
using host::LogCapture;
using host::sim::Java;
using platform::GameObject;

namespace {

// Five messages are queued with sendMessageLater, four due after 100 ms and one after 150 ms, and
// a single runFor(0.5) covers both their delivery and the work posted behind them. What each
// handled message leaves is read afterwards: the CBRequestGDPR notices, two PlayerPrefs keys and
// one AppsFlyer report. The subscriber is in place before the first message is queued, so no
// notice can be missed.
class GameAdsHelperBridgeThreadsTest : public EngineTest {};

TEST_F(GameAdsHelperBridgeThreadsTest, JavaWorkerMessagesArriveInOrderOnTheMainThread) {
    testsupport::AdsHubScene scene;
    scene.build({.networks = {3}, .withSDKManager = false});
    GameObject::Create("AdsBridge")->AddComponent<GameAdsHelperBridge>();
    scene.start();

    const auto mainThread = std::this_thread::get_id();
    std::vector<std::pair<int, std::string>> notices;
    bool offMainThread = false;
    GameAdsHelperBridge::CBRequestGDPR.subscribe([&](int state, const std::string& data) {
        // Once set, the flag stays set, so one call from another thread fails the check even if
        // later calls come on the main thread.
        offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
        notices.emplace_back(state, data);
    });

    const std::string consent = "CQKx9Y0QKx9Y0AcABBENBXFgAP_gAEPgAAiQ";
    Java::sendMessageLater(100, "GameAdsHelperBridge", "onOpenAdPaidEvent", "2;USD;1500");
    Java::sendMessageLater(100, "GameAdsHelperBridge", "AndroidCBOnShowCMP", "shown");
    // The unknown method sits between the two consent messages with the same delay, so the notices
    // {0, "shown"} and {1, consent} show both the order and that it stops nothing behind it.
    Java::sendMessageLater(100, "GameAdsHelperBridge", "noSuchMessage", "");
    Java::sendMessageLater(100, "GameAdsHelperBridge", "AndroidCBCMP", consent);
    Java::sendMessageLater(150, "GameAdsHelperBridge", "requestIDFACallBack", "2");
    Engine::runFor(0.5);

    EXPECT_FALSE(offMainThread);
    EXPECT_EQ(notices, (std::vector<std::pair<int, std::string>>{{0, "shown"}, {1, consent}}));
    EXPECT_EQ(platform::PlayerPrefs::GetInt("mem_show_CMP", 0), 1);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("user_allow_track_ads", 0), -1);
    EXPECT_EQ(host::sim::AppsFlyer::adRevenueReports().size(), 1u);
    EXPECT_TRUE(LogCapture::contains("SendMessage noSuchMessage has no receiver on 'GameAdsHelperBridge'"));
    for (const auto& line : LogCapture::lines()) EXPECT_EQ(line.text.find(consent), std::string::npos);
}

}  // namespace
