// The app's SDK scene with the network billboard adapters: they register with
// the hub under their types, so the shipped rotation reaches the Adverty
// adapter, while the Bidstack, Google immersive and house adapters pass each
// turn on to the next network.
#include <gtest/gtest.h>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/AdTestHelper.h"
#include "ads/in_world/AdvertyHelper.h"
#include "ads/in_world/GadsmeHelper.h"
#include "app/standins/SdkScene.h"
#include "host/Host.h"
#include "platform/PlayerPrefs.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::AdCanvasHelper;
using davazi::sdk::AdCanvasSize;
using platform::Vector3;

class SdkSceneNetworkBillboardsTest : public EngineTest {
protected:
    app::standins::SdkScene scene;
    platform::GameObject* rig = nullptr;

    void build() {
        app::standins::SdkSceneOptions o;
        o.withBillboards = true;
        o.withNetworkBillboards = true;
        scene = app::standins::buildSdkScene(o);
        rig = platform::GameObject::Create("CameraRig");
        host::Engine::step();
    }
    davazi::sdk::BaseAdCanvasObject* request() {
        return AdCanvasHelper::GenAd(AdCanvasSize::Size6x5, "battle", Vector3{0, -1, 8}, false, Vector3{},
                                     &rig->transform(), 2, false, -1);
    }
};

TEST_F(SdkSceneNetworkBillboardsTest, TheShippedRotationReachesTheAdvertyAdapter) {
    build();
    ASSERT_NE(scene.billboards, nullptr);
    std::vector<int> types;
    for (const auto& [type, adapter] : scene.billboards->listAdUse()) types.push_back(type);
    EXPECT_EQ(types, (std::vector<int>{0, 4, 1, 2, 3, 5}));
    EXPECT_EQ(scene.billboards->ListTypeAdUse, (std::vector<int>{0, 1, 4, 0}));
    auto* a = request();
    auto* b = request();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->owner(), scene.gadsme);
    EXPECT_NE(dynamic_cast<davazi::sdk::AdvertyHelper*>(b->owner()), nullptr);
}

TEST_F(SdkSceneNetworkBillboardsTest, NetworksWithoutBillboardsPassTheTurnOn) {
    platform::PlayerPrefs::SetString("cf_list_adcanvas", "2,3,5,4");
    build();
    EXPECT_EQ(scene.billboards->ListTypeAdUse, (std::vector<int>{2, 3, 5, 4}));
    auto* ad = request();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->owner(), scene.testBillboards);
    // Only networks that answer none: no billboard at all.
    AdCanvasHelper::FreeAll();
    scene.billboards->initListAdcanvas("2,3,5");
    EXPECT_EQ(request(), nullptr);
}

}  // namespace
