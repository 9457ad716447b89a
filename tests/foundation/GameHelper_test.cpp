// The device helper: the plugin's answers and what is stored, vibration, consent,
// the launch ad without an ads hub, and store links.
#include <gtest/gtest.h>

#include <optional>

#include "ads/orchestration/AdsHelper.h"
#include "ads/orchestration/GameAdsHelperBridge.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/JavaSim.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::AD_State;
using davazi::sdk::FIRhelper;
using davazi::sdk::GameHelper;
using davazi::sdk::SDKManager;
using host::Engine;
using host::LogCapture;
using host::sim::Java;
using platform::GameObject;
using platform::PlayerPrefs;

// Failures are injected by this class name plus a method name, while callCount looks at the method
// name alone.
constexpr const char* kGameUtil = "davazi.plugin.util.GameUtil";

// Each test builds the scene itself instead of leaving it to SetUp, because the helper reads the
// store and calls the simulated plugin as it is created and started. Whatever a test seeds or
// makes fail must be in place before buildScene.
class GameHelperTest : public EngineTest {
protected:
    // The scene as the app builds it: the action queue, analytics, then the helper.
    GameHelper* buildScene() {
        // The queue comes first because the helper stores its answers through it. With no queue in
        // the scene an answer reaches the field but not the store, as a test further down shows.
        GameObject::Create(platform::MainThreadDispatcher::kObjectName)
            ->AddComponent<platform::MainThreadDispatcher>();
        GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
        return GameObject::Create("GameHelper")->AddComponent<GameHelper>();
    }
    // Counts the calls recorded since the last Java::clearCalls or Engine::reset, so a test that
    // needs a fresh count must do one of these first.
    static std::size_t callCount(const std::string& method) { return Java::callsTo(method).size(); }
};

TEST_F(GameHelperTest, FirstLaunchAsksForCountryAndAdsIdAndStoresTheAnswers) {
    host::sim::AndroidDefaults d;
    // The codes are in upper case on purpose: the helper lowers them, so "VN" must come back as
    // "vn" and "EN" as "en" in both the field and the store.
    d.countryCode = "VN";
    d.languageCode = "EN";
    d.adsId = "5f1c9a2e-7d43-4b8e-9a61-2c0d7e3b9f10";
    host::sim::installAndroid(d);
    GameHelper* gh = buildScene();

    Engine::step();
    EXPECT_EQ(GameHelper::Instance, gh);
    EXPECT_EQ(gh->deviceid, Engine::settings().deviceId);
    // The language is answered within the call itself, so field and store are both filled after
    // one frame. Country and ads id are only asked for here, and their answers come in later.
    EXPECT_EQ(gh->languageCode, "en");
    EXPECT_EQ(PlayerPrefs::GetString("mem_languageCode"), "en");
    EXPECT_TRUE(LogCapture::contains("mysdk: getLanguageCode=en"));
    EXPECT_EQ(callCount("getCountryCode"), 1u);
    EXPECT_EQ(callCount("getAdsIdentify"), 1u);
    EXPECT_TRUE(LogCapture::contains("mysdk: call getAdsIdentify"));
    // Asked for but not yet answered. Finding the key already here would mean that the helper
    // stored something before the plugin replied.
    EXPECT_FALSE(PlayerPrefs::HasKey("mem_countryCode"));

    Engine::runFor(1.0);
    EXPECT_EQ(gh->countryCode, "vn");
    EXPECT_EQ(PlayerPrefs::GetString("mem_countryCode"), "vn");
    EXPECT_TRUE(LogCapture::contains("mysdk: countryCode=vn"));
    EXPECT_EQ(gh->AdsIdentify, d.adsId);
    EXPECT_EQ(PlayerPrefs::GetString("key_ads_identify"), d.adsId);

    // A second launch with the stored answers asks for nothing.
    Engine::reset(settings());
    // The reset emptied the store, so the answers of the first launch are written back by hand to
    // imitate a later one.
    PlayerPrefs::SetString("mem_countryCode", "vn");
    PlayerPrefs::SetString("key_ads_identify", d.adsId);
    buildScene();
    Engine::step();
    EXPECT_EQ(callCount("getCountryCode"), 0u);
    EXPECT_EQ(callCount("getAdsIdentify"), 0u);
}

// One row of the start decision. An empty optional leaves the key out of the store altogether,
// which is a different state from a stored empty string.
struct StoredCase {
    const char* name;
    std::optional<std::string> country;
    std::optional<std::string> adsId;
    bool asksCountry;
    bool asksAdsId;
    // What AdsIdentify holds after the first frame, when a requested id has not arrived yet.
    std::string adsIdAtCreation;
};

TEST_F(GameHelperTest, StartAsksOnlyForWhatIsNotStored) {
    // Having a value is not always enough. The country "default" still leads to a request, and the
    // one-character id "x" is loaded into the field and yet asked for again.
    const StoredCase cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, true, true, ""},
        {"country default", "default", "abcdef", true, false, "abcdef"},
        {"real country", "th", "abcdef", false, false, "abcdef"},
        {"all-zero ads id", "th", "00000000-0000-0000-0000-000000000000", false, true, ""},
        {"one-character ads id", "th", "x", false, true, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a reset for each row, the keys and recorded calls of the row before would decide
        // this one.
        Engine::reset(settings());
        if (c.country) PlayerPrefs::SetString("mem_countryCode", *c.country);
        if (c.adsId) PlayerPrefs::SetString("key_ads_identify", *c.adsId);
        GameHelper* gh = buildScene();
        Engine::step();
        EXPECT_EQ(gh->AdsIdentify, c.adsIdAtCreation);
        EXPECT_EQ(callCount("getCountryCode"), c.asksCountry ? 1u : 0u);
        EXPECT_EQ(callCount("getAdsIdentify"), c.asksAdsId ? 1u : 0u);
    }
}

TEST_F(GameHelperTest, AllZeroAdsIdAnswerIsStoredAsItIs) {
    host::sim::AndroidDefaults d;
    d.adsId = "00000000-0000-0000-0000-000000000000";
    host::sim::installAndroid(d);
    // The answer path does not judge the id, it writes down what it was given. Whether a stored id
    // is good enough is decided at the next start.
    GameHelper* gh = buildScene();
    Engine::runFor(1.0);
    EXPECT_EQ(gh->AdsIdentify, d.adsId);
    EXPECT_EQ(PlayerPrefs::GetString("key_ads_identify"), d.adsId);
}

TEST_F(GameHelperTest, CountryAnswerSchedulesTheRegionCheckThirtySecondsAhead) {
    PlayerPrefs::SetString("mem_countryCode", "us");
    PlayerPrefs::SetString("key_ads_identify", "abcdef");
    buildScene();
    Engine::runFor(31.0);  // the start's own region check has run
    // The later IsInvoking check proves something only if nothing is pending now. A leftover timer
    // from the start would let it pass without any answer.
    ASSERT_FALSE(FIRhelper::Instance->IsInvoking("checkCoty"));

    // The same code again: stored and logged again, and the check is scheduled again.
    platform::SendMessageToObject("GameHelper", "HandleGetCountryCode", "US");
    // The message only queues the storing step, so one frame must pass before the store, the log
    // and the timer can be checked.
    Engine::step();
    EXPECT_EQ(PlayerPrefs::GetString("mem_countryCode"), "us");
    // The count of one also shows that the start does not log a country it found in the store.
    // Only the answer writes this line.
    EXPECT_EQ(LogCapture::count("mysdk: countryCode=us"), 1u);
    EXPECT_TRUE(FIRhelper::Instance->IsInvoking("checkCoty"));
    Engine::runFor(31.0);
    EXPECT_FALSE(Engine::quitRequested());

    // A "cn" answer ends the app when that check runs, 30 s later, not before.
    platform::SendMessageToObject("GameHelper", "HandleGetCountryCode", "CN");
    Engine::step();
    // The frame above plus 29.5 s stays below the 30 s delay, and one more second crosses it. The
    // pair of checks therefore pins the delay from both sides.
    Engine::runFor(29.5);
    EXPECT_FALSE(Engine::quitRequested());
    Engine::runFor(1.0);
    EXPECT_TRUE(Engine::quitRequested());
}

TEST_F(GameHelperTest, TwoCountryAnswersInOneFrameBothStoreTheLaterCode) {
    PlayerPrefs::SetString("mem_countryCode", "us");
    PlayerPrefs::SetString("key_ads_identify", "abcdef");
    GameHelper* gh = buildScene();
    // Lets the start finish first, so that the two answers below are the only ones in play.
    Engine::step();
    platform::SendMessageToObject("GameHelper", "HandleGetCountryCode", "vn");
    platform::SendMessageToObject("GameHelper", "HandleGetCountryCode", "th");
    // Each message sets the field at once and queues a storing step that reads the field when it
    // runs. By then "th" has replaced "vn", so both steps store and log "th", and "vn" never
    // reaches the log.
    Engine::step();
    Engine::step();
    EXPECT_EQ(gh->countryCode, "th");
    EXPECT_EQ(PlayerPrefs::GetString("mem_countryCode"), "th");
    EXPECT_EQ(LogCapture::count("mysdk: countryCode=th"), 2u);
    EXPECT_EQ(LogCapture::count("mysdk: countryCode=vn"), 0u);
}

TEST_F(GameHelperTest, AnswerWithoutActionQueueSetsTheFieldButStoresNothing) {
    PlayerPrefs::SetString("mem_countryCode", "us");
    PlayerPrefs::SetString("key_ads_identify", "abcdef");
    // Built by hand because buildScene would add the queue whose absence is tested here.
    GameHelper* gh = GameObject::Create("GameHelper")->AddComponent<GameHelper>();
    Engine::step();
    platform::SendMessageToObject("GameHelper", "HandleGetCountryCode", "VN");
    platform::SendMessageToObject("GameHelper", "HandleGetAdsIdentify", "new-id");
    Engine::runFrames(3);
    // The handlers write the fields directly, so "VN" is lowered and visible as "vn" although the
    // step that should store it never runs. Field and store now disagree, and a later launch would
    // read the old "us".
    EXPECT_EQ(gh->countryCode, "vn");
    EXPECT_EQ(gh->AdsIdentify, "new-id");
    EXPECT_EQ(PlayerPrefs::GetString("mem_countryCode"), "us");
    EXPECT_EQ(PlayerPrefs::GetString("key_ads_identify"), "abcdef");
}

TEST_F(GameHelperTest, LanguageAnswerFailureOrEmptyAnswer) {
    // A failing language call ends creation after the call: the stored value stays.
    PlayerPrefs::SetString("mem_languageCode", "fr");
    // The failure must be set before the scene is built, since the language is asked for during
    // creation.
    Java::failCall(kGameUtil, "getLanguageCode", "no plugin");
    GameHelper* gh = buildScene();
    Engine::step();
    // Instance and the stored language were set before the failing call, so both survive it. What
    // comes after the call in creation, such as the log line, is skipped.
    EXPECT_EQ(GameHelper::Instance, gh);
    EXPECT_EQ(gh->languageCode, "fr");
    EXPECT_EQ(PlayerPrefs::GetString("mem_languageCode"), "fr");
    EXPECT_FALSE(LogCapture::contains("mysdk: getLanguageCode="));
    EXPECT_EQ(callCount("getCountryCode"), 1u);  // start still runs

    // An empty answer: the field says "default", the store keeps the empty answer.
    Engine::reset(settings());
    host::sim::AndroidDefaults d;
    d.languageCode = "";
    host::sim::installAndroid(d);
    // The helper belongs to the scene that the reset ended, so the pointer is taken anew.
    gh = buildScene();
    Engine::step();
    EXPECT_EQ(gh->languageCode, "default");
    EXPECT_TRUE(PlayerPrefs::HasKey("mem_languageCode"));
    // The fallback "unset" tells a stored empty string from a missing key. With an empty fallback
    // the two would look the same.
    EXPECT_EQ(PlayerPrefs::GetString("mem_languageCode", "unset"), "");
}

TEST_F(GameHelperTest, ASecondInstanceStaysIdle) {
    GameHelper* first = buildScene();
    // The second helper has its own object name, so messages sent to "GameHelper" still go to the
    // first.
    GameHelper* second = GameObject::Create("GameHelper2")->AddComponent<GameHelper>();
    Engine::step();
    EXPECT_EQ(GameHelper::Instance, first);
    // An empty device id shows that the duplicate left creation before filling its fields. The
    // single language call below belongs to the first helper.
    EXPECT_TRUE(second->deviceid.empty());
    EXPECT_EQ(Java::callsTo("getLanguageCode").size(), 1u);
}

TEST_F(GameHelperTest, VibrationTableAndSwitch) {
    GameHelper* gh = buildScene();
    Engine::step();
    struct Row {
        davazi::sdk::Type_vibreate type;
        int amplitude;
        int length;
    };
    // Amplitude and length expected for each type. The last row casts 42, which is no named type,
    // and expects the same 60 and 35 as Vib_Min, so an unknown value falls back to the weakest
    // entry instead of being dropped.
    const Row rows[] = {
        {davazi::sdk::Vib_Max, 100, 200},    {davazi::sdk::Vib_Error, -1, 70},
        {davazi::sdk::Vib_Success, -1, 60},  {davazi::sdk::Vib_Waring, -1, 50},
        {davazi::sdk::Vib_Light, 70, 40},    {davazi::sdk::Vib_Medium, 85, 55},
        {davazi::sdk::Vib_Heavy, 100, 70},   {davazi::sdk::Vib_Min, 60, 35},
        {davazi::sdk::Type_vibreate(42), 60, 35},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(int(r.type));
        Java::clearCalls();
        gh->Vibrate(r.type);
        const auto calls = Java::callsTo("vibrate");
        ASSERT_EQ(calls.size(), 1u);
        const auto& args = calls[0].args;
        // The two numbers are counted from the end, so arguments in front of them do not matter.
        // The size must be checked first, because size() - 2 is unsigned and would wrap around on
        // a shorter list.
        ASSERT_GE(args.size(), 2u);
        EXPECT_EQ(std::get<std::int32_t>(args[args.size() - 2]), r.amplitude);
        EXPECT_EQ(std::get<std::int32_t>(args[args.size() - 1]), r.length);
    }

    // A failing plugin call is absorbed.
    Java::failCall(kGameUtil, "vibrate", "no vibrator");
    EXPECT_NO_THROW(gh->Vibrate(davazi::sdk::Vib_Heavy));
    // An injected failure stays until it is removed, and the calls below need a working plugin.
    Java::clearFailure(kGameUtil, "vibrate");

    GameHelper::ChangeSettingVibrate(false);
    // The fallback of -5 proves that 0 was really written and not just read as a default.
    EXPECT_EQ(PlayerPrefs::GetInt(GameHelper::KeyConfigVibrate, -5), 0);
    Java::clearCalls();
    gh->Vibrate(davazi::sdk::Vib_Max);
    // The switch is tested before the plugin is called, so a muted vibration leaves no trace in
    // the recorded calls.
    EXPECT_TRUE(Java::callsTo("vibrate").empty());
    GameHelper::ChangeSettingVibrate(true);
    gh->Vibrate(davazi::sdk::Vib_Max);
    EXPECT_EQ(Java::callsTo("vibrate").size(), 1u);
}

TEST_F(GameHelperTest, ConsentFormAtMostOncePerRun) {
    buildScene();
    Engine::step();
    std::vector<std::pair<int, std::string>> notices;
    // The subscriber keeps a reference to the local vector, so notices must outlive every
    // notification sent in this test.
    davazi::sdk::GameAdsHelperBridge::CBRequestGDPR.subscribe(
        [&](int state, const std::string& data) { notices.emplace_back(state, data); });

    EXPECT_TRUE(GameHelper::showCMP());
    EXPECT_TRUE(GameHelper::isShowCMP);
    EXPECT_EQ(callCount("ShowconsentCMP"), 1u);
    // A form that is shown sends no notice of its own here. Only the refused request below answers
    // its listeners straight away, with state 0 and the text "0".
    EXPECT_TRUE(notices.empty());

    EXPECT_FALSE(GameHelper::showCMP());
    EXPECT_EQ(callCount("ShowconsentCMP"), 1u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::make_pair(0, std::string("0")));

    // Shown in an earlier run: never again.
    Engine::reset(settings());
    PlayerPrefs::SetInt("mem_show_CMP", 1);
    buildScene();
    Engine::step();
    // The run's own flag is still false, so the refusal that follows comes from the stored mark
    // alone. Either of the two is enough to block the form.
    EXPECT_FALSE(GameHelper::isShowCMP);
    EXPECT_FALSE(GameHelper::showCMP());
    EXPECT_EQ(callCount("ShowconsentCMP"), 0u);
}

TEST_F(GameHelperTest, LaunchAdWithoutAdsHubShowsNothingAndReArms) {
    GameHelper* gh = buildScene();
    Engine::step();
    // The whole test rests on this: with a hub present the launch ad could take another path.
    ASSERT_EQ(davazi::sdk::AdsHelper::Instance, nullptr);
    // Every configured type is tried with the flag on and off, fourteen combinations in all, and
    // the missing hub must lead to the same outcome in each.
    for (int type : {0, 1, 2, 3, 4, 5, -1}) {
        SCOPED_TRACE(type);
        PlayerPrefs::SetInt("cf_open_ad_type", type);
        for (bool allowed : {true, false}) {
            Java::clearCalls();
            // Without clearing, the line logged by an earlier pass could satisfy the check below.
            LogCapture::clear();
            gh->isAlowShowOpen = allowed;
            EXPECT_FALSE(gh->showAppOpenAdFirst());
            // The flag ends up true even when it went in as false, so a refused attempt uses up
            // the block. The log line shows the value from before that: with allowed false it
            // prints "False" although the flag is true afterwards.
            EXPECT_TRUE(gh->isAlowShowOpen);
            EXPECT_TRUE(Java::callsTo("showAppOpenAd").empty());
            EXPECT_TRUE(LogCapture::contains(std::string("mysdk: ads open showAppOpenAdFirst isAlowShowOpen=") +
                                             (allowed ? "True" : "False")));
        }
        EXPECT_NO_THROW(gh->loadAppOpenAdFull4First());
    }

    // Without a hub the plugin's app-open ad is allowed.
    Java::clearCalls();
    gh->setFlagAdShowing();
    const auto calls = Java::callsTo("setAllowShowOpen");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<bool>(calls[0].args.back()), true);
}

TEST_F(GameHelperTest, LaunchAdCallbackUndoesThePause) {
    GameHelper* gh = buildScene();
    GameObject* overlay = GameObject::Create("PopupShowFirstAds");
    // The callback finds the overlay through this static handle, so it has to be set before the
    // callback runs.
    SDKManager::PopupShowFirstAds = overlay->handle();
    Engine::step();
    std::vector<bool> pauses;
    SDKManager::CBPauseGame.subscribe([&](bool paused) { pauses.push_back(paused); });

    const auto& cb = gh->launchAdCallBack();
    ASSERT_TRUE(cb);
    // The pause is imitated by hand, with time stopped and a non-zero flag, so that undoing it can
    // be seen: the scale must go back to 1 and the flag to 0.
    platform::Time::setTimeScale(0.0f);
    SDKManager::flagTimeScale = 5;

    cb(AD_State::AD_LOAD_OK);
    EXPECT_TRUE(overlay->activeSelf());

    // Showing the ad only hides the overlay. Time stays stopped, since the game must not run on
    // behind the ad.
    cb(AD_State::AD_SHOW);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_EQ(SDKManager::flagTimeScale, 5);
    EXPECT_TRUE(pauses.empty());

    // A closed ad and one that failed to show must both release the game, or a failed ad would
    // leave it frozen. The pause is set up again in each pass because the pass before has undone
    // it.
    for (AD_State end : {AD_State::AD_CLOSE, AD_State::AD_SHOW_FAIL}) {
        overlay->SetActive(true);
        platform::Time::setTimeScale(0.0f);
        SDKManager::flagTimeScale = 5;
        cb(end);
        EXPECT_FALSE(overlay->activeSelf());
        EXPECT_EQ(platform::Time::timeScale(), 1.0f);
        EXPECT_EQ(SDKManager::flagTimeScale, 0);
    }
    // One resume notice for each of the two endings, and none from the load or show states.
    EXPECT_EQ(pauses, (std::vector<bool>{false, false}));
}

TEST_F(GameHelperTest, StoreAndPageLinks) {
    GameHelper* gh = buildScene();
    Engine::step();
    gh->gotoStore("com.other.game");
    gh->openFanpage("12345");
    gh->gotoLink("https://example.org/x?a=1");
    const auto& opened = host::Urls::opened();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "market://details?id=com.other.game");
    EXPECT_EQ(opened[1], "https://www.facebook.com/12345");
    EXPECT_EQ(opened[2], "https://example.org/x?a=1");
    // These two only return the link to the app's own page and open nothing, unlike gotoStore,
    // which takes the package to open.
    EXPECT_EQ(gh->getlinkStore(), "market://details?id=com.velmora.tandrel");
    EXPECT_EQ(gh->getlinkHttpStore(), "https://play.google.com/store/apps/details?id=com.velmora.tandrel");

    // A page id that looks like a format is used as text.
    gh->openFanpage("{0}{1}");
    EXPECT_EQ(host::Urls::opened().back(), "https://www.facebook.com/{0}{1}");

    // A failing review is absorbed and answered false.
    EXPECT_TRUE(gh->appReview());
    // The result tells whether the plugin call went through. Its exception does not reach the
    // caller, who only sees the change from true to false.
    Java::failCall(kGameUtil, "appReview", "no store");
    EXPECT_FALSE(gh->appReview());
}

}  // namespace
