// The attribution service reports conversion data from its own thread; the
// listener sees it on the main thread, through its object's messages.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "host/Host.h"
#include "host/sim/AppsFlyerSim.h"
#include "platform/AppsFlyer.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/AppsFlyerHelperScript.h"
#include "sdk_hub/LogEventApi.h"
#include "sdk_hub/SDKManager.h"
#include "support/Fixture.h"

namespace {

namespace af = platform::appsflyer;
using davazi::sdk::AppsFlyerHelperScript;
using davazi::sdk::MediaSourceType;
using davazi::sdk::SDKManager;
using host::Engine;
using platform::GameObject;
using platform::PlayerPrefs;
using AppsFlyerSim = host::sim::AppsFlyer;

// Records on which thread each listener message arrives.
class ThreadProbe : public platform::Component {
public:
    // The handlers capture this, so the probe has to stay at its address while messages can still
    // arrive. m is captured by value; it points to one of the service's message-name constants,
    // not to the loop variable's storage.
    ThreadProbe() {
        for (const char* m : {af::kOnConversionDataSuccess, af::kOnConversionDataFail, af::kOnAppOpenAttribution,
                              af::kOnAppOpenAttributionFailure})
            registerMessage(m, [this, m](const std::string& arg) {
                // Name and argument share one string, for example "onAppOpenAttribution:open", so
                // a single vector comparison checks kind, payload and order together.
                seen.push_back(std::string(m) + ":" + arg);
                threads.push_back(std::this_thread::get_id());
            });
    }
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
};

class AttributionThreadsTest : public EngineTest {};

TEST_F(AttributionThreadsTest, ReportsFromTheServiceThreadArriveOnTheMainThreadInOrder) {
    // The object's name is the address of the reports: it has to equal the third argument of
    // initSDK below, or the probe receives nothing.
    ThreadProbe* probe = GameObject::Create("Listener")->AddComponent<ThreadProbe>();
    // The numbers are delays in milliseconds. They put "open" (100) ahead of the conversion data
    // (300), although it is sent later. "again" and "lost" share 500 and have to keep the order in
    // which they were sent.
    AppsFlyerSim::setConversionData(R"({"media_source":"a"})", 300);
    af::AppsFlyer::initSDK("k", "id", "Listener");
    af::AppsFlyer::startSDK();
    AppsFlyerSim::sendAppOpenAttribution("open", 100);
    AppsFlyerSim::sendConversionData("again", 500);
    AppsFlyerSim::sendAppOpenAttributionFailure("lost", 500);
    // The main thread keeps calling the service while its thread reports.
    for (int frame = 0; frame < 60; ++frame) {
        af::AppsFlyer::sendEvent("ev", {});
        (void)AppsFlyerSim::listenerObject();
        // Reports are delivered while frames run, so the 60 steps have to span the longest delay
        // of 500 ms.
        Engine::step();
    }
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"onAppOpenAttribution:open",
                                                     R"(onConversionDataSuccess:{"media_source":"a"})",
                                                     "onConversionDataSuccess:again",
                                                     "onAppOpenAttributionFailure:lost"}));
    // gtest runs the test body on the main thread, so its own id is the reference value. The check
    // on seen above shows that this loop has four ids to compare.
    for (const auto& id : probe->threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(AppsFlyerSim::events().size(), 60u);
}

TEST_F(AttributionThreadsTest, HelperAppliesEachReportInOrder) {
    SDKManager* manager = GameObject::Create("SDKManager")->AddComponent<SDKManager>();
    SDKManager::Instance = manager;
    AppsFlyerHelperScript* helper = GameObject::Create("AppsFlyerObject")->AddComponent<AppsFlyerHelperScript>();
    // Set before the first frame, so that neither of the two reports is posted.
    helper->isLogCon = 0;  // nothing for the event-log server here
    AppsFlyerSim::setConversionData(R"({"media_source":"applovin_int","campaign":"c1"})", 200);
    Engine::step();
    AppsFlyerSim::sendConversionData(R"({"media_source":"mintegral_int","campaign":"c2"})", 400);
    // 0.3 s lies between the two delays: the report due at 200 ms has been applied and the one due
    // at 400 ms has not.
    Engine::runFor(0.3);
    EXPECT_EQ(manager->mediaType, MediaSourceType::applovin_int);
    EXPECT_EQ(manager->mediaCampain, "c1");
    Engine::runFor(0.3);
    EXPECT_EQ(manager->mediaType, MediaSourceType::mintegral_int);
    EXPECT_EQ(manager->mediaCampain, "c2");
    // 1 is the stored number of mintegral_int, so the later report has replaced the stored class
    // as well as the field.
    EXPECT_EQ(PlayerPrefs::GetInt("mem_mediatype", -1), 1);
}

TEST_F(AttributionThreadsTest, ReportForAMissingListenerObjectIsDroppedSafely) {
    AppsFlyerHelperScript* helper = GameObject::Create("AppsFlyerObject")->AddComponent<AppsFlyerHelperScript>();
    AppsFlyerSim::setConversionData(R"({"media_source":"applovin_int"})", 300);
    Engine::step();
    // The frame before has already started the service with this object as listener. The report is
    // due at 300 ms, when no object of that name is left to take it.
    GameObject::Destroy(&helper->gameObject());
    Engine::runFor(1.0);
    EXPECT_EQ(AppsFlyerHelperScript::Instance, nullptr);
    // A missing key proves more than a default value would: the handler never got as far as
    // storing a class.
    EXPECT_FALSE(PlayerPrefs::HasKey("mem_mediatype"));
    // Nothing was handed to the event log.
    EXPECT_TRUE(Myapi::LogEventApi::Instance().listQueueLog.empty());
}

}  // namespace
