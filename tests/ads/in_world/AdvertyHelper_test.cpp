// The Adverty adapter over the simulated service: the start (settings, key,
// user data with the stored consent, camera), consent forwarded later, the
// session and unit events turning billboards loaded and shown, and requests
// it cannot serve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/orchestration/GameAdsHelperBridge.h"
#include "host/LogCapture.h"
#include "host/sim/AdvertySim.h"
#include "sdk_hub/SDKManager.h"
#include "tests/ads/in_world/NetworkScene.h"

namespace {

using davazi::sdk::AdCanvasHelper;
using davazi::sdk::AdCanvasSize;
using davazi::sdk::AdvertyObject;
using host::sim::AdvertySim;
using platform::GameObject;
using platform::Vector3;
namespace av = platform::adverty;

// Runs the Adverty adapter against a simulated service and checks both ends: the commands the
// service received, and the flags and meshes of the billboards. SetUp puts Adverty alone into the
// rotation, so a request through the hub reaches this adapter. Cases that reset the engine store
// the rotation again before they build. Unit events arrive only as simulated time runs, so a
// billboard is checked before and after a run to see the event take effect.
class AdvertyTest : public testsupport::NetworkBillboardTest {
protected:
    void SetUp() override {
        NetworkBillboardTest::SetUp();
        platform::PlayerPrefs::SetString("cf_list_adcanvas", "1");
    }
    // The cast gives null both when no billboard was handed out and when it belongs to another
    // adapter, so a non-null result also proves who served the request.
    AdvertyObject* request() {
        return dynamic_cast<AdvertyObject*>(AdCanvasHelper::GenAd(AdCanvasSize::Size6x5, "battle", Vector3{0, 0, 10},
                                                                  false, Vector3(), &cam->transform(), 2, false, -1));
    }
    // A surface is on when its mesh renderer is enabled. The billboard object itself can be active
    // while its surfaces are off, which is how one without content is handed out.
    static bool surfacesOn(const AdvertyObject& ob) {
        for (const auto& info : ob.listAdInfo)
            if (!info.mesh || !info.mesh->enabled()) return false;
        return !ob.listAdInfo.empty();
    }
    static std::vector<std::string> ops() {
        std::vector<std::string> out;
        // A command without a value is written as its bare name. SetAPIKey is expected in that
        // form, so the command list shows that a key was set without showing the key.
        for (const auto& c : AdvertySim::commands()) out.push_back(c.op + (c.value.empty() ? "" : "=" + c.value));
        return out;
    }
};

TEST_F(AdvertyTest, StartSetsUpTheServiceWithItsKeyKeptSecret) {
    build();
    const std::vector<std::string> expected = {"SetSandboxMode=false",
                                               "SetPlatform=Mobile",
                                               "SetRestrictUserDataCollection=false",
                                               "SetAPIKey",
                                               "Init=age=Unknown gender=Unknown",
                                               "SetMainCamera=Main Camera"};
    // The whole list is compared, so an extra, missing or reordered command fails. The settings
    // and the key come before Init, and the camera after it.
    EXPECT_EQ(ops(), expected);
    EXPECT_TRUE(AdvertySim::apiKeyIs(testsupport::kAdvertyTestKey));
    EXPECT_EQ(AdvertySim::mainCamera(), cam);
    EXPECT_EQ(nets.adverty->mainCamera.get(), cam);
    EXPECT_FALSE(AdvertySim::sandboxMode());
    // The session does not start within the set-up; it needs simulated time to become active.
    host::Engine::runFor(0.5);
    EXPECT_TRUE(AdvertySim::sessionActive());
    // The key must appear neither in the engine log nor in a command value. The simulator offers
    // only a comparison to confirm it.
    EXPECT_FALSE(host::LogCapture::contains(testsupport::kAdvertyTestKey));
    for (const auto& c : AdvertySim::commands()) EXPECT_EQ(c.value.find(testsupport::kAdvertyTestKey), std::string::npos);
}

TEST_F(AdvertyTest, StoredConsentLongerThanTenCharactersGoesIntoTheUserData) {
    struct Case {
        std::string stored;
        std::string init;
    };
    // The cases sit on both sides of the limit: 10 characters are left out, 11 are passed on. An
    // empty string counts as no consent.
    for (const Case& c : {Case{"", "age=Unknown gender=Unknown"}, Case{"0123456789", "age=Unknown gender=Unknown"},
                          Case{"0123456789A", "age=Unknown gender=Unknown consent=0123456789A"}}) {
        host::Engine::reset(settings());
        platform::PlayerPrefs::SetString("cf_list_adcanvas", "1");
        platform::PlayerPrefs::SetString("mem_iab_tcv2", c.stored);
        build();
        ASSERT_EQ(AdvertySim::count("Init"), 1);
        EXPECT_EQ(AdvertySim::commandsOf("Init")[0].value, c.init) << "stored '" << c.stored << "'";
    }
    // A later consent result of 6 to 10 characters reaches the service unchanged.
    davazi::sdk::GameAdsHelperBridge::CBRequestGDPR.raise(1, "short1");
    ASSERT_EQ(AdvertySim::count("SetUserData"), 1);
    EXPECT_EQ(AdvertySim::commandsOf("SetUserData")[0].value, "age=Unknown gender=Unknown consent=short1");
    // The consent form shown or skipped changes nothing at the service.
    davazi::sdk::GameAdsHelperBridge::CBRequestGDPR.raise(0, "0");
    // The count is still 1, from the consent result before it.
    EXPECT_EQ(AdvertySim::count("SetUserData"), 1);
}

TEST_F(AdvertyTest, SandboxModeFollowsTheSdkHub) {
    for (const bool sandbox : {false, true}) {
        host::Engine::reset(settings());
        platform::PlayerPrefs::SetString("cf_list_adcanvas", "1");
        // The hub object has to exist before build(), because the adapter reads the sandbox switch
        // during its start.
        auto* sdk = GameObject::Create("SDKManager")->AddComponent<davazi::sdk::SDKManager>();
        sdk->isAdCanvasSandbox = sandbox;
        build();
        EXPECT_EQ(AdvertySim::sandboxMode(), sandbox);
        // Off first, then on only when the hub says so.
        EXPECT_EQ(AdvertySim::count("SetSandboxMode"), sandbox ? 2 : 1);
    }
}

TEST_F(AdvertyTest, CameraFallsBackToTheEngineMainCamera) {
    // Set before build(), so that the scene is put together without a camera on the hub. The
    // service still gets one, found through the engine.
    hubCamera = false;
    build();
    EXPECT_EQ(AdvertySim::mainCamera(), cam);
    GameObject* other = GameObject::Create("Other Camera");
    auto* second = other->AddComponent<platform::Camera>();
    host::Engine::step();
    AdCanvasHelper::OnChangeCamera(second);
    EXPECT_EQ(AdvertySim::mainCamera(), second);
    // A null camera does not clear the setting. The adapter goes back to the engine's main camera,
    // which is still the first one although a second exists.
    AdCanvasHelper::OnChangeCamera(nullptr);
    EXPECT_EQ(AdvertySim::mainCamera(), cam);
    EXPECT_EQ(nets.adverty->mainCamera.get(), cam);
}

TEST_F(AdvertyTest, UnitActivationMarksTheSurfaceAndShowsTheBillboard) {
    // Set before build(), so that the units of the template are already created under this script.
    AdvertySim::setDefaultUnitScript({true, 800, 100});
    build();
    // With the switch on, surfaces would show without content and the hidden state below could not
    // be tested.
    ASSERT_EQ(AdCanvasHelper::cf_adcanvas_alshow, 0);
    AdvertyObject* ad = request();
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(ad->gameObject().activeSelf());
    // Not loaded yet and the always-show switch off: handed out hidden.
    EXPECT_FALSE(surfacesOn(*ad));
    EXPECT_FALSE(ad->isLoaded());
    host::Engine::runFor(1.2);
    // Activation has to reach three places: the flag of the billboard, the flag of its surface,
    // and the mesh. isLoaded() must then agree with them.
    EXPECT_TRUE(ad->isAdLoaded);
    EXPECT_TRUE(ad->listAdInfo[0].isAdLoaded);
    EXPECT_TRUE(surfacesOn(*ad));
    EXPECT_TRUE(ad->isLoaded());
    // Viewed and deactivated change nothing: the billboard stays loaded and shown.
    auto* unit = ad->gameObject().GetComponentInChildren<av::AdvertyUnit>();
    ASSERT_NE(unit, nullptr);
    // A deactivated unit does not take the billboard out of the loaded state, so content already
    // on show stays up.
    AdvertySim::send(AdvertySim::Unit::Deactivated, unit);
    host::Engine::runFor(0.2);
    EXPECT_TRUE(surfacesOn(*ad));
    EXPECT_TRUE(ad->isLoaded());

    // Returned and asked again: the loaded billboard comes back, still shown.
    AdCanvasHelper::FreeAll();
    // Returning switches off the billboard object only. The meshes stay enabled, so the next
    // hand-out needs no new activation to show them.
    EXPECT_FALSE(ad->gameObject().activeSelf());
    EXPECT_EQ(request(), ad);
    EXPECT_TRUE(surfacesOn(*ad));
}

TEST_F(AdvertyTest, AlwaysShowSwitchShowsANewCopyBeforeContentArrives) {
    options.advertyApiKey.clear();  // no session: nothing ever activates
    build();
    AdvertyObject* tmpl = request();
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(surfacesOn(*tmpl));
    // The switch goes on while the template is still out, so the next request has to make a copy
    // and that copy is made under the new setting.
    AdCanvasHelper::cf_adcanvas_alshow = 1;
    AdvertyObject* copy = request();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, tmpl);
    EXPECT_TRUE(surfacesOn(*copy));
    // Counted as loaded only until the next recount: no surface has content.
    EXPECT_TRUE(copy->isAdLoaded);
    EXPECT_FALSE(copy->isLoaded());
}

TEST_F(AdvertyTest, WithoutKeyTheSessionFailsAndBillboardsStayHidden) {
    options.advertyApiKey.clear();
    build();
    int failed = 0;
    // Subscribing after build() is early enough, because the failure is raised only once time
    // runs. The count of 1 also shows that it is not repeated within the two seconds.
    av::AdvertyEvents::SessionActivationFailed() += [&failed] { ++failed; };
    AdvertyObject* ad = request();
    ASSERT_NE(ad, nullptr);  // still handed out: the pool falls back to the first free billboard
    host::Engine::runFor(2);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(AdvertySim::sessionActive());
    EXPECT_FALSE(surfacesOn(*ad));
    EXPECT_FALSE(ad->isAdLoaded);
}

TEST_F(AdvertyTest, UnitEventsWithoutABillboardTwoLevelsUpAreIgnored) {
    build();
    // Two shapes without a billboard: Loose has no parent at all, and Leaf has two levels above it
    // but no billboard on the upper one. The handler must cope with a short chain and with a
    // missing component.
    GameObject* loose = GameObject::Create("Loose");
    auto* u1 = loose->AddComponent<av::AdvertyUnit>();
    GameObject* top = GameObject::Create("Top");
    GameObject* mid = GameObject::Create("Mid", top);
    auto* u2 = GameObject::Create("Leaf", mid)->AddComponent<av::AdvertyUnit>();
    host::Engine::step();
    for (auto* u : {u1, u2})
        for (auto e : {AdvertySim::Unit::Activated, AdvertySim::Unit::ActivationFailed, AdvertySim::Unit::Viewed,
                       AdvertySim::Unit::AdDelivered, AdvertySim::Unit::AdCompleted})
            AdvertySim::send(e, u);
    host::Engine::runFor(0.1);
    // A unit destroyed before its event is not reached either.
    AdvertyObject* ad = request();
    ASSERT_NE(ad, nullptr);
    auto* unit = ad->gameObject().GetComponentInChildren<av::AdvertyUnit>();
    // The event is queued first and the billboard destroyed before time runs on, so delivery meets
    // a unit that is gone.
    AdvertySim::send(AdvertySim::Unit::Activated, unit, 100);
    GameObject::Destroy(&ad->gameObject());
    host::Engine::runFor(0.5);
    // Getting here without a crash is the main result. The single Init shows that none of the
    // events started the service again.
    EXPECT_EQ(AdvertySim::count("Init"), 1);
}

TEST_F(AdvertyTest, RequestsOfASizeWithoutTemplateAndClickSwitchesChangeNothing) {
    build();
    // Asked of the adapter directly, so the refusal comes from its own pool and not from the hub's
    // choice of network.
    EXPECT_EQ(nets.adverty->genAd(AdCanvasSize::Size4x3Video, "battle", Vector3(), false, Vector3(), nullptr, 0, false),
              nullptr);
    AdCanvasHelper::InitClick(true, 100, "");
    AdCanvasHelper::InitClick(false, 50, "");
    const auto [freeN, useN] = poolOf(*nets.adverty);
    EXPECT_EQ(freeN, 1u);
    EXPECT_EQ(useN, 0u);
    // Up to 15 in use, then none.
    for (int i = 0; i < 15; ++i) ASSERT_NE(request(), nullptr) << i;
    EXPECT_EQ(request(), nullptr);
}

}  // namespace
