// The app's SDK scene with its billboard hub: a battle-style request lands on
// the Gadsme adapter's billboard facing the camera rig, the next one on the
// test adapter, and both count as shown once their content is there.
#include <gtest/gtest.h>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/AdTestHelper.h"
#include "ads/in_world/GadsmeHelper.h"
#include "app/standins/SdkScene.h"
#include "host/Host.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::AdCanvasHelper;
using davazi::sdk::AdCanvasSize;
using platform::Vector3;

class SdkSceneBillboardsTest : public EngineTest {};

TEST_F(SdkSceneBillboardsTest, BattleRequestsPlaceBillboardsFromTheRotation) {
    app::standins::SdkSceneOptions o;
    o.withBillboards = true;
    const auto scene = app::standins::buildSdkScene(o);
    auto* rig = platform::GameObject::Create("CameraRig");
    rig->transform().setPosition(Vector3{0, 12, -15});
    host::Engine::step();
    ASSERT_NE(scene.billboards, nullptr);
    EXPECT_EQ(AdCanvasHelper::Instance, scene.billboards);
    EXPECT_EQ(scene.billboards->ListTypeAdUse, (std::vector<int>{0, 4, 0})) << "the test adapter answers as 4";

    auto request = [&](float x) {
        auto* ad = AdCanvasHelper::GenAd(AdCanvasSize::Size6x5, "battle", Vector3{x, 2, 8} - Vector3{0, 3, 0}, false,
                                         Vector3{}, &rig->transform(), 2, false, -1);
        if (ad) ad->transform().setLocalScale(ad->transform().localScale() * 1.8f);
        return ad;
    };
    auto* first = request(-6);
    auto* second = request(6);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->owner(), scene.gadsme);
    EXPECT_EQ(second->owner(), scene.testBillboards);
    EXPECT_EQ(first->transform().position(), (Vector3{-6, -1, 8}));
    host::Engine::runFor(1.5);
    EXPECT_EQ(scene.gadsme->billboardsShown + scene.testBillboards->billboardsShown, 2);
    EXPECT_EQ(first->transform().localScale(), (Vector3{1.8f, 1.8f, 1.8f}));

    AdCanvasHelper::FreeAll();
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_FALSE(second->gameObject().activeSelf());
}

}  // namespace
