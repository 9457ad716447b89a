// The Gadsme adapter over the simulated SDK: start with camera and consent,
// the placements' content events, taps on billboards with their thresholds
// and UI blocking, and the open-ad hold-back with its Java calls.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/BillboardTemplates.h"
#include "ads/in_world/GadsmeHelper.h"
#include "ads/orchestration/GameAdsHelperBridge.h"
#include "foundation/GameHelper.h"
#include "foundation/SdkUtil.h"
#include "host/Host.h"
#include "host/Input.h"
#include "host/sim/FirebaseSim.h"
#include "host/sim/GadsmeSim.h"
#include "host/sim/JavaSim.h"
#include "platform/Camera.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::AdCanvasHelper;
using davazi::sdk::AdCanvasSize;
using davazi::sdk::GadsmeHelper;
using davazi::sdk::GadsmeObject;
using davazi::sdk::SdkUtil;
using host::sim::GadsmeSim;
using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

// Screen point whose ray meets the billboard that place() puts straight ahead. A press at {50, 50}
// misses it.
constexpr Vector2 kCentre{540, 960};

// Builds a hub with the Gadsme adapter and one billboard size, then drives it through simulated
// frames and input. A test calls build(), then place(), then tap(), because each step uses what
// the one before created.
class GadsmeTest : public EngineTest {
protected:
    davazi::sdk::BillboardHub scene;
    GadsmeHelper* gadsme = nullptr;
    platform::Camera* cam = nullptr;
    davazi::sdk::GameHelper* gameHelper = nullptr;
    // Read by build(), so a test must set it before that call.
    bool withGameHelper = true;

    // The callback runs when the hub and adapter exist but no frame has run yet. That is the
    // moment to override values or add scene objects that the first frame should already find.
    void build(const std::function<void()>& beforeFirstFrame = {}) {
        if (withGameHelper)
            gameHelper = GameObject::Create("GameHelper")->AddComponent<davazi::sdk::GameHelper>();
        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->tag = "MainCamera";
        cam = camObj->AddComponent<platform::Camera>();
        davazi::sdk::BillboardHubOptions o;
        o.withTest = false;
        o.sizes = {AdCanvasSize::Size6x5};
        scene = davazi::sdk::buildBillboardHub(davazi::sdk::loadBillboardTemplates(), o);
        // Set before the first step, as the SDK is expected to start with this camera.
        scene.hub->mainCam = cam->handle<platform::Camera>();
        gadsme = scene.gadsme;
        if (beforeFirstFrame) beforeFirstFrame();
        host::Engine::step();
    }
    // A billboard straight ahead of the camera, facing it, taps on.
    GadsmeObject* place() {
        // The billboard stands 10 units ahead, which matters for the ray length given to
        // InitClick: 100 reaches it, 5 does not. The cast gives null when no billboard comes back
        // or when it belongs to another adapter, so tests check the result before relying on it.
        auto* ad = dynamic_cast<GadsmeObject*>(AdCanvasHelper::GenAd(
            AdCanvasSize::Size6x5, "battle", Vector3{0, 0, 10}, false, Vector3(), &cam->transform(), 2, false, -1));
        AdCanvasHelper::InitClick(true, 100, "");
        host::Engine::step();
        return ad;
    }
    // Runs frames of 1 ms until the UTC clock is `ms` after `from`.
    void advanceTo(std::int64_t from, std::int64_t ms) {
        while (SdkUtil::CurrentTimeMilis() - from < ms - 1) host::Engine::step(0.001f);
    }
    // Press at `down`, release at `up` `ms` after the press frame; true when
    // the link opened.
    bool tap(Vector2 down, Vector2 up, std::int64_t ms) {
        // Compares the count of link openings before and after, so one test can tap many times
        // without clearing the log.
        const int before = GadsmeSim::count("Interact");
        host::Input::press(down);
        host::Engine::step();
        // Time is measured from the press time the adapter itself recorded, not from when the test
        // pressed.
        const std::int64_t t0 = gadsme->tClickDown;
        // Stops 1 ms short, and the release frame below adds the last one. For 2000 the clock
        // reaches 1999 ms here and the adapter sees the release at 2000, which lets the tests
        // probe the limit exactly.
        advanceTo(t0, ms);
        host::Input::release(up);
        host::Engine::step(0.001f);
        return GadsmeSim::count("Interact") > before;
    }
    // Collects the boolean that ends each setAllowShowOpen call, in call order. Calls without
    // arguments, or whose last argument is not a boolean, are left out.
    std::vector<bool> allowCalls() {
        std::vector<bool> out;
        for (const auto& c : host::sim::Java::callsTo("setAllowShowOpen"))
            if (!c.args.empty())
                if (auto* b = std::get_if<bool>(&c.args.back())) out.push_back(*b);
        return out;
    }
    int clickEvents() {
        int n = 0;
        for (const auto& e : host::sim::CustomAnalyticsLog::names())
            if (e == "Gadsme_onclick") ++n;
        return n;
    }
};

TEST_F(GadsmeTest, StartsTheSdkWithTheHubCameraAndALongEnoughStoredConsent) {
    struct Case {
        std::string stored;
        std::string handed;
    };
    // The two cases sit on either side of the length limit: 10 stored characters are not handed
    // over at start, 11 are.
    for (const Case& c : {Case{"0123456789", ""}, Case{"0123456789A", "0123456789A"}}) {
        // Each case needs a new engine, and the stored string has to be in place before build()
        // starts the SDK.
        host::Engine::reset(settings());
        platform::PlayerPrefs::SetString("mem_iab_tcv2", c.stored);
        build();
        EXPECT_TRUE(GadsmeSim::initialized());
        EXPECT_EQ(GadsmeSim::mainCamera(), cam);
        EXPECT_EQ(gadsme->mainCamera.get(), cam);
        EXPECT_EQ(GadsmeSim::consentString(), c.handed) << "stored " << c.stored;
        EXPECT_FALSE(GadsmeSim::debugLogs());
    }
    // A later consent result goes to the SDK as it is.
    davazi::sdk::GameAdsHelperBridge::CBRequestGDPR.raise(1, "short1");
    // Six characters would fail the length check made at start, yet a fresh result is both passed
    // on and stored.
    EXPECT_EQ(GadsmeSim::consentString(), "short1");
    EXPECT_EQ(platform::PlayerPrefs::GetString("mem_iab_tcv2"), "short1");
    AdCanvasHelper::OnChangeCamera(nullptr);
    EXPECT_EQ(GadsmeSim::mainCamera(), nullptr);
}

TEST_F(GadsmeTest, ContentEventsShowTheBillboard) {
    AdCanvasHelper::cf_adcanvas_alshow = 0;
    host::sim::GadsmeScript slow;
    // Five seconds keeps content away during the few frames that build() and place() run, so the
    // hidden state can be seen. The 5.1 s run below then passes the delay. The script is set
    // before build() so that it already applies when the placements are made.
    slow.loadDelaySeconds = 5;
    GadsmeSim::setDefaultScript(slow);
    // The flag is set again here because the hub has been built since the first assignment. With
    // it at 0, a billboard has to wait for content before it shows.
    build([] { AdCanvasHelper::cf_adcanvas_alshow = 0; });
    ASSERT_EQ(AdCanvasHelper::cf_adcanvas_alshow, 0) << "no default creatives";
    GadsmeObject* ad = place();
    ASSERT_NE(ad, nullptr);
    auto* mesh = ad->listAdInfo[0].mesh.get();
    EXPECT_FALSE(mesh->enabled()) << "hidden until content arrives";
    EXPECT_FALSE(ad->isLoaded());

    host::Engine::runFor(5.1);
    EXPECT_TRUE(mesh->enabled());
    EXPECT_TRUE(mesh->gameObject().parent()->GetComponent<platform::MeshRenderer>()->enabled());
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(ad->listAdInfo[0].placement->fallbackTexture, scene.hub->textureDefault);

    // Content failing on its only surface leaves the billboard shown but not loaded.
    GadsmeSim::sendContentFailed(*ad->listAdInfo[0].placement.get());
    // Loaded and visible are separate states: a failure clears the first and leaves the mesh on.
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_TRUE(mesh->enabled());

    // A loaded billboard is preferred at the next take.
    AdCanvasHelper::FreeAll();
    // Two takes with no free between them must give two different billboards.
    GadsmeObject* a = place();
    GadsmeObject* b = place();
    ASSERT_NE(a, b);
    // With b at the front of the free list, taking in plain order would return b. The content
    // event makes a the loaded one, so getting a proves that loaded billboards go first.
    AdCanvasHelper::FreeAll();  // free: [b, a]
    GadsmeSim::sendContentLoaded(*a->listAdInfo[0].placement.get());
    EXPECT_EQ(place(), a);
}

TEST_F(GadsmeTest, CountsTheHandOutsThatShowed) {
    host::sim::GadsmeScript slow;
    slow.loadDelaySeconds = 5;
    GadsmeSim::setDefaultScript(slow);
    build();
    GadsmeObject* ad = place();
    EXPECT_EQ(gadsme->billboardsHandedOut, 1);
    // The hand-out counts at once, but the showing counts only when content arrives, so the two
    // counters differ during the delay.
    EXPECT_EQ(gadsme->billboardsShown, 0);
    host::Engine::runFor(5.1);
    EXPECT_EQ(gadsme->billboardsShown, 1);
    GadsmeSim::sendContentLoaded(*ad->listAdInfo[0].placement.get());
    EXPECT_EQ(gadsme->billboardsShown, 1) << "once per hand-out";
    // Taken again while still shown: counted at the hand-out.
    AdCanvasHelper::FreeAll();
    EXPECT_EQ(place(), ad);
    // No new content event is needed here: the billboard is still showing, so this one take raises
    // both counters from 1 to 2.
    EXPECT_EQ(gadsme->billboardsHandedOut, 2);
    EXPECT_EQ(gadsme->billboardsShown, 2);
}

TEST_F(GadsmeTest, AlwaysShowShowsAtSetUp) {
    // Both values are stored before build() so that they are present when the hub starts up.
    platform::PlayerPrefs::SetString("adcanvas_v1_6x5", "img");
    platform::PlayerPrefs::SetInt("cf_adcanvas_alshow", 1);
    build();
    ASSERT_EQ(AdCanvasHelper::cf_adcanvas_alshow, 1);
    GadsmeObject* ad = place();
    // Checked straight after placing, with no wait for content in between.
    EXPECT_TRUE(ad->listAdInfo[0].mesh->enabled());
    EXPECT_TRUE(ad->listObBoard[0]->activeSelf());
}

TEST_F(GadsmeTest, TapThresholds) {
    build();
    ASSERT_NE(place(), nullptr);
    struct Case {
        const char* name;
        Vector2 up;
        std::int64_t ms;
        bool opens;
    };
    // Both limits are inclusive: 10 px and 2000 ms still open the link, 11 px or 2001 ms do not.
    // Each axis is compared by itself. The second case moves 10 px on both, about 14 px in a
    // straight line, and still opens.
    const std::vector<Case> cases = {
        {"9 px both axes, 1999 ms", {kCentre.x + 9, kCentre.y - 9}, 1999, true},
        {"10 px, 2000 ms", {kCentre.x - 10, kCentre.y + 10}, 2000, true},
        {"11 px on x", {kCentre.x + 11, kCentre.y}, 100, false},
        {"11 px on y", {kCentre.x, kCentre.y - 11}, 100, false},
        {"2001 ms", kCentre, 2001, false},
    };
    for (const auto& c : cases) EXPECT_EQ(tap(kCentre, c.up, c.ms), c.opens) << c.name;
    // Five taps were made and only the first two opened the link, so a refused tap must log no
    // click event.
    EXPECT_EQ(clickEvents(), 2);
    // Press and release are at the same point and quick, so only the missing billboard can refuse
    // this tap.
    EXPECT_FALSE(tap({50, 50}, {50, 50}, 100)) << "a press that hits no billboard";

    // Taps switched off by the mask.
    platform::PlayerPrefs::SetInt("cf_adcanvas_click", 0);
    AdCanvasHelper::InitClick(true, 100, "");
    EXPECT_FALSE(tap(kCentre, kCentre, 100));
    // A ray shorter than the distance to the billboard.
    platform::PlayerPrefs::SetInt("cf_adcanvas_click", 255);
    // The mask is back at 255, so the ray length is the only thing left to stop the tap: 5 is less
    // than the 10 units to the billboard.
    AdCanvasHelper::InitClick(true, 5, "");
    EXPECT_FALSE(tap(kCentre, kCentre, 100));
}

TEST_F(GadsmeTest, UiHitsBlockTapsUnlessIgnored) {
    // The panel is stretched over the whole canvas, so a press at the centre hits UI as well as
    // the billboard behind it. It is added before the first frame.
    build([] {
        GameObject::Create("EventSystem")->AddComponent<platform::ui::EventSystem>();
        auto* canvas = platform::ui::createCanvas("Hud", 0);
        auto* o = platform::ui::createObject("HudPanel", &canvas->gameObject());
        o->GetComponent<platform::ui::RectTransform>()->stretch();
        o->AddComponent<platform::ui::Image>();
    });
    ASSERT_NE(place(), nullptr);
    EXPECT_FALSE(tap(kCentre, kCentre, 100));
    // The last argument is a comma-separated list of UI object names that do not block. The panel
    // is second in it, which shows that the list is split and not compared as one string.
    AdCanvasHelper::InitClick(true, 100, "Toolbar,HudPanel");
    EXPECT_TRUE(tap(kCentre, kCentre, 100));
}

TEST_F(GadsmeTest, HoldBackWithoutLeavingTheApp) {
    build();
    ASSERT_NE(place(), nullptr);
    // Drops any permission calls made during start-up, so the lists below hold only what the tap
    // caused.
    host::sim::Java::clearCalls();
    ASSERT_TRUE(tap(kCentre, kCentre, 100));
    EXPECT_EQ(allowCalls(), std::vector<bool>{false});
    EXPECT_FALSE(gameHelper->isAlowShowOpen);
    EXPECT_TRUE(gadsme->Gadsme_clicking);
    EXPECT_EQ(gadsme->stateClick, 1);
    // The hold lasts 3.5 s when the app is never left: at 3.3 s the permission is still withheld,
    // at 3.6 s it has been given back.
    host::Engine::runFor(3.3);
    EXPECT_EQ(allowCalls(), std::vector<bool>{false});
    host::Engine::runFor(0.3);
    EXPECT_EQ(allowCalls(), (std::vector<bool>{false, true}));
    EXPECT_TRUE(gameHelper->isAlowShowOpen);
    EXPECT_FALSE(gadsme->Gadsme_clicking);
    EXPECT_EQ(gadsme->stateClick, 0);
}

TEST_F(GadsmeTest, HoldBackUntilBackFromTheLink) {
    build();
    ASSERT_NE(place(), nullptr);
    host::sim::Java::clearCalls();
    ASSERT_TRUE(tap(kCentre, kCentre, 100));
    // Coming back clears the click state at once, but the permission follows a little later,
    // between 0.3 and 0.4 s after the return. The two checks below bracket that delay.
    host::Engine::background(30);
    EXPECT_FALSE(gadsme->Gadsme_clicking);
    EXPECT_EQ(gadsme->stateClick, 0);
    EXPECT_EQ(allowCalls(), std::vector<bool>{false});
    host::Engine::runFor(0.3);
    EXPECT_EQ(allowCalls(), std::vector<bool>{false});
    host::Engine::runFor(0.1);
    EXPECT_EQ(allowCalls(), (std::vector<bool>{false, true}));
    // The first tap's 3.5 s routine finds stateClick 0 and does nothing.
    host::Engine::runFor(4);
    // A second true in the list would mean that the older routine had released the hold again.
    EXPECT_EQ(allowCalls(), (std::vector<bool>{false, true}));
}

TEST_F(GadsmeTest, HoldBackNeedsItsBitAndTheFacade) {
    struct Case {
        int mask;
        bool withFacade;
        bool holds;
    };
    // All three masks let the link open and log the click. The hold needs bit 0x01 and the facade
    // as well: 0x10 lacks the bit, and 255 has it but there is no GameHelper.
    for (const Case c : {Case{0x10, true, false}, Case{0x01, true, true}, Case{255, false, false}}) {
        host::Engine::reset(settings());
        withGameHelper = c.withFacade;
        platform::PlayerPrefs::SetInt("cf_adcanvas_click", c.mask);
        build();
        ASSERT_NE(place(), nullptr);
        host::sim::Java::clearCalls();
        EXPECT_TRUE(tap(kCentre, kCentre, 100)) << "mask " << c.mask;
        EXPECT_EQ(clickEvents(), 1);
        EXPECT_EQ(gadsme->Gadsme_clicking, c.holds) << "mask " << c.mask;
        // Without a hold no permission call is made at all, neither the false at the tap nor the
        // true after it.
        EXPECT_EQ(allowCalls().empty(), !c.holds);
    }
}

TEST_F(GadsmeTest, AnAdapterGoneMidHoldEndsItsRoutinesQuietly) {
    build();
    ASSERT_NE(place(), nullptr);
    ASSERT_TRUE(tap(kCentre, kCentre, 100));
    // Cleared after the tap, so the call that began the hold is gone and anything recorded later
    // would come from a routine that outlived the adapter.
    host::sim::Java::clearCalls();
    GameObject::Destroy(&scene.hub->gameObject());
    // Four seconds runs past the 3.5 s at which the hold would have ended. The adapter went with
    // the hub, so the test no longer reads its fields.
    host::Engine::runFor(4);
    EXPECT_TRUE(allowCalls().empty());
    EXPECT_EQ(AdCanvasHelper::Instance, nullptr);
}

}  // namespace
