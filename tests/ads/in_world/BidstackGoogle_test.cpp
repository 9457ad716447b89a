// The Bidstack and Google immersive adapters: no billboard for any request
// while their pools stay as set up, the Bidstack placement-id rotation and
// consent lines, the Google id list, its own pool take, its surfaces and its
// click with the open-ad hold-back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/orchestration/GameAdsHelperBridge.h"
#include "foundation/SdkUtil.h"
#include "host/LogCapture.h"
#include "tests/ads/in_world/NetworkScene.h"

namespace {

using davazi::sdk::AdCanvasHelper;
using davazi::sdk::AdCanvasSize;
using davazi::sdk::BidstackPlacementType;
using davazi::sdk::GoogleHelper;
using davazi::sdk::GoogleObject;
using platform::GameObject;
using platform::Vector3;

// Covers two adapters that answer each hub request with null while their pools keep the single
// template. What they do on their own is therefore reached by direct calls: the placement ids and
// consent lines of Bidstack, and the id list, pool take, surfaces, load gate and click of Google.
// Stored values and fixture switches are set before build(). Cases about timing move either the
// simulated time or the wall clock by hand, so each limit can be tested from both sides.
class BidstackGoogleTest : public testsupport::NetworkBillboardTest {};

TEST_F(BidstackGoogleTest, RequestsGetNoBillboardAndThePoolsStayAsSetUp) {
    // Each adapter is tried alone and then both together. Four requests take the two-entry
    // rotation past its end, so a refusal does not depend on whose turn it is.
    for (const char* rotation : {"2", "3", "2,3"}) {
        host::Engine::reset(settings());
        platform::PlayerPrefs::SetString("cf_list_adcanvas", rotation);
        build();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(AdCanvasHelper::GenAd(AdCanvasSize::Size6x5, "battle", Vector3{0, 0, 10}, false, Vector3(),
                                            &cam->transform(), 2, false, -1),
                      nullptr)
                << rotation;
        // The cast to the shared base lets one loop check both pools.
        for (const davazi::sdk::PooledAdCanvas* a :
             {static_cast<davazi::sdk::PooledAdCanvas*>(nets.bidstack), static_cast<davazi::sdk::PooledAdCanvas*>(nets.google)}) {
            const auto [freeN, useN] = poolOf(*a);
            EXPECT_EQ(freeN, 1u);
            EXPECT_EQ(useN, 0u);
            // The template waits inactive in the free list.
            EXPECT_FALSE(a->AdsPrefabs[0]->gameObject().activeSelf());
        }
        // Freeing everything with nothing in use must not add the template to the free list a
        // second time.
        AdCanvasHelper::FreeAll();
        EXPECT_EQ(poolOf(*nets.google).first, 1u);
    }
}

TEST_F(BidstackGoogleTest, BidstackPlacementIdsRotatePerFormat) {
    build();
    // A reference to the adapter's own list, so the assignment below replaces what getPlacementId
    // reads. The trailing 0 in each entry is its starting position.
    auto& lists = nets.bidstack->listPlacementsWithType;
    lists = {{BidstackPlacementType::P_300x250, {"a", "b", "c"}, 0},
             {BidstackPlacementType::P_300x50, {}, 0},
             {BidstackPlacementType::P_300x50, {"late"}, 0}};
    std::vector<std::string> got;
    // Four calls over three ids show the wrap back to the first. A missing id would appear as a
    // dash in the comparison.
    for (int i = 0; i < 4; ++i) got.push_back(nets.bidstack->getPlacementId(BidstackPlacementType::P_300x250).value_or("-"));
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "a"}));
    // The first entry of a format decides, even when empty.
    EXPECT_EQ(nets.bidstack->getPlacementId(BidstackPlacementType::P_300x50), std::nullopt);
    // A format without an entry gives the same answer as one whose list is empty, so callers have
    // a single case to handle.
    EXPECT_EQ(nets.bidstack->getPlacementId(BidstackPlacementType::P_V4x3), std::nullopt);
}

TEST_F(BidstackGoogleTest, BidstackWritesConsentToTheEngineLog) {
    build();
    // Code 1 carries the consent text, which goes into the log line. Code 0 writes a fixed line
    // without its text.
    davazi::sdk::GameAdsHelperBridge::CBRequestGDPR.raise(1, "consent-xyz");
    EXPECT_TRUE(host::LogCapture::contains("mysdk: adcv Bidstack onCMPOK=consent-xyz"));
    davazi::sdk::GameAdsHelperBridge::CBRequestGDPR.raise(0, "0");
    EXPECT_TRUE(host::LogCapture::contains("mysdk: adcv Bidstack onShowCmpiOS"));
}

TEST_F(BidstackGoogleTest, GoogleIdListSplitsGroupsAndIdsKeepingEmptyParts) {
    build();
    struct Case {
        std::string text;
        std::vector<std::vector<std::string>> groups;
    };
    // The # separates groups and the ; separates ids inside a group. Empty parts are kept so that
    // positions do not shift: x;;y# gives x, an empty id and y, then a group with one empty id.
    // Empty text still gives one group.
    const std::vector<Case> cases = {
        {"a;b#c", {{"a", "b"}, {"c"}}},
        {"", {{""}}},
        {"#", {{""}, {""}}},
        {"x;;y#", {{"x", "", "y"}, {""}}},
    };
    for (const Case& c : cases) {
        // The same adapter parses one text after another, so the exact comparison also shows that
        // each call replaces the earlier groups.
        nets.google->initListIds(c.text);
        std::vector<std::vector<std::string>> got;
        for (const auto& g : nets.google->listIds) {
            got.push_back(g.ids);
            EXPECT_EQ(g.idxCurr, 0);
        }
        EXPECT_EQ(got, c.groups) << "'" << c.text << "'";
    }
}

TEST_F(BidstackGoogleTest, GoogleReadsTheStoredIdListAtStart) {
    // Stored before build(), because the adapter reads the list when it starts.
    platform::PlayerPrefs::SetString(GoogleHelper::kKeyIdList, "g1;g2#g3");
    build();
    ASSERT_EQ(GoogleHelper::Instance, nets.google);
    ASSERT_EQ(nets.google->listIds.size(), 2u);
    EXPECT_EQ(nets.google->listIds[0].ids, (std::vector<std::string>{"g1", "g2"}));
    EXPECT_EQ(nets.google->listIds[1].ids, (std::vector<std::string>{"g3"}));
    GameObject::Destroy(&nets.google->gameObject());
    // Instance is checked after a step, by which time the destroyed adapter has cleared it.
    host::Engine::step();
    EXPECT_EQ(GoogleHelper::Instance, nullptr);
}

TEST_F(BidstackGoogleTest, GooglePoolTakeAllowsOneBillboardFacingItsTarget) {
    build();
    GoogleHelper& g = *nets.google;
    GoogleObject* first = g.getAdsWithType(AdCanvasSize::Size32x5, "p1", Vector3{1, 2, 3}, Vector3(), &cam->transform(), 0, false);
    ASSERT_NE(first, nullptr);
    // Asked for Size32x5 in look-at mode 0, the take still gives a Size6x5 billboard in mode 1.
    EXPECT_EQ(first->adType, AdCanvasSize::Size6x5);
    EXPECT_EQ(first->stateLoockat, 1);
    EXPECT_EQ(first->placement, "p1");
    EXPECT_TRUE(first->transform().position() == (Vector3{1, 2, 3}));
    // One billboard in use is the limit here, so the second take is refused whatever its size or
    // target.
    EXPECT_EQ(g.getAdsWithType(AdCanvasSize::Size6x5, "p2", Vector3(), Vector3(), nullptr, 2, false), nullptr);
    g.freeAd(first);
    // After the return the same object goes out again, now without a target, and its placement is
    // overwritten by the new one.
    EXPECT_EQ(g.getAdsWithType(AdCanvasSize::Size6x5, "p3", Vector3(), Vector3(), nullptr, 2, false), first);
    EXPECT_EQ(first->placement, "p3");
}

TEST_F(BidstackGoogleTest, GoogleSurfacesShowOnlyWhenAnAdLoaded) {
    build();
    GoogleObject* ob = nets.google->getAdsWithType(AdCanvasSize::Size6x5, "p", Vector3{0, 0, 10}, Vector3(),
                                                   &cam->transform(), 0, false);
    ASSERT_NE(ob, nullptr);
    // The step lets the billboard start, which the checks on its mesh and on isCallStart rely on.
    host::Engine::step();
    auto* mesh = ob->listAdInfo[0].mesh.get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->enabled());
    EXPECT_FALSE(ob->isLoaded());
    EXPECT_TRUE(ob->isCallStart);
    // Neither a failed load nor an impression may enable the mesh; only OnAdLoaded does.
    ob->OnAdLoadFail();
    ob->OnAdImplession();
    EXPECT_FALSE(mesh->enabled());
    ob->OnAdLoaded();
    EXPECT_TRUE(mesh->enabled());
    EXPECT_FALSE(ob->isLoaded());  // showing does not mark it loaded
}

TEST_F(BidstackGoogleTest, GoogleLoadGateRunsAtMostEvery15Seconds) {
    build();
    GoogleObject* ob = nets.google->getAdsWithType(AdCanvasSize::Size6x5, "p", Vector3{0, 0, 10}, Vector3(),
                                                   &cam->transform(), 0, false);
    ASSERT_NE(ob, nullptr);
    host::Engine::step();
    ASSERT_TRUE(ob->isCallStart);
    const std::int64_t t0 = davazi::sdk::SdkUtil::CurrentTimeMilis();
    // Switching the object off and on sends it through the load gate again. tloadFail keeps the
    // time of the last pass.
    ob->gameObject().SetActive(false);
    ob->gameObject().SetActive(true);
    EXPECT_EQ(ob->tloadFail, t0);
    // One millisecond short of the interval. The refused attempt must leave the time as it is, or
    // the attempt one millisecond later would be refused as well.
    host::Clock::advanceWallClock(14999);
    ob->gameObject().SetActive(false);
    ob->gameObject().SetActive(true);
    EXPECT_EQ(ob->tloadFail, t0);
    host::Clock::advanceWallClock(1);
    ob->gameObject().SetActive(false);
    ob->gameObject().SetActive(true);
    EXPECT_EQ(ob->tloadFail, t0 + 15000);
}

TEST_F(BidstackGoogleTest, PointInCameraViewIsStrictInsideAndInFront) {
    build();
    // The test points are made from viewport coordinates of this same camera, so each case states
    // directly where the point falls in the picture.
    cam->transform().setPosition(Vector3{0, 0, 0});
    struct Case {
        Vector3 viewport;
        bool inside;
    };
    // The values 0 and 1 on either axis lie exactly on an edge and count as outside. A depth of
    // -10 puts a centred point behind the camera.
    for (const Case& c : {Case{{0.5f, 0.5f, 10}, true}, Case{{0, 0.5f, 10}, false}, Case{{1, 0.5f, 10}, false},
                          Case{{0.5f, 0, 10}, false}, Case{{0.5f, 1, 10}, false}, Case{{0.5f, 0.5f, -10}, false}}) {
        const Vector3 world = cam->ViewportToWorldPoint(c.viewport);
        EXPECT_EQ(GoogleHelper::PointInCameraView(world, cam), c.inside)
            << c.viewport.x << "," << c.viewport.y << "," << c.viewport.z;
    }
    // Without a camera the check answers no and does not read the pointer.
    EXPECT_FALSE(GoogleHelper::PointInCameraView(Vector3{0, 0, 10}, nullptr));
}

TEST_F(BidstackGoogleTest, GoogleClickHoldsOpenAdsBackOnlyWithBit0x10) {
    struct Case {
        int mask;
        bool withFacade;
        bool holds;
    };
    // 1 lacks bit 0x10, while 16 and 255 have it. The last case has the bit but no game helper,
    // and then the click does not enter the holding state at all.
    for (const Case c : {Case{1, true, false}, Case{16, true, true}, Case{255, true, true}, Case{255, false, false}}) {
        host::Engine::reset(settings());
        withGameHelper = c.withFacade;
        platform::PlayerPrefs::SetInt("cf_adcanvas_click", c.mask);
        build();
        host::sim::Java::clearCalls();
        nets.google->onclickGoogle();
        EXPECT_EQ(eventsNamed("Google_onclick"), 1);
        EXPECT_EQ(nets.google->Google_clicking, c.holds) << "mask " << c.mask;
        // The recorded false is the call that stops open ads. The exact list also rules out an
        // early release.
        EXPECT_EQ(allowCalls(), c.holds ? std::vector<bool>{false} : std::vector<bool>{}) << "mask " << c.mask;
        if (!c.holds) continue;
        EXPECT_FALSE(gameHelper->isAlowShowOpen);
        // The app is not left here, so the release comes from a timer: nothing has happened at 3.4
        // s, and by 3.6 s open ads are allowed again.
        host::Engine::runFor(3.4);
        EXPECT_EQ(allowCalls(), std::vector<bool>{false});
        host::Engine::runFor(0.2);
        EXPECT_EQ(allowCalls(), (std::vector<bool>{false, true}));
        EXPECT_TRUE(gameHelper->isAlowShowOpen);
        EXPECT_EQ(nets.google->stateClick, 0);
    }
}

TEST_F(BidstackGoogleTest, GoogleClickThenLeavingTheAppReleasesAfterTheReturn) {
    build();
    host::sim::Java::clearCalls();
    // This case stores no click mask, and the hold-back is still expected.
    nets.google->onclickGoogle();
    host::Engine::background(20);
    EXPECT_FALSE(nets.google->Google_clicking);
    EXPECT_EQ(nets.google->stateClick, 0);
    // The two runs enclose the release 0.35 s after the return: still held at 0.3 s, released by
    // 0.4 s.
    host::Engine::runFor(0.3);
    EXPECT_EQ(allowCalls(), std::vector<bool>{false});
    host::Engine::runFor(0.1);
    EXPECT_EQ(allowCalls(), (std::vector<bool>{false, true}));
    // Four more seconds go past the point where the timer for a player who stays would fire, so a
    // second release would show in the list.
    host::Engine::runFor(4);
    EXPECT_EQ(allowCalls(), (std::vector<bool>{false, true}));
    // A pause and resume with no click followed changes nothing.
    host::Engine::background(5);
    host::Engine::runFor(1);
    EXPECT_EQ(allowCalls(), (std::vector<bool>{false, true}));
}

}  // namespace
