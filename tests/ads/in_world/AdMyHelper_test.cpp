// The house adapter: no billboard for any request, its in-view pool take with
// the lift and the limit, loaded marking and faces, the face layout, and the
// click with the open-ad hold-back beside the Google adapter's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ads/in_world/NetworkScene.h"

namespace {

using davazi::sdk::AdCanvasHelper;
using davazi::sdk::AdCanvasSize;
using davazi::sdk::AdMyFaceSize;
using davazi::sdk::AdMyHelper;
using davazi::sdk::AdMyNativeOb;
using davazi::sdk::AdMyObject;
using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

// Builds a scene for each case and drives the house adapter, mostly by taking billboards straight
// from its own pool. A taken billboard starts with its faces off, and marking it loaded or
// activating a marker that points at it turns them on. What build() reads, such as the rotation
// and the click mask, is stored before that call. Cases that need the adapter's camera pass it
// through the hub's camera change, which turns the view test on. The click case runs the Google
// adapter in the same scene, because both call the same open-ad switch.
class AdMyTest : public testsupport::NetworkBillboardTest {
protected:
    AdMyObject* take(const Vector3& p) {
        // The size and the look-at mode asked for here differ from what comes back: the tests
        // expect a Size6x5 billboard in mode 1, so this take depends on neither argument.
        return nets.admy->getAdsWithType(AdCanvasSize::Size300x600, "house", p, Vector3(), &cam->transform(), 0, false);
    }
    // An empty surface list counts as not shown, so a billboard without faces cannot pass by
    // having nothing to check.
    static bool facesOn(const AdMyObject& ob) {
        for (const auto& info : ob.listAdInfo)
            if (!info.face || !info.face->activeSelf()) return false;
        return !ob.listAdInfo.empty();
    }
};

TEST_F(AdMyTest, RequestsGetNoBillboardAndThePoolStaysAsSetUp) {
    platform::PlayerPrefs::SetString("cf_list_adcanvas", "5");
    build();
    EXPECT_EQ(AdMyHelper::Instance, nets.admy);
    EXPECT_EQ(AdCanvasHelper::GenAd(AdCanvasSize::Size6x5, "battle", Vector3{0, 0, 10}, false, Vector3(),
                                    &cam->transform(), 2, false, -1),
              nullptr);
    // The one free entry is the template: the refused request neither took it nor left a copy
    // behind.
    const auto [freeN, useN] = poolOf(*nets.admy);
    EXPECT_EQ(freeN, 1u);
    EXPECT_EQ(useN, 0u);
}

TEST_F(AdMyTest, TakeStandsTheBillboardAboveThePointWithinTheCameraView) {
    build();
    // Without a camera of its own every point passes the view test.
    AdMyObject* ob = take(Vector3{0, 0, -50});
    ASSERT_NE(ob, nullptr);
    // The billboard is lifted 7 units above the requested point, from y 0 to y 7, while pos keeps
    // the point as it was asked for.
    EXPECT_TRUE(ob->transform().position() == (Vector3{0, 7, -50}));
    EXPECT_TRUE(ob->pos == (Vector3{0, 0, -50}));
    EXPECT_EQ(ob->adType, AdCanvasSize::Size6x5);
    EXPECT_EQ(ob->stateLoockat, 1);
    // Returned so that the camera part below starts with nothing in use.
    nets.admy->freeAd(ob);

    // From here the adapter has a camera and the view test applies, so the same point that was
    // accepted above is now refused.
    AdCanvasHelper::OnChangeCamera(cam);
    ASSERT_EQ(nets.admy->mainCamera.get(), cam);
    EXPECT_EQ(take(Vector3{0, 0, -50}), nullptr);  // behind the camera
    // Viewport x 0 is the left edge of the picture. The bounds are strict, so a point on the edge
    // counts as outside.
    const Vector3 onEdge = cam->ViewportToWorldPoint(Vector3{0, 0.5f, 10});
    EXPECT_EQ(take(onEdge), nullptr);
    AdMyObject* inView = take(Vector3{0, 0, 10});
    ASSERT_NE(inView, nullptr);
    EXPECT_TRUE(inView->transform().position() == (Vector3{0, 7, 10}));
    // The billboard's canvases take pointer events through the engine's main camera.
    for (const auto& info : inView->listAdInfo) EXPECT_EQ(info.cvAd->worldCamera.get(), cam);
}

TEST_F(AdMyTest, AtMostFifteenInUse) {
    build();
    std::vector<AdMyObject*> taken;
    // No camera has been handed to the adapter, so the spread of x from 0 to 14 cannot cause a
    // refusal and a null can come only from the limit.
    for (int i = 0; i < 15; ++i) {
        taken.push_back(take(Vector3{float(i), 0, 10}));
        ASSERT_NE(taken.back(), nullptr) << i;
    }
    EXPECT_EQ(take(Vector3{0, 0, 10}), nullptr);
    nets.admy->freeAd(taken[3]);
    // The other fourteen are still out, so the billboard just returned is the one handed out
    // again.
    EXPECT_EQ(take(Vector3{0, 0, 10}), taken[3]);
}

TEST_F(AdMyTest, LoadedMarkingShowsTheFaces) {
    build();
    AdMyObject* ob = take(Vector3{0, 0, 10});
    ASSERT_NE(ob, nullptr);
    // A fresh billboard comes out active but with its faces off, which makes the change after
    // setAdLoaded visible.
    EXPECT_FALSE(facesOn(*ob));
    EXPECT_FALSE(ob->isLoaded());
    ob->setAdLoaded();
    EXPECT_TRUE(facesOn(*ob));
    // Moving between the pools keeps the faces shown.
    nets.admy->freeAd(ob);
    EXPECT_EQ(take(Vector3{0, 0, 10}), ob);
    EXPECT_TRUE(facesOn(*ob));
    EXPECT_TRUE(ob->isLoaded());
}

TEST_F(AdMyTest, NativeMarkerBeforeTheFirstSetUpShowsTheFacesAtIt) {
    build();
    // Built by hand outside the pool, as root, Holder, Canvas, Face. The set-up later records
    // Holder, the parent of the canvas, under key 0 of dicAds.
    GameObject* root = GameObject::Create("LooseHouseBillboard");
    auto* ob = root->AddComponent<AdMyObject>();
    GameObject* holder = GameObject::Create("Holder", root);
    GameObject* canvas = GameObject::Create("Canvas", holder);
    GameObject* face = GameObject::Create("Face", canvas);
    davazi::sdk::AdMyInfo info;
    info.face = face->handle();
    info.cvAd = canvas->AddComponent<platform::ui::Canvas>()->handle<platform::ui::Canvas>();
    ob->listAdInfo.push_back(info);
    // Before the set-up a camera change does nothing.
    ob->onchangeCamera(cam);
    // The list holds a copy of info, but both handles refer to the same canvas, so the local one
    // shows what the billboard did to it.
    EXPECT_FALSE(info.cvAd->worldCamera);
    GameObject* marker = GameObject::Create("Marker");
    // The marker stays inactive until adOb is set, so that it becomes active with its billboard
    // already in place.
    marker->SetActive(false);
    marker->AddComponent<AdMyNativeOb>()->adOb = ob->handle<AdMyObject>();
    marker->SetActive(true);
    host::Engine::step();
    EXPECT_TRUE(ob->isAdLoaded);
    EXPECT_TRUE(face->activeSelf());  // never switched yet
    // The set-up comes after the marker has done its work and must not switch the face off again.
    ob->initAds(nets.admy, "house", nullptr);
    ASSERT_TRUE(ob->dicAds.has_value());
    EXPECT_EQ(ob->dicAds->at(0).first, holder);
    EXPECT_TRUE(face->activeSelf());
    // The same call that did nothing before the set-up now reaches the canvas.
    ob->onchangeCamera(cam);
    EXPECT_EQ(info.cvAd->worldCamera.get(), cam);
}

TEST_F(AdMyTest, FaceLayoutTilesTheFace) {
    build();
    GameObject* faceObj = GameObject::Create("Face");
    auto* layout = faceObj->AddComponent<AdMyFaceSize>();
    auto piece = [&](const char* n) { return GameObject::Create(n, faceObj)->handle(); };
    layout->center = piece("center");
    layout->connerTL = piece("connerTL");
    layout->connerTR = piece("connerTR");
    layout->connerBL = piece("connerBL");
    layout->connerBR = piece("connerBR");
    layout->top = piece("top");
    layout->buttom = piece("buttom");
    layout->left = piece("left");
    layout->right = piece("right");
    host::Engine::step();  // start lays out the (1, 1) face
    auto pos = [](const platform::Handle<GameObject>& h) { return h->transform().localPosition(); };
    auto scl = [](const platform::Handle<GameObject>& h) { return h->transform().localScale(); };
    EXPECT_TRUE(scl(layout->center) == (Vector3{1, 1, 0.2f}));
    // Corner offsets are half the side less 0.125: a side of 1 gives 0.5 - 0.125 = 0.375, and a
    // side of 2 gives 1 - 0.125 = 0.875.
    EXPECT_TRUE(pos(layout->connerTL) == (Vector3{0.375f, 0.375f, 0}));
    for (auto* e : {&layout->top, &layout->buttom, &layout->left, &layout->right})
        EXPECT_TRUE(scl(*e) == (Vector3{1, 1, 0.2f}));

    layout->setSize(Vector2{2, 1});
    EXPECT_TRUE(layout->sizeAd == (Vector2{2, 1}));
    // The stretched pieces follow twice the side less 1, so width 2 gives scale 3 and height 1
    // stays at 1. The corners keep their size and only move.
    EXPECT_TRUE(scl(layout->center) == (Vector3{3, 1, 0.2f}));
    EXPECT_TRUE(pos(layout->connerTL) == (Vector3{0.875f, 0.375f, 0}));
    // The left pieces lie at positive x and the right ones at negative x.
    EXPECT_TRUE(pos(layout->connerTR) == (Vector3{-0.875f, 0.375f, 0}));
    EXPECT_TRUE(pos(layout->connerBL) == (Vector3{0.875f, -0.375f, 0}));
    EXPECT_TRUE(pos(layout->connerBR) == (Vector3{-0.875f, -0.375f, 0}));
    EXPECT_TRUE(pos(layout->top) == (Vector3{0, 0.375f, 0}));
    EXPECT_TRUE(pos(layout->buttom) == (Vector3{0, -0.375f, 0}));
    EXPECT_TRUE(scl(layout->top) == (Vector3{3, 1, 0.2f}));
    EXPECT_TRUE(scl(layout->buttom) == (Vector3{3, 1, 0.2f}));
    EXPECT_TRUE(pos(layout->left) == (Vector3{0.875f, 0, 0}));
    EXPECT_TRUE(pos(layout->right) == (Vector3{-0.875f, 0, 0}));
    EXPECT_TRUE(scl(layout->left) == (Vector3{1, 1, 0.2f}));
    EXPECT_TRUE(scl(layout->right) == (Vector3{1, 1, 0.2f}));
}

TEST_F(AdMyTest, ClickMaskBit0x10GatesBothHouseAndGoogleHoldBacks) {
    struct Case {
        int mask;
        bool holds;
    };
    // 16 is exactly bit 0x10, while 1 has other bits only. The click event is logged in both
    // cases; just the hold-back depends on the bit.
    for (const Case c : {Case{16, true}, Case{1, false}}) {
        host::Engine::reset(settings());
        platform::PlayerPrefs::SetInt("cf_adcanvas_click", c.mask);
        build();
        // Drops the calls made during the set-up, so the counts below belong to the two clicks.
        host::sim::Java::clearCalls();
        nets.admy->onclickAdMy();
        nets.google->onclickGoogle();
        EXPECT_EQ(eventsNamed("AdMy_onclick"), 1);
        EXPECT_EQ(eventsNamed("Google_onclick"), 1);
        EXPECT_EQ(nets.admy->AdMy_clicking, c.holds) << c.mask;
        EXPECT_EQ(nets.google->Google_clicking, c.holds) << c.mask;
        // Each adapter makes its own call to hold open ads back, hence two for two clicks.
        EXPECT_EQ(allowCalls().size(), c.holds ? 2u : 0u) << c.mask;
        if (!c.holds) continue;
        // Leaving the app and coming back releases 0.35 s after the return.
        host::Engine::background(10);
        EXPECT_EQ(nets.admy->stateClick, 0);
        EXPECT_FALSE(nets.admy->AdMy_clicking);
        // Runs past the 0.35 s delay, after which open ads are allowed again.
        host::Engine::runFor(0.4);
        EXPECT_TRUE(gameHelper->isAlowShowOpen);
    }
}

}  // namespace
