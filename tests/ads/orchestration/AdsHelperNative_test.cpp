// Open ads and native entry points of the ads hub.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "host/Host.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

using davazi::sdk::AdsHelper;
using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using platform::PlayerPrefs;
using testsupport::AdsHubScene;

namespace {

class NativeOpenAdTest : public EngineTest {
protected:
    // Creates the scene and starts it in one step. A test that has to register something between
    // the two calls scene.build and scene.start itself, as the network 12 test does.
    void build(const std::vector<int>& nets) {
        scene.build({.networks = nets});
        scene.start();
    }
    AdsHelper& hub() { return *scene.hub; }
    AdsHubScene scene;
};

// A TopOn stand-in whose splash ad shows.
class SplashNetwork : public app::standins::ScriptedNetwork {
public:
    bool showSplashAds() override {
        ++asked;
        return true;
    }
    // Counts the calls, so the test can tell that the hub's true came from exactly one question to
    // this network.
    int asked = 0;
};

// One row of stored keys and level with the two expected answers. They are ints because the launch
// form can give 2: in the rows where the plain form gives 1, it returns the value of
// cf_open_ad_show_firstopen.
struct OpenAdCase {
    const char* name;
    std::function<void()> store;  // keys written before the question
    int level;                    // common level
    int allowed;                  // isShowOpenAds(false)
    int atLaunch;                 // isShowOpenAds(true)
};

// Writes all four keys, so a row that needs one of them absent must delete it afterwards, as
// "default level of 3" does.
void storeOpenAdKeys(int showAt, int sessions, int levelShow, int firstOpen) {
    PlayerPrefs::SetInt("cf_open_ad_showat", showAt);
    PlayerPrefs::SetInt("mem_gl_count_play", sessions);
    PlayerPrefs::SetInt("cf_open_ad_level_show", levelShow);
    PlayerPrefs::SetInt("cf_open_ad_show_firstopen", firstOpen);
}

}  // namespace

TEST_F(NativeOpenAdTest, OpenAdsFollowTheSessionLevelAndFirstOpenKeys) {
    build({0});
    // With showat 2, two sessions and level 3 against a required 3, both limits are just met and
    // the answer is 1. One session, or level 2, turns it to 0.
    const OpenAdCase cases[] = {
        {"nothing stored", [] { PlayerPrefs::SetInt("mem_gl_count_play", 9); }, 9, 0, 0},
        {"first session of showat 2", [] { storeOpenAdKeys(2, 1, 3, 2); }, 5, 0, 0},
        {"second session at level 3", [] { storeOpenAdKeys(2, 2, 3, 2); }, 3, 1, 2},
        {"first-open form off", [] { storeOpenAdKeys(2, 2, 3, 0); }, 3, 1, 0},
        {"level below the open-ad level", [] { storeOpenAdKeys(2, 5, 3, 1); }, 2, 0, 0},
        {"showat 0 never shows", [] { storeOpenAdKeys(0, 5, 0, 1); }, 5, 0, 0},
        {"default level of 3", [] { storeOpenAdKeys(1, 1, 3, 1); PlayerPrefs::DeleteKey("cf_open_ad_level_show"); },
         2, 0, 0},
    };
    for (const OpenAdCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows share one store, so keys left by the previous row must go first; the "nothing
        // stored" row depends on it.
        for (const char* key : {"cf_open_ad_showat", "mem_gl_count_play", "cf_open_ad_level_show",
                                "cf_open_ad_show_firstopen"})
            PlayerPrefs::DeleteKey(key);
        c.store();
        GameRes::SetLevel(Level_type::Common, c.level);
        EXPECT_EQ(hub().isShowOpenAds(false), c.allowed);
        EXPECT_EQ(hub().isShowOpenAds(true), c.atLaunch);
    }
}

TEST_F(NativeOpenAdTest, SplashAdIsAskedOfTheNetworkRegisteredUnder12) {
    build({0, 6});
    EXPECT_FALSE(hub().showOpenAds()) << "nothing registered under 12";
}

TEST_F(NativeOpenAdTest, SplashAdAnswerOfNetwork12IsReturned) {
    scene.build({.networks = {0}});
    auto* topon = platform::GameObject::Create("ads_12", &scene.hub->gameObject())->AddComponent<SplashNetwork>();
    topon->adsType = 12;
    topon->startEnabled = false;  // registered, not enabled: still asked
    // The hub looks the network up through this slot, filled here before the scene starts.
    AdsHubScene::slot(*scene.hub, 12) = topon->handle<davazi::sdk::AdsBase>();
    scene.start();
    EXPECT_TRUE(hub().showOpenAds());
    EXPECT_EQ(topon->asked, 1);
}

TEST_F(NativeOpenAdTest, NativeRequestsOnlyPrepareTheNativeListUnlessAdsAreRemoved) {
    build({0, 6});
    // Emptied so that an entry found later must come from the calls below.
    hub().listStepShowNative.clear();
    PlayerPrefs::SetInt("key_mem_rm_ads", 1);
    hub().loadNative("shop");
    hub().showNative("shop", nullptr, nullptr);
    EXPECT_TRUE(hub().listStepShowNative.empty());

    PlayerPrefs::SetInt("key_mem_rm_ads", 0);
    // The callback fails the test if it is called at all, so this request has to end silently.
    hub().showNative("shop", nullptr, [](davazi::sdk::AD_State) { FAIL() << "no state is reported"; });
    ASSERT_EQ(hub().listStepShowNative.size(), 1u);
    EXPECT_EQ(hub().listStepShowNative[0]->adsType, 0);
    hub().listStepShowNative.clear();
    hub().loadNative("nt_shop");
    EXPECT_EQ(hub().listStepShowNative.size(), 1u);
    hub().freeNative(nullptr);

    // Gives deferred work a second to reach the network before the zero counts are checked.
    host::Engine::runFor(1.0);
    for (const char* op : {"loadNtCl", "showNtCl", "loadNativeFull", "showNativeFull"})
        EXPECT_EQ(scene.net(0).count(op), 0) << op;
}
