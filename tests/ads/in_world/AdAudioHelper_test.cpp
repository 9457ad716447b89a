/*
 * Runs the audio ad scheduler in a small scene and checks which network answers each request, when
 * a request is refused and what the adapters are told. Settings go into PlayerPrefs, the scene is
 * built and stepped once so that the scheduler reads them and wakes its adapters, and then the
 * static entry points are called. With the real adapters the outcome is read from captured log
 * lines, which is why the log is cleared between phases. Consent is checked with a recording
 * adapter instead.
 */
#include "ads/in_world/AdAudioHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/in_world/AudiomobAd.h"
#include "ads/in_world/OdeeoAd.h"
#include "ads/orchestration/GameAdsHelperBridge.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/ui/EventSystem.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::AdAudioHelper;
using davazi::sdk::AdAudioType;
using davazi::sdk::AudiomobAd;
using davazi::sdk::BaseAdAudio;
using davazi::sdk::GameAdsHelperBridge;
using davazi::sdk::OdeeoAd;
using platform::GameObject;
using platform::PlayerPrefs;

// Which network each request reached, read from the adapters' log lines.
std::vector<std::string> networksShown() {
    // One entry per matching line, in log order. The match is on part of the line, so the offset
    // form, which logs "RaziReZazo show2", counts as Odeeo too.
    std::vector<std::string> out;
    for (const auto& line : host::LogCapture::lines()) {
        if (line.text.find("RaziReZazo show") != std::string::npos) out.push_back("Odeeo");
        if (line.text.find("AudiomobAd show") != std::string::npos) out.push_back("Audiomob");
    }
    return out;
}

// The scheduler with both adapters (Odeeo, Audiomob), live after one frame.
// The scene's types are deliberately wrong: each adapter sets its own when
// the scheduler wakes it, after registration.
class AdAudioTest : public EngineTest {
protected:
    // Preferences that the scheduler reads at its start must be stored before this is called. The
    // final clear drops the start-up lines, so tests see just what their own requests log.
    void build() {
        GameObject* root = GameObject::Create("AdAudioHelper");
        odeeoObject = GameObject::Create("Odeeo", root);
        odeeo = odeeoObject->AddComponent<OdeeoAd>();
        odeeo->typeAdAudio = AdAudioType::Odeeo;
        GameObject* mobObject = GameObject::Create("Audiomob", root);
        audiomob = mobObject->AddComponent<AudiomobAd>();
        audiomob->typeAdAudio = AdAudioType::Audiomob;
        eventSysObject = GameObject::Create("EventSystem");
        audiomob->eventSys = eventSysObject->AddComponent<platform::ui::EventSystem>()->handle<platform::ui::EventSystem>();
        helper = root->AddComponent<AdAudioHelper>();
        // The order here is the scene order, which becomes the rotation {0, 1} when the rotation
        // text names nothing. It must be filled before the step in which the scheduler wakes its
        // adapters.
        helper->listAdRes = {odeeo->handle<BaseAdAudio>(), audiomob->handle<BaseAdAudio>()};
        host::Engine::step();
        host::LogCapture::clear();
    }
    AdAudioHelper* helper = nullptr;
    OdeeoAd* odeeo = nullptr;
    AudiomobAd* audiomob = nullptr;
    GameObject* odeeoObject = nullptr;
    GameObject* eventSysObject = nullptr;
};

TEST_F(AdAudioTest, DefaultRotationWalksOdeeoAudiomobOdeeoAndSkipsAudiomobAtItsCap) {
    // Five interstitials are enough for both forms of show, including the offset form, which needs
    // more than 3.
    PlayerPrefs::SetInt("count_full_4_point", 5);
    build();
    EXPECT_EQ(helper->ListTypeAdUse, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(helper->CfCountShowAudioMob, 3);
    // Six requests walk the three entries twice. They all pass within one frame because the gap
    // runs from onShowAd or onCloseAd, not from the request itself.
    for (int i = 0; i < 6; ++i) AdAudioHelper::show(nullptr, nullptr);
    EXPECT_EQ(networksShown(),
              (std::vector<std::string>{"Odeeo", "Audiomob", "Odeeo", "Odeeo", "Audiomob", "Odeeo"}));

    // Audiomob has shown as many as a run may: its turns go to the next network.
    host::LogCapture::clear();
    // Equal to the cap of 3 read at start, so reaching the cap already stops Audiomob. Its turn is
    // not lost: three requests still give three ads.
    AudiomobAd::CountShow = 3;
    for (int i = 0; i < 3; ++i) AdAudioHelper::show(1, 2, 3);
    EXPECT_EQ(networksShown(), (std::vector<std::string>{"Odeeo", "Odeeo", "Odeeo"}));
    EXPECT_TRUE(host::LogCapture::contains("mysdk: adau RaziReZazo show2"));
}

TEST_F(AdAudioTest, RotationFromTextKeepsRegisteredTypesInOrderAndFallsBackToTheScene) {
    build();
    struct Case {
        std::string text;
        std::vector<int> rotation;
    };
    const Case cases[] = {
        {"1,x,7,0,,1", {1, 0, 1}},  // unknown type and non-number skipped, repeats kept
        {"", {0, 1}},               // nothing given: every scene adapter in scene order
        {",,", {0, 1}},
        {"9", {}},                  // nothing registered: every request finds no network
    };
    for (const Case& c : cases) {
        // The cursor is left at 2 so that each new rotation has to bring it back into range. The
        // bound is at least 1, which means that an empty rotation must leave it at 0.
        helper->idxShow = 2;
        helper->initListAdAu(c.text);
        EXPECT_EQ(helper->ListTypeAdUse, c.rotation) << c.text;
        EXPECT_LT(helper->idxShow, std::max<int>(1, int(c.rotation.size()))) << c.text;
        EXPECT_TRUE(host::LogCapture::contains("mysdk: adau AdAudioHelper initListAdAu=" + c.text));
    }
    // The last case left the rotation empty. With the count raised the gates let the request
    // through, so the lack of a network is the one thing that stops it.
    PlayerPrefs::SetInt("count_full_4_point", 5);
    host::LogCapture::clear();
    AdAudioHelper::show(nullptr, nullptr);
    EXPECT_TRUE(networksShown().empty());
    // This line is logged when a gate refuses, so its absence shows that the request got as far as
    // the rotation.
    EXPECT_FALSE(host::LogCapture::contains("show cf time"));

    // Switched off: the rotation stays empty whatever the text.
    PlayerPrefs::SetInt("cf_adaudio_enable", 0);
    helper->initListAdAu("0,1");
    EXPECT_TRUE(helper->ListTypeAdUse.empty());
}

// Each gate alone refuses a request, changes nothing and logs whether the gap had passed.
TEST_F(AdAudioTest, GatesRefuseOnSwitchInterstitialCountAndGap) {
    build();
    struct Case {
        const char* what;
        int enable;
        int countFull;
        int cofull;         // -1: not stored
        bool recentShow;    // an audio ad shown a moment ago
        bool canvasForm;    // show(cv, rectTf) rather than show(x, y, size)
        bool shown;
        const char* gapLine;  // when refused
    };
    // Each refused row fails one gate and passes the others. A count of 2 against a stored 2 is
    // refused, so the count must exceed the stored number; the first row shows that a count of 1
    // is enough for the canvas form when nothing is stored.
    const Case cases[] = {
        {"all gates pass", 1, 1, -1, false, true, true, nullptr},
        {"switched off", 0, 5, -1, false, true, false, "show cf time=True"},
        {"too few interstitials", 1, 2, 2, false, true, false, "show cf time=True"},
        {"offset form needs more than 3", 1, 2, -1, false, false, false, "show cf time=True"},
        {"offset form with 4", 1, 4, -1, false, false, true, nullptr},
        {"gap not passed", 1, 5, -1, true, true, false, "show cf time=False"},
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("cf_adaudio_enable", c.enable);
        PlayerPrefs::SetInt("count_full_4_point", c.countFull);
        if (c.cofull >= 0) PlayerPrefs::SetInt("cf_adaudio_cofull", c.cofull);
        else PlayerPrefs::DeleteKey("cf_adaudio_cofull");
        // Forgets the last show, so that the gap cannot refuse a row that is meant to test another
        // gate. Rows with recentShow then start the gap again through onShowAd.
        helper->tShowAd = 0;
        if (c.recentShow) helper->onShowAd(odeeo);
        // Kept to show that a refused request does not use up a turn of the rotation.
        const int idx = helper->idxShow;
        host::LogCapture::clear();
        if (c.canvasForm) AdAudioHelper::show(nullptr, nullptr);
        else AdAudioHelper::show(0, 0, 50);
        EXPECT_EQ(!networksShown().empty(), c.shown) << c.what;
        EXPECT_TRUE(host::LogCapture::contains("mysdk: adau AdAudioHelper show cofuu=")) << c.what;
        if (c.gapLine) {
            EXPECT_TRUE(host::LogCapture::contains(c.gapLine)) << c.what;
            EXPECT_EQ(helper->idxShow, idx) << c.what;
        }
    }
}

TEST_F(AdAudioTest, GapCountsFromTheLastShowOrCloseOnTheUtcClock) {
    PlayerPrefs::SetInt("count_full_4_point", 5);
    PlayerPrefs::SetInt("cf_adaudio_deltatime", 30);
    build();
    // Frames move the clock: refused inside the gap, shown once it has passed.
    helper->onShowAd(odeeo);
    // 29.5 s is inside the 30 s gap; one more second makes 30.5 s and the same request is shown.
    host::Engine::runFor(29.5);
    AdAudioHelper::show(nullptr, nullptr);
    EXPECT_TRUE(networksShown().empty());
    EXPECT_TRUE(host::LogCapture::contains("mysdk: adau AdAudioHelper show cf time=False"));
    host::Engine::runFor(1);
    AdAudioHelper::show(nullptr, nullptr);
    EXPECT_EQ(networksShown(), (std::vector<std::string>{"Odeeo"}));

    // A close restarts the gap; it ends at exactly 30000 ms.
    host::LogCapture::clear();
    // From here the clock is moved directly, to the millisecond: 29999 is refused and 30000 is
    // shown, so the limit itself counts as passed. Audiomob answers because the refused requests
    // left the cursor on the second entry.
    helper->onCloseAd(nullptr);
    host::Clock::advanceWallClock(29'999);
    AdAudioHelper::show(nullptr, nullptr);
    EXPECT_TRUE(networksShown().empty());
    host::Clock::advanceWallClock(1);
    AdAudioHelper::show(nullptr, nullptr);
    EXPECT_EQ(networksShown(), (std::vector<std::string>{"Audiomob"}));
}

TEST_F(AdAudioTest, StartReadsTheStoredCapAndRotation) {
    // Both values are stored before build, since the scheduler takes them up at its start. The
    // text "1,1" keeps its repeat, so type 0 is left out of the rotation although its adapter is
    // in the scene.
    PlayerPrefs::SetInt("cf_count_show_aodiomob", 7);
    PlayerPrefs::SetString("cf_list_adaudio", "1,1");
    build();
    EXPECT_EQ(helper->CfCountShowAudioMob, 7);
    EXPECT_EQ(helper->ListTypeAdUse, (std::vector<int>{1, 1}));
    EXPECT_EQ(odeeo->typeAdAudio, AdAudioType::Odeeo);
    EXPECT_EQ(audiomob->typeAdAudio, AdAudioType::Audiomob);
}

// Consent reaches the adapters; a short consent string is ignored.
class ConsentProbe : public BaseAdAudio {
public:
    // Belongs to the test, so the record can still be read after the probe is destroyed. It must
    // be set before the first step, because waking the probe already writes through it.
    std::vector<std::string>* calls = nullptr;
    void onAwake() override { calls->push_back("awake"); }
    void onStart() override { calls->push_back("start"); }
    void onShowCmpNative() override { calls->push_back("native"); }
    void onCMPOK(const std::string& s) override { calls->push_back("ok:" + s); }
    void onUpdate() override {}
    // Offers no ad and records nothing, so a show request leaves no trace in the calls.
    BaseAdAudio* show(int, int, int) override { return nullptr; }
    BaseAdAudio* show(platform::ui::Canvas*, platform::ui::RectTransform*) override { return nullptr; }
    BaseAdAudio* updatePos(platform::ui::Canvas*, platform::ui::RectTransform*) override { return this; }
    void hideAds() override { calls->push_back("hide"); }
    void close() override { calls->push_back("close"); }
};

TEST_F(AdAudioTest, ConsentIsStoredAndRelayedAndHideAndCloseReachEveryAdapter) {
    std::vector<std::string> calls;
    GameObject* root = GameObject::Create("AdAudioHelper");
    auto* probe = root->AddComponent<ConsentProbe>();
    probe->calls = &calls;
    auto* h = root->AddComponent<AdAudioHelper>();
    h->listAdRes = {probe->handle<BaseAdAudio>()};
    host::Engine::step();
    EXPECT_EQ(calls, (std::vector<std::string>{"awake", "start"}));
    calls.clear();

    // Status 1 with five characters is ignored for its length, and status 2 is ignored even with a
    // long enough string. Neither may store anything.
    GameAdsHelperBridge::CBRequestGDPR(1, "short");
    GameAdsHelperBridge::CBRequestGDPR(2, "CPabcdefgh");
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("mem_iab_tcv2"));
    GameAdsHelperBridge::CBRequestGDPR(1, "CPabcdefgh");
    // Status 0 asks for the native form and leaves the stored string alone: the one from the call
    // before is still there at the end.
    GameAdsHelperBridge::CBRequestGDPR(0, "0");
    AdAudioHelper::hide();
    AdAudioHelper::close();
    EXPECT_EQ(calls, (std::vector<std::string>{"ok:CPabcdefgh", "native", "hide", "close"}));
    EXPECT_EQ(PlayerPrefs::GetString("mem_iab_tcv2"), "CPabcdefgh");

    // Gone: consent reaches nothing, the facades do nothing.
    GameObject::Destroy(root);
    // The step completes the destruction, which takes the probe along because it sits on the same
    // object. The record is cleared afterwards, so whatever is in it at the end came from the
    // calls below.
    host::Engine::step();
    EXPECT_EQ(AdAudioHelper::Instance, nullptr);
    calls.clear();
    GameAdsHelperBridge::CBRequestGDPR(0, "0");
    AdAudioHelper::hide();
    AdAudioHelper::show(nullptr, nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(AdAudioTest, AdaptersHideTheirObjectsAndALaterSchedulerRemovesItself) {
    build();
    AdAudioHelper::hide();
    // The two adapters hide different things: Odeeo its own object, Audiomob the event system it
    // was given.
    EXPECT_FALSE(odeeoObject->activeSelf());
    EXPECT_FALSE(eventSysObject->activeSelf());

    GameObject* second = GameObject::Create("AdAudioHelper2");
    second->AddComponent<AdAudioHelper>();
    // Taken before the step because the later scheduler destroys its whole object there. The
    // handle then tests false, where a raw pointer could not tell.
    const platform::Handle<GameObject> secondHandle = second->handle();
    host::Engine::step();
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(AdAudioHelper::Instance, helper);
}

}  // namespace
