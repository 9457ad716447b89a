// The billboard mechanisms the adapters share, on the test adapter and the
// shipped templates: pool take and return order, the in-use cap, height
// follow, look-at, board objects, and what the test billboard shows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/AdTestHelper.h"
#include "ads/in_world/BillboardTemplates.h"
#include "host/Host.h"
#include "platform/PlayerPrefs.h"
#include "platform/world/Renderer.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::AdCanvasHelper;
using davazi::sdk::AdCanvasSize;
using davazi::sdk::AdTestHelper;
using davazi::sdk::AdTestObject;
using davazi::sdk::BaseAdCanvasObject;
using davazi::sdk::BillboardHubOptions;
using platform::GameObject;
using platform::Vector3;

// Exercises the pool and the billboard behaviour that the adapters share, using the test adapter
// because its billboards show content without a network. SetUp builds a hub with templates for two
// sizes, places a bare rig as the target, stores the rotation and steps once so that everything
// starts. Templates begin in the free list; a take moves one into use or makes a copy, and
// returning puts it back. Height and look-at are then checked by moving the rig and stepping
// either the billboard or the engine.
class BillboardPoolTest : public EngineTest {
protected:
    davazi::sdk::BillboardHub scene;
    // A plain pointer into the scene held above. It is valid only for the engine state SetUp made,
    // so a case that resets the engine must read scene again.
    AdTestHelper* test = nullptr;
    GameObject* camera = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        BillboardHubOptions o;
        // Keeps the scene to the adapters needed here, and the size list below to one template for
        // each of two sizes.
        o.withGadsme = false;
        o.sizes = {AdCanvasSize::Size6x5, AdCanvasSize::Size32x5};
        scene = davazi::sdk::buildBillboardHub(davazi::sdk::loadBillboardTemplates(), o);
        test = scene.test;
        camera = GameObject::Create("CameraRig");
        camera->transform().setPosition(Vector3{0, 10, -20});
        // Stored before the first step, since the hub takes its rotation from it when it starts.
        platform::PlayerPrefs::SetString("cf_list_adcanvas", "4");
        host::Engine::step();
    }
    // The defaults give a billboard that turns once towards the rig and does not follow its
    // height.
    AdTestObject* take(AdCanvasSize size = AdCanvasSize::Size6x5, Vector3 at = Vector3{0, 0, 10}, int lookAt = 2,
                       bool follow = false) {
        return dynamic_cast<AdTestObject*>(
            test->genAd(size, "battle", at, false, Vector3(), &camera->transform(), lookAt, follow));
    }
    // Lists the pool from front to back. Takes come from the front, so this is also the order of
    // the next hand-outs. The size must have a template, because at() throws for an unknown key.
    std::vector<BaseAdCanvasObject*> freeList(AdCanvasSize size = AdCanvasSize::Size6x5) {
        std::vector<BaseAdCanvasObject*> out;
        for (auto& h : test->listAdsFree.at(size).listAds) out.push_back(h.get());
        return out;
    }
};

TEST_F(BillboardPoolTest, TemplatesWaitInactiveAsTheFirstFreeBillboards) {
    ASSERT_EQ(test->poolSizes().size(), 2u);
    auto* tpl = test->AdsPrefabs[0].get();
    EXPECT_FALSE(tpl->gameObject().activeSelf());
    EXPECT_EQ(tpl->placement, "cvtest_default");
    // The free list holds the template object itself and not a copy of it.
    EXPECT_EQ(freeList(), std::vector<BaseAdCanvasObject*>{tpl});
    EXPECT_TRUE(test->listAdsUse.at(AdCanvasSize::Size6x5).listAds.empty());
    EXPECT_EQ(test->genAd(AdCanvasSize::Size300x600, "battle", Vector3(), false, Vector3(), nullptr, 0, false),
              nullptr)
        << "no template of that size";
}

TEST_F(BillboardPoolTest, TakeHandsOutTheTemplateThenCopiesUnderItsParent) {
    AdTestObject* first = take(AdCanvasSize::Size6x5, Vector3{1, 2, 3});
    ASSERT_EQ(first, test->AdsPrefabs[0].get());
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_EQ(first->placement, "battle");
    EXPECT_EQ(first->transform().position(), (Vector3{1, 2, 3}));
    // The only free billboard is out, so this take has to clone the template.
    AdTestObject* second = take();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->gameObject().parent(), first->gameObject().parent());
    EXPECT_EQ(second->gameObject().name(), first->gameObject().name() + "(Clone)");
    // The copy's surfaces and boards are its own.
    ASSERT_FALSE(second->listAdInfo.empty());
    // The mesh lies two levels below its billboard. Ending the climb at the copy proves that the
    // references were moved to the new object and do not still point into the template.
    EXPECT_EQ(second->listAdInfo[0].mesh->gameObject().parent()->parent(), &second->gameObject());
    EXPECT_EQ(second->listObBoard[0]->parent(), &second->gameObject());

    // The game's scale never accumulates over reuses.
    second->transform().setLocalScale(Vector3{1.8f, 1.8f, 1.8f});
    test->freeAll();
    AdTestObject* again = take();
    EXPECT_EQ(again->transform().localScale(), (Vector3{1, 1, 1}));
}

TEST_F(BillboardPoolTest, ReturnOrderAndTheInUseCap) {
    AdTestObject* a = take();
    AdTestObject* b = take();
    AdTestObject* c = take();
    test->freeAll();
    // Taken as a, b, c and returned as c, b, a: the whole set goes back from the last taken to the
    // first.
    EXPECT_EQ(freeList(), (std::vector<BaseAdCanvasObject*>{c, b, a}));
    for (auto* x : {a, b, c}) EXPECT_FALSE(x->gameObject().activeSelf());

    // freeAd: the billboard goes to the end of the free list; one not in use is ignored.
    EXPECT_EQ(take(), c);
    test->freeAd(c);
    EXPECT_EQ(freeList(), (std::vector<BaseAdCanvasObject*>{b, a, c}));
    // A second return must not list the same object twice, or two requests could share one
    // billboard. Null is accepted and does nothing.
    test->freeAd(c);
    test->freeAd(nullptr);
    EXPECT_EQ(freeList().size(), 3u);

    std::vector<AdTestObject*> used;
    // Three of the fifteen come from the free list and the other twelve are new copies.
    for (int i = 0; i < 15; ++i) used.push_back(take());
    for (auto* u : used) EXPECT_NE(u, nullptr);
    EXPECT_EQ(take(), nullptr) << "the 16th of a size";
    EXPECT_NE(take(AdCanvasSize::Size32x5), nullptr) << "the cap is per size";

    // A billboard destroyed while in use drops out quietly.
    GameObject::Destroy(&used[0]->gameObject());
    host::Engine::step();
    // The destroyed billboard no longer counts towards the cap, so fourteen are in use and there
    // is room for one more.
    EXPECT_NE(take(), nullptr);
    test->freeAll();
    // The destroyed one must not come back as an empty entry that a later take would hand out.
    for (auto* f : freeList()) EXPECT_NE(f, nullptr);
}

TEST_F(BillboardPoolTest, HeightFollowNumbers) {
    // Look-at mode 0 keeps turning out of the picture; only the height follow is on.
    AdTestObject* ad = take(AdCanvasSize::Size6x5, Vector3{0, 0, 10}, 0, true);
    const float y0 = ad->transform().position().y;
    EXPECT_EQ(ad->yTagetOrigin, 10) << "the sentinel takes the target's height";

    // Inside the band: nothing moves and preYtaget stays.
    camera->transform().setPosition(Vector3{0, 10.8f, -20});
    ad->stepFollowY(0.1f);
    EXPECT_EQ(ad->transform().position().y, y0);
    EXPECT_EQ(ad->preYtaget, 10);

    // Up to 3 above: the whole 3 at 7.5 units per second, the last part whole.
    camera->transform().setPosition(Vector3{0, 13, -20});
    std::vector<float> ys;
    for (int i = 0; i < 5; ++i) {
        ad->stepFollowY(0.1f);
        ys.push_back(ad->transform().position().y - y0);
    }
    EXPECT_NEAR(ys[0], 0.75f, 1e-5);
    EXPECT_NEAR(ys[3], 3.0f, 1e-5);
    EXPECT_NEAR(ys[4], 3.0f, 1e-5);
    EXPECT_EQ(ad->yWillSet, 0);

    // A remainder of at most 0.1 stays pending and does not move the billboard.
    ad->yWillSet = 0.1f;
    ad->stepFollowY(0.1f);
    EXPECT_NEAR(ad->transform().position().y - y0, 3.0f, 1e-5);
    EXPECT_EQ(ad->yWillSet, 0.1f);

    // Downward the same way (the pending 0.1 joins the 1 down), and a pending
    // offset is cleared at hand-out.
    camera->transform().setPosition(Vector3{0, 12, -20});
    ad->stepFollowY(0.1f);
    EXPECT_NEAR(ad->transform().position().y - y0, 3.0f - 0.75f, 1e-4);
    EXPECT_NEAR(ad->yWillSet, -0.15f, 1e-4);
    // The billboard goes back with -0.15 still pending. Without the clearing at hand-out, its next
    // use would start by drifting.
    test->freeAll();
    AdTestObject* again = take(AdCanvasSize::Size6x5, Vector3{0, 0, 10}, 0, false);
    EXPECT_EQ(again->yWillSet, 0);
    EXPECT_FALSE(again->isFollowY);
}

TEST_F(BillboardPoolTest, LookAtOnceAndEveryFrame) {
    // Different sizes at the same point, so both billboards share one target direction and differ
    // only in their mode.
    AdTestObject* once = take(AdCanvasSize::Size6x5, Vector3{0, 0, 10}, 2);
    AdTestObject* every = take(AdCanvasSize::Size32x5, Vector3{0, 0, 10}, 1);
    host::Engine::step();
    auto facesTarget = [&](AdTestObject* ad) {
        Vector3 f = ad->transform().forward();
        Vector3 want = camera->transform().position() - ad->transform().position();
        // Height is left out of the direction, since a billboard turns about its upright axis and
        // does not tilt towards a higher target.
        want.y = 0;
        want = want.normalized();
        return std::fabs(f.x - want.x) < 1e-4 && std::fabs(f.z - want.z) < 1e-4 && std::fabs(f.y) < 1e-4;
    };
    EXPECT_TRUE(facesTarget(once));
    EXPECT_TRUE(facesTarget(every));
    // The one-time mode sets itself back to 0 after turning, so later steps skip it.
    EXPECT_EQ(once->stateLoockat, 0);
    // The rig moves from straight ahead to the side: the wanted direction changes from (0, 0, -1)
    // to (1, 0, 0), a quarter turn that the tolerance cannot hide.
    camera->transform().setPosition(Vector3{30, 10, 10});
    host::Engine::step();
    EXPECT_FALSE(facesTarget(once)) << "mode 2 turns once";
    EXPECT_TRUE(facesTarget(every));

    // A target that is gone: the steps end quietly.
    GameObject::Destroy(camera);
    host::Engine::step();
    host::Engine::step();
    SUCCEED();
}

TEST_F(BillboardPoolTest, TestBillboardsShowTheDefaultTextureWhateverTheSwitch) {
    // With the switch off, a billboard that depended on it would stay hidden. The test adapter
    // must show its texture all the same.
    AdCanvasHelper::cf_adcanvas_alshow = 0;
    AdTestObject* ad = take();
    AdTestObject* copy = take();
    // The template and a copy are both checked, because cloning has to carry the texture and the
    // loaded state over.
    for (auto* x : {ad, copy}) {
        ASSERT_FALSE(x->listAdInfo.empty());
        platform::MeshRenderer* mesh = x->listAdInfo[0].mesh.get();
        EXPECT_TRUE(mesh->enabled());
        // The object above the surface has a renderer of its own, and it has to be on as well.
        EXPECT_TRUE(mesh->gameObject().parent()->GetComponent<platform::MeshRenderer>()->enabled());
        EXPECT_EQ(mesh->sharedMaterial()->mainTexture, scene.hub->textureDefault);
        EXPECT_TRUE(x->isLoaded());
        EXPECT_TRUE(x->listObBoard[0]->activeSelf());
    }
    EXPECT_EQ(scene.hub->textureDefault->name, "adcanvasttdefault");

    // isDisableObj keeps the board objects inactive.
    test->freeAll();
    // The fourth argument asks for hidden boards. The billboard comes from the returned ones,
    // whose boards were active a moment ago, so the hand-out has to switch them off.
    auto* hidden = test->genAd(AdCanvasSize::Size6x5, "battle", Vector3(), true, Vector3(), nullptr, 0, false);
    auto* hb = dynamic_cast<AdTestObject*>(hidden);
    EXPECT_TRUE(hb->disableObj);
    EXPECT_FALSE(hb->listObBoard[0]->activeSelf());
}

TEST_F(BillboardPoolTest, ASurfaceWithoutAMainTextureStaysWithout) {
    // The reset discards what SetUp built. The test and camera members are stale from here on, and
    // only the new scene may be used.
    host::Engine::reset(settings());
    BillboardHubOptions o;
    o.withGadsme = false;
    o.sizes = {AdCanvasSize::Size_3f_6x5};
    scene = davazi::sdk::buildBillboardHub(davazi::sdk::loadBillboardTemplates(), o);
    auto* tpl = dynamic_cast<AdTestObject*>(scene.test->AdsPrefabs[0].get());
    ASSERT_EQ(tpl->listAdInfo.size(), 3u);
    // Cleared before the first step, because the start puts in the default texture. It replaces an
    // existing texture and does not fill an empty slot, so the middle surface stays without one.
    tpl->listAdInfo[1].mesh->sharedMaterial()->mainTexture = nullptr;
    host::Engine::step();
    EXPECT_EQ(tpl->listAdInfo[0].mesh->sharedMaterial()->mainTexture, scene.hub->textureDefault);
    EXPECT_EQ(tpl->listAdInfo[1].mesh->sharedMaterial()->mainTexture, nullptr);
    EXPECT_EQ(tpl->listAdInfo[2].mesh->sharedMaterial()->mainTexture, scene.hub->textureDefault);
}

TEST_F(BillboardPoolTest, HubGivesTheTestAdapterEveryTurn) {
    EXPECT_EQ(scene.hub->ListTypeAdUse, std::vector<int>{4});
    BaseAdCanvasObject* ad = AdCanvasHelper::GenAd(AdCanvasSize::Size6x5, "battle", Vector3{0, -3, 0}, false,
                                                   Vector3(), &camera->transform(), 2, false, -1);
    ASSERT_NE(ad, nullptr);
    // The owner is the adapter whose pool the billboard came from. The return through the hub
    // names only the billboard, and it has to end up in that pool.
    EXPECT_EQ(ad->owner(), test);
    AdCanvasHelper::FreeAd(ad);
    EXPECT_FALSE(ad->gameObject().activeSelf());
    EXPECT_EQ(test->countInUse(), 0);
}

}  // namespace
