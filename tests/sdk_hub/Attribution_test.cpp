// The attribution helper (start of the service, conversion data, in-app events),
// the analytics counters and the second attribution service's settings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/AdjustSim.h"
#include "host/sim/AppsFlyerSim.h"
#include "host/sim/Recent.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/AdjustHelper.h"
#include "sdk_hub/AnalyticCommonParam.h"
#include "sdk_hub/AppsFlyerHelperScript.h"
#include "sdk_hub/AttributionSettings.h"
#include "sdk_hub/LogEventApi.h"
#include "sdk_hub/MediaSourceType.h"
#include "sdk_hub/SDKManager.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::AdjustEventName;
using davazi::sdk::AdjustHelper;
using davazi::sdk::AdsHelper;
using davazi::sdk::AnalyticCommonParam;
using davazi::sdk::AppsFlyerHelperScript;
using davazi::sdk::AttributionSettings;
using davazi::sdk::MediaSourceType;
using davazi::sdk::MyAdjustEvent;
using davazi::sdk::SDKManager;
using host::Engine;
using host::LogCapture;
using platform::GameObject;
using platform::PlayerPrefs;
using AppsFlyerSim = host::sim::AppsFlyer;
using Params = std::map<std::string, std::string>;

// The conversion reports handed to the event log, oldest first. These tests have
// no request manager in the scene, so each post fails at once and its record
// waits in the event log's resend queue.
std::vector<std::string> conversionReports() {
    std::vector<std::string> out;
    // The queue holds records for other addresses too, so the records are picked by the path of
    // the conversion report. Copies are returned, and a caller that wants newer records has to
    // call again.
    for (const Myapi::ObjectLog& o : Myapi::LogEventApi::Instance().listQueueLog)
        if (o.url.find("/AdsMaxConversionData?") != std::string::npos) out.push_back(o.jsonData);
    return out;
}

class AttributionTest : public EngineTest {
protected:
    // The start-up hub (as the static instance) and the attribution helper.
    AppsFlyerHelperScript* buildScene(bool withManager = true) {
        // The manager is created before the helper and published by hand in the static Instance.
        // No frame runs in here, so a test can still change the helper's fields before its start
        // code reads them in the first Engine::step().
        if (withManager) {
            manager_ = GameObject::Create("SDKManager")->AddComponent<SDKManager>();
            SDKManager::Instance = manager_;
        }
        return GameObject::Create("AppsFlyerObject")->AddComponent<AppsFlyerHelperScript>();
    }
    // Stays null after buildScene(false); tests that build the scene that way must not use it.
    SDKManager* manager_ = nullptr;
};

TEST_F(AttributionTest, StartSetsUpTheServiceInOrderWithTheSettingsKeys) {
    // The settings have to be written before buildScene(), because the helper already holds its
    // copies of the keys when AddComponent returns.
    AttributionSettings::devKey = "dk-7f3a9c1e5b2d4f60a8e1";
    AttributionSettings::appID = "id9876543210";
    AttributionSettings::hostName = "attribution.example.test";
    AppsFlyerHelperScript* af = buildScene();
    // Set between creation and the first frame. The start code reads it then and passes it on to
    // both the main service and the ad-revenue module, which the two debug checks below confirm.
    af->isDebug = true;
    Engine::step();

    EXPECT_EQ(AppsFlyerHelperScript::Instance, af);
    // The comparison covers order as well as content: the host is set first, the ad-revenue module
    // is started before initSDK, and startSDK comes last, when the rest is configured. A new setup
    // call in the helper has to be added here at its place.
    EXPECT_EQ(AppsFlyerSim::setupCalls(), (std::vector<std::string>{"setHost", "AdRevenue.start",
                                                                    "AdRevenue.setIsDebug", "initSDK",
                                                                    "setIsDebug", "startSDK"}));
    EXPECT_EQ(AppsFlyerSim::hostPrefix(), "");
    EXPECT_EQ(AppsFlyerSim::hostName(), "attribution.example.test");
    EXPECT_EQ(AppsFlyerSim::devKey(), "dk-7f3a9c1e5b2d4f60a8e1");
    EXPECT_EQ(AppsFlyerSim::appId(), "id9876543210");
    // The listener is registered under the name of the helper's own game object, which is how the
    // service's messages find their way back to it.
    EXPECT_EQ(AppsFlyerSim::listenerObject(), "AppsFlyerObject");
    EXPECT_TRUE(AppsFlyerSim::debug());
    EXPECT_TRUE(AppsFlyerSim::adRevenueDebug());
    EXPECT_EQ(AppsFlyerSim::starts(), 1);
}

TEST_F(AttributionTest, BuiltInKeysComeFromSettingsAndAreRestoredByTheReset) {
    AttributionSettings::devKey = "changed";
    AttributionSettings::adjustAppTokenAndroid = "changed";
    // The settings are static and would otherwise carry "changed" into later tests. The reset has
    // to put the built-in values back.
    Engine::reset();
    EXPECT_EQ(AttributionSettings::devKey, AttributionSettings::kDefaultDevKey);
    EXPECT_EQ(AttributionSettings::adjustAppTokenAndroid, AttributionSettings::kDefaultAdjustAppToken);

    // No frame is run here. The fields are compared right after AddComponent, so they must be
    // filled at creation and not by the start code.
    AppsFlyerHelperScript* af = buildScene();
    AdjustHelper* adjust = GameObject::Create("AdjustHelper")->AddComponent<AdjustHelper>();
    EXPECT_EQ(af->devKey, AttributionSettings::kDefaultDevKey);
    EXPECT_EQ(af->appID, AttributionSettings::kDefaultAppID);
    EXPECT_EQ(adjust->appTokenAndroid, AttributionSettings::kDefaultAdjustAppToken);
    EXPECT_EQ(adjust->appTokeniOS, AttributionSettings::kDefaultAdjustAppToken);
}

TEST_F(AttributionTest, KeysAreNeverLogged) {
    // The three values are distinctive texts that nothing else would produce, so any hit in a log
    // or report body can come from the key alone.
    const std::string devKey = "dk-SECRET-4c1b7e92d0a3";
    const std::string appId = "id-SECRET-5521";
    const std::string token = "tok-SECRET-88ad";
    AttributionSettings::devKey = devKey;
    AttributionSettings::appID = appId;
    AttributionSettings::adjustAppTokenAndroid = token;
    AttributionSettings::adjustAppTokeniOS = token;
    buildScene();
    GameObject::Create("AdjustHelper")->AddComponent<AdjustHelper>();
    AppsFlyerSim::setConversionData(R"({"media_source":"googleadwords_int","campaign":"spring"})", 500);
    Engine::runFor(2.0);
    // Without at least one report the search through the bodies below would pass on an empty list,
    // so the test stops here if none was made.
    ASSERT_EQ(conversionReports().size(), 1u);
    AppsFlyerSim::sendAppOpenAttribution(R"({"link":"x"})");
    Engine::runFor(0.5);

    // Shows that the key really reached the service; otherwise its absence from the logs would
    // prove nothing.
    EXPECT_EQ(AppsFlyerSim::devKey(), devKey);
    for (const std::string& secret : {devKey, appId, token}) {
        // The engine log, the service's own log and the posted report bodies are searched
        // separately, since text written to one need not appear in the others.
        EXPECT_EQ(LogCapture::count(secret), 0u) << secret;
        for (const auto& line : AppsFlyerSim::serviceLog()) EXPECT_EQ(line.find(secret), std::string::npos);
        for (const auto& body : conversionReports())
            EXPECT_EQ(body.find(secret), std::string::npos);
    }
}

TEST_F(AttributionTest, WithoutConversionDataNoListenerIsSet) {
    AppsFlyerHelperScript* af = buildScene();
    // Has to be cleared before the first frame, because the listener name is handed over when the
    // service is initialised there.
    af->getConversionData = false;
    AppsFlyerSim::setConversionData(R"({"media_source":"applovin_int"})", 100);
    // Runs well past the 100 ms delay, so an unchanged manager means that the report was not
    // delivered, not that it is still on its way.
    Engine::runFor(1.0);
    EXPECT_EQ(AppsFlyerSim::listenerObject(), "");
    EXPECT_EQ(AppsFlyerSim::starts(), 1);
    EXPECT_EQ(manager_->mediaName, "UnKnown");
    EXPECT_FALSE(PlayerPrefs::HasKey("mem_mediatype"));
}

TEST_F(AttributionTest, ConversionReportArrivesOnTheMainThreadAndSetsTheInstallSource) {
    buildScene();
    AppsFlyerSim::setConversionData(
        R"({"af_status":"Non-organic","media_source":"googleadwords_int","campaign":"spring"})", 800);
    // At 0.7 s the report due at 800 ms is still outstanding; the next 0.3 s bring the clock to
    // 1.0 s and past it.
    Engine::runFor(0.7);
    EXPECT_EQ(manager_->mediaName, "UnKnown");
    Engine::runFor(0.3);

    EXPECT_EQ(manager_->mediaName, "googleadwords_int");
    EXPECT_EQ(manager_->mediaType, MediaSourceType::googleadwords_int);
    EXPECT_EQ(manager_->mediaCampain, "spring");
    // googleadwords_int is stored as 0, so the fallback has to be another number: with a fallback
    // of 0 a missing key would look like a correct result.
    EXPECT_EQ(PlayerPrefs::GetInt("mem_mediatype", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetString("mem_mediacampain", "<none>"), "spring");
    EXPECT_TRUE(LogCapture::contains("mysdk: AF data conversion key=af_status, value=Non-organic"));
    // The log texts are matched letter by letter, including the spelling of "meiaCampain", so a
    // change to the wording in the helper has to be made here too.
    EXPECT_TRUE(LogCapture::contains("mysdk: AF mediaType=googleadwords_int, meiaCampain=spring"));
}

TEST_F(AttributionTest, MediaSourceClasses) {
    // Pairs of reported text and expected class. Several texts can share a class: "Facebook Ads"
    // and "Meta Facebook Ads" both give Facebook_Ads, and "restricted" counts as
    // googleadwords_int. Whatever matches no entry, the empty text included, ends as UnKnown.
    const std::vector<std::pair<std::string, MediaSourceType>> cases{
        {"googleadwords_int", MediaSourceType::googleadwords_int},
        {"mintegral_int", MediaSourceType::mintegral_int},
        {"applovin_int", MediaSourceType::applovin_int},
        {"Facebook Ads", MediaSourceType::Facebook_Ads},
        {"Meta Facebook Ads", MediaSourceType::Facebook_Ads},
        {"facebook ads", MediaSourceType::UnKnown},  // case-sensitive
        {"unityads_int", MediaSourceType::unityads_int},
        {"af_cross_promotion", MediaSourceType::af_cross_promotion},
        {"ironsource_int", MediaSourceType::ironsource_int},
        {"bytedanceglobal_int", MediaSourceType::bytedanceglobal_int},
        {"restricted", MediaSourceType::googleadwords_int},
        {"Apple Search Ads", MediaSourceType::Apple_Search_Ads},
        {"organic", MediaSourceType::UnKnown},
        {"googleadwords_int_x", MediaSourceType::UnKnown},  // a suffix, not a part
        {"", MediaSourceType::UnKnown},
    };
    AppsFlyerHelperScript* af = buildScene();
    for (const auto& [source, type] : cases) {
        SCOPED_TRACE(source);
        // Calls the handler directly, without the service and its delay, so no frame is needed.
        // The source is pasted into the JSON unescaped; a new case must not contain quotes or
        // backslashes.
        af->onConversionDataSuccess(R"({"media_source":")" + source + R"("})");
        EXPECT_EQ(manager_->mediaName, source);
        EXPECT_EQ(manager_->mediaType, type);
        // The class is stored even when it is UnKnown, as long as the report names a media source.
        // A report without that field leaves the key alone, as
        // ReportWithoutMediaSourceKeepsTheStoredClass checks.
        EXPECT_EQ(PlayerPrefs::GetInt("mem_mediatype", -1), static_cast<int>(type));
    }
    // The enumerator's name is printed, with an underscore, and not the text "Facebook Ads" that
    // the service reports.
    EXPECT_EQ(davazi::sdk::toString(MediaSourceType::Facebook_Ads), "Facebook_Ads");
    EXPECT_EQ(davazi::sdk::toString(MediaSourceType::UnKnown), "UnKnown");
}

TEST_F(AttributionTest, OnlyTheFirstReportOfAProcessGoesToTheServer) {
    AppsFlyerHelperScript* af = buildScene();
    af->onConversionDataSuccess(R"({"media_source":"googleadwords_int","campaign":"spring"})");
    // The body is compared as whole text, so the order of the fields and each space in it count.
    // The ASSERT stops the test if the first report is missing, since the checks below build on
    // it.
    ASSERT_EQ(conversionReports(),
              (std::vector<std::string>{R"({"media_source ":"googleadwords_int","campaign ":"spring"})"}));
    // The field starts at 1 and the first report uses it up. At 0 a report is neither posted nor
    // are its key and value lines logged.
    EXPECT_EQ(af->isLogCon, 0);

    // Clears the lines of the first report; otherwise the check for missing key lines below would
    // find those.
    LogCapture::clear();
    af->onConversionDataSuccess(R"({"media_source":"applovin_int","campaign":"autumn"})");
    EXPECT_EQ(conversionReports().size(), 1u);
    EXPECT_FALSE(LogCapture::contains("mysdk: AF data conversion key="));
    // The install source still follows the later report.
    EXPECT_EQ(manager_->mediaType, MediaSourceType::applovin_int);
    EXPECT_EQ(manager_->mediaCampain, "autumn");
    EXPECT_TRUE(LogCapture::contains("mysdk: AF mediaType=applovin_int, meiaCampain=autumn"));
}

TEST_F(AttributionTest, ReportValuesInTextFormAndMissingValuesEmpty) {
    AppsFlyerHelperScript* af = buildScene();
    // The field acts as a count of reports still to be posted: from 2, both reports below go out
    // and it ends at 0.
    af->isLogCon = 2;
    // One value of each JSON kind: true becomes "True", null becomes an empty text, and the
    // numbers 12 and 0.5 keep their plain decimal form. In the posted body all of them are
    // strings.
    af->onConversionDataSuccess(R"({"is_first_launch":true,"campaign":null,"cost":12,"ratio":0.5})");
    // An empty object is still a readable report: it is posted as "{}" and takes one from the
    // count.
    af->onConversionDataSuccess("{}");
    EXPECT_EQ(conversionReports(),
              (std::vector<std::string>{R"({"is_first_launch ":"True","campaign ":"","cost ":"12","ratio ":"0.5"})",
                                        "{}"}));
    EXPECT_EQ(manager_->mediaCampain, "");
    EXPECT_EQ(PlayerPrefs::GetString("mem_mediacampain", "<none>"), "");
    EXPECT_EQ(af->isLogCon, 0);
}

TEST_F(AttributionTest, ReportWithoutMediaSourceKeepsTheStoredClass) {
    AppsFlyerHelperScript* af = buildScene();
    // Puts the manager in the state of an earlier ironSource install, so that the report without a
    // source has a class it could wrongly overwrite.
    manager_->mediaName = "ironsource_int";
    manager_->mediaType = MediaSourceType::ironsource_int;
    AdsHelper* ads = GameObject::Create("AdsHelper")->AddComponent<AdsHelper>();
    // The handler reaches the ads helper through this static pointer, so it has to be set before
    // the first report.
    AdsHelper::Instance = ads;
    ads->statusLogicIron = 1;

    af->onConversionDataSuccess(R"({"af_status":"Organic"})");
    // The name falls back to "UnKnown" while the class beside it stays as it was. After such a
    // report the two fields need not agree, so code that decides by source should read the class.
    EXPECT_EQ(manager_->mediaName, "UnKnown");
    EXPECT_EQ(manager_->mediaType, MediaSourceType::ironsource_int);
    EXPECT_FALSE(PlayerPrefs::HasKey("mem_mediatype"));
    EXPECT_EQ(ads->statusLogicIron, 1);  // the class is still ironsource_int

    af->onConversionDataSuccess(R"({"media_source":"applovin_int"})");
    // The new class is no longer ironsource_int, so the same handler now switches statusLogicIron
    // off.
    EXPECT_EQ(ads->statusLogicIron, 0);
}

TEST_F(AttributionTest, WorksWithoutTheHubInstance) {
    // No manager exists in this scene, so the handler has nowhere to put the name and class. It
    // still has to store the class and campaign and write the log line.
    AppsFlyerHelperScript* af = buildScene(false);
    af->onConversionDataSuccess(R"({"media_source":"unityads_int","campaign":"c1"})");
    // 4 is the stored number of unityads_int. These numbers outlive a run in the preferences, so
    // reordering the enumeration would change the meaning of values already stored.
    EXPECT_EQ(PlayerPrefs::GetInt("mem_mediatype", -1), 4);
    EXPECT_EQ(PlayerPrefs::GetString("mem_mediacampain", ""), "c1");
    EXPECT_TRUE(LogCapture::contains("mysdk: AF mediaType=unityads_int, meiaCampain=c1"));
}

TEST_F(AttributionTest, FailuresAndUnreadableReportsOnlyReachTheServiceLog) {
    AppsFlyerHelperScript* af = buildScene();
    AppsFlyerSim::setConversionFails("network down", 200);
    // Lets the failure due at 200 ms arrive first, so that the order of the service log checked
    // below is fixed.
    Engine::runFor(0.5);
    AppsFlyerSim::sendAppOpenAttribution(R"({"deep_link":"x"})");
    AppsFlyerSim::sendAppOpenAttributionFailure("no link");
    Engine::runFor(0.2);
    af->onConversionDataSuccess("not json");
    // This is valid JSON, but a list and not an object, and is refused with the same message as
    // text that does not parse at all.
    af->onConversionDataSuccess(R"(["media_source","applovin_int"])");

    // The service log keeps the order of arrival. The failed conversion is logged under the name
    // didReceiveConversionDataWithError, not under that of its message.
    EXPECT_EQ(AppsFlyerSim::serviceLog(),
              (std::vector<std::string>{"didReceiveConversionDataWithError: network down",
                                        R"(onAppOpenAttribution: {"deep_link":"x"})",
                                        "onAppOpenAttributionFailure: no link",
                                        "onConversionDataSuccess: unreadable conversion data",
                                        "onConversionDataSuccess: unreadable conversion data"}));
    EXPECT_EQ(manager_->mediaName, "UnKnown");
    EXPECT_FALSE(PlayerPrefs::HasKey("mem_mediatype"));
    EXPECT_TRUE(conversionReports().empty());
    // An unreadable report does not use up the one post, so a later readable report would still be
    // sent.
    EXPECT_EQ(af->isLogCon, 1);
}

TEST_F(AttributionTest, InAppEventsAndPurchases) {
    // There is no helper object in this scene: the event functions are static and go straight to
    // the service.
    AppsFlyerHelperScript::logEvent("show_ads_total_003");
    AppsFlyerHelperScript::logEvent("level_up", {{"lv", "4"}});
    AppsFlyerHelperScript::logPurchase("pack_1", "1.99", "EUR");
    const auto events = AppsFlyerSim::events();
    // Stops the test here if an event is missing, since the checks below index up to events[2].
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "show_ads_total_003");
    EXPECT_TRUE(events[0].values.empty());
    EXPECT_EQ(events[1].values, (Params{{"lv", "4"}}));
    // A purchase is an ordinary event with a fixed name. The price stays the text that was passed
    // in, with no conversion or rounding, and the currency is sent as given.
    EXPECT_EQ(events[2].name, "af_purchase");
    EXPECT_EQ(events[2].values,
              (Params{{"af_content_id", "pack_1"}, {"af_currency", "EUR"}, {"af_revenue", "1.99"}}));

    // The stand-in keeps only its last records.
    constexpr std::size_t kept = host::sim::kRecordLimit;
    // Logs ten events more than fit. The three events from above and e0 to e9 are pushed out,
    // which leaves e10 as the oldest and e(kept + 9) as the newest.
    for (std::size_t i = 0; i < kept + 10; ++i) AppsFlyerHelperScript::logEvent("e" + std::to_string(i));
    const auto last = AppsFlyerSim::events();
    ASSERT_EQ(last.size(), kept);
    EXPECT_EQ(last.front().name, "e10");
    EXPECT_EQ(last.back().name, "e" + std::to_string(kept + 9));
}

TEST_F(AttributionTest, FirstInstanceOfEachComponentBecomesInstance) {
    auto* af1 = GameObject::Create("a1")->AddComponent<AppsFlyerHelperScript>();
    auto* af2 = GameObject::Create("a2")->AddComponent<AppsFlyerHelperScript>();
    auto* p1 = GameObject::Create("p1")->AddComponent<AnalyticCommonParam>();
    GameObject::Create("p2")->AddComponent<AnalyticCommonParam>();
    auto* j1 = GameObject::Create("j1")->AddComponent<AdjustHelper>();
    GameObject::Create("j2")->AddComponent<AdjustHelper>();
    // One frame is run before the check, so that the components' start code has had its turn as
    // well. A second component must not take over the pointer from the first.
    Engine::step();
    EXPECT_EQ(AppsFlyerHelperScript::Instance, af1);
    EXPECT_EQ(AnalyticCommonParam::Instance, p1);
    EXPECT_EQ(AdjustHelper::Instance, j1);
    GameObject::Destroy(&af1->gameObject());
    Engine::step();
    // Destroying the owner clears the pointer but does not hand it to af2, which is still in the
    // scene. Callers have to expect null even while another helper exists.
    EXPECT_EQ(AppsFlyerHelperScript::Instance, nullptr);
    (void)af2;
}

TEST_F(AttributionTest, CountersLiveInTheStore) {
    using Get = std::int32_t (*)();
    using Set = void (*)(std::int32_t);
    // Getter and setter share one name and differ in their parameters. The types of these two
    // members choose the right overload when the table below takes the addresses.
    struct Counter {
        const char* key;
        Get get;
        Set set;
    };
    const std::vector<Counter> counters{
        {"analy_pr_countShowAdsFull", &AnalyticCommonParam::countShowAdsFull, &AnalyticCommonParam::countShowAdsFull},
        {"analy_pr_countShowAdsGift", &AnalyticCommonParam::countShowAdsGift, &AnalyticCommonParam::countShowAdsGift},
        {"analy_pr_spendMoneyBuySkin", &AnalyticCommonParam::spendMoneyBuySkin,
         &AnalyticCommonParam::spendMoneyBuySkin},
        {"analy_pr_selectCurrentGun", &AnalyticCommonParam::selectCurrentGun, &AnalyticCommonParam::selectCurrentGun},
        {"analy_pr_spendMoneyBuyGun", &AnalyticCommonParam::spendMoneyBuyGun, &AnalyticCommonParam::spendMoneyBuyGun},
        {"analy_pr_totalEarnMoney", &AnalyticCommonParam::totalEarnMoney, &AnalyticCommonParam::totalEarnMoney},
    };
    // Raised before each use, so the six counters get 11 to 16, each a value of its own. A getter
    // or setter tied to another counter's key would then show up as a wrong number.
    std::int32_t value = 10;
    for (const auto& c : counters) {
        SCOPED_TRACE(c.key);
        // A counter that was never stored reads as 0.
        EXPECT_EQ(c.get(), 0);
        c.set(++value);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), value);
        // Changes the stored number behind the setter's back. The getter has to return it, so it
        // reads the store on each call and keeps no copy.
        PlayerPrefs::SetInt(c.key, value + 100);
        EXPECT_EQ(c.get(), value + 100);
    }
    EXPECT_EQ(AnalyticCommonParam::totalSpendMoney(), AnalyticCommonParam::spendMoneyBuyGun());
    // All of the calls above worked without a component in the scene, since the accessors are
    // static.
    EXPECT_EQ(AnalyticCommonParam::Instance, nullptr);
}

TEST_F(AttributionTest, AdjustSettingsAndEvents) {
    AdjustHelper* adjust = GameObject::Create("AdjustHelper")->AddComponent<AdjustHelper>();
    EXPECT_TRUE(adjust->launchDeferredDeeplink);
    EXPECT_FALSE(adjust->isInit);
    // The loop below indexes the list by position, so a wrong length has to stop the test first.
    ASSERT_EQ(adjust->listEvent.size(), 3u);
    const std::vector<std::string> names{"AdsFull", "AdsGift", "AdsTotal"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(adjust->listEvent[i].name, names[i]);
        EXPECT_EQ(adjust->listEvent[i].getEventToken(), "");
    }
    // With both tokens given, the second constructor argument wins over the third on the platform
    // of this build.
    EXPECT_EQ(MyAdjustEvent("n", "and-token", "ios-token").getEventToken(), "and-token");
    EXPECT_FALSE(AdjustHelper::IsEditor());

    AdjustHelper::LogEvent(AdjustEventName::Retention);
    AdjustHelper::LogEvent(AdjustEventName::ResGet, {{"gold", "5"}, {"des", "win"}});
    // 42 is not an enumerator. The event is still sent, with the number as its name, so an
    // unmapped value is neither dropped nor an error.
    AdjustHelper::LogEvent(static_cast<AdjustEventName>(42));
    const auto events = host::sim::Adjust::events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "Retention");
    EXPECT_TRUE(events[0].parameters.empty());
    EXPECT_EQ(events[1].name, "ResGet");
    EXPECT_EQ(events[1].parameters, (Params{{"gold", "5"}, {"des", "win"}}));
    EXPECT_EQ(events[2].name, "42");
    // Nothing reaches the first attribution service.
    EXPECT_TRUE(AppsFlyerSim::events().empty());
}

}  // namespace
