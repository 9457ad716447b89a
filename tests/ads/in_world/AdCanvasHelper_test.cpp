// The billboard hub: the network and video rotations and the request walk
// over them, tap set-up, consent fan-out, returning billboards and the house
// default creatives. The adapters are recording stand-ins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/PooledAdCanvasObject.h"
#include "ads/orchestration/GameAdsHelperBridge.h"
#include "host/Host.h"
#include "platform/PlayerPrefs.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::AdCanvasHelper;
using davazi::sdk::AdCanvasSize;
using davazi::sdk::AdCanvasType;
using davazi::sdk::BaseAdCanvas;
using davazi::sdk::BaseAdCanvasObject;
using platform::GameObject;
using platform::Vector3;

// Reports itself loaded at all times, so loading state never affects which board a request gets.
class StubBoard : public davazi::sdk::PooledAdCanvasObject {
public:
    bool isLoaded() override { return true; }
};

// Answers every request with its board (or none) and records what it heard.
class StubAdapter : public BaseAdCanvas {
public:
    bool answers = true;
    StubBoard* board = nullptr;
    // Filled even when the adapter answers none, so a test can tell a refused request from one
    // that was never made.
    std::vector<AdCanvasSize> asked;
    std::vector<std::string> heard;
    std::vector<BaseAdCanvasObject*> freed;

    void onAwake() override { heard.push_back("awake"); }
    void onStart() override { heard.push_back("start"); }
    void onChangeCamera(platform::Camera*) override { heard.push_back("camera"); }
    void onShowCmpNative() override { heard.push_back("cmpNative"); }
    void onCMPOK(const std::string& s) override { heard.push_back("cmp:" + s); }
    void onUpdate() override {}
    BaseAdCanvasObject* genAd(AdCanvasSize type, const std::string&, const Vector3&, bool, const Vector3&,
                              platform::Transform*, int, bool) override {
        asked.push_back(type);
        return answers ? board : nullptr;
    }
    void initClick(bool on) override { heard.push_back(on ? "click:on" : "click:off"); }
    void freeAd(BaseAdCanvasObject* ad) override { freed.push_back(ad); }
    void freeAll() override { heard.push_back("freeAll"); }
};

class AdCanvasHelperTest : public EngineTest {
protected:
    AdCanvasHelper* hub = nullptr;
    std::vector<StubAdapter*> adapters;

    // A hub with one stub adapter per type, in that order; started.
    void build(const std::vector<int>& types) {
        // The adapters' types must be set before the step at the end, since the hub registers them
        // by type when it starts. Rotation and creative settings are read then too.
        GameObject* obj = GameObject::Create("AdCanvasHelper");
        hub = obj->AddComponent<AdCanvasHelper>();
        for (int t : types) {
            GameObject* a = GameObject::Create("adapter" + std::to_string(t), obj);
            auto* s = a->AddComponent<StubAdapter>();
            s->TypeAdCanvas = static_cast<AdCanvasType>(t);
            s->board = GameObject::Create("board" + std::to_string(t), a)->AddComponent<StubBoard>();
            // FreeAd finds the adapter to call through this owner handle; a board without one is
            // ignored.
            s->board->adCanvasHelper = s->handle<BaseAdCanvas>();
            hub->listAdRes.push_back(s->handle<BaseAdCanvas>());
            adapters.push_back(s);
        }
        host::Engine::step();
    }
    // Makes one request with no type excluded, which is what the last argument of -1 means, and
    // tells which adapter answered by finding whose board came back. Null stands for no answer.
    StubAdapter* gen(AdCanvasSize size = AdCanvasSize::Size6x5) {
        BaseAdCanvasObject* ad =
            AdCanvasHelper::GenAd(size, "battle", Vector3{0, -3, 0}, false, Vector3(), nullptr, 2, false, -1);
        for (auto* a : adapters)
            if (ad && a->board == ad) return a;
        return nullptr;
    }
    // Gives -1 for no answer, so results can be compared as plain numbers.
    int typeOf(StubAdapter* a) { return a ? static_cast<int>(a->TypeAdCanvas) : -1; }
};

TEST_F(AdCanvasHelperTest, WithoutAHubTheEntryPointsDoNothing) {
    EXPECT_EQ(AdCanvasHelper::GenAd(AdCanvasSize::Size6x5, "battle", Vector3(), false, Vector3(), nullptr, 2, false,
                                    -1),
              nullptr);
    AdCanvasHelper::InitClick(true, 100, "");
    AdCanvasHelper::FreeAd(nullptr);
    AdCanvasHelper::FreeAll();
    AdCanvasHelper::OnChangeCamera(nullptr);
    // Reaching this point is the result: with no hub in the scene none of the calls may crash.
    SUCCEED();
}

TEST_F(AdCanvasHelperTest, SetUpRegistersInOrderAndStartsEveryAdapter) {
    build({0, 1});
    ASSERT_EQ(hub->listAdUse().size(), 2u);
    EXPECT_EQ(hub->listAdUse()[0].first, 0);
    EXPECT_EQ(hub->listAdUse()[1].first, 1);
    EXPECT_EQ(adapters[0]->heard, (std::vector<std::string>{"awake", "start"}));
    EXPECT_EQ(hub->ListTypeAdUse, (std::vector<int>{0, 1, 0})) << "the default rotation 0,1,4,0";
    // Type 3 stays in the list although no adapter of that type is registered, so unlike the
    // network rotation the video list is not cut down to the registered types.
    EXPECT_EQ(hub->listVideo, (std::vector<int>{3, 0, 1}));
    EXPECT_TRUE(hub->isDeviceStrong);
    EXPECT_FALSE(hub->isEnableClick());

    // A second hub removes itself.
    auto second = GameObject::Create("AdCanvasHelper2")->AddComponent<AdCanvasHelper>()->handle<AdCanvasHelper>();
    // The second hub goes in this step. A handle was kept for it because it can report that its
    // object is gone.
    host::Engine::step();
    EXPECT_EQ(AdCanvasHelper::Instance, hub);
    EXPECT_FALSE(second);
}

TEST_F(AdCanvasHelperTest, RotationTexts) {
    build({0, 1});
    struct Case {
        std::string text;
        std::vector<int> rotation;
    };
    // Text without any entry falls back to the scene order, but "7,8" does name entries, so it
    // gives an empty rotation when neither is registered. Spaces around a number are accepted,
    // "1.5" is skipped and not cut to 1, and a number too large for an int is skipped as well.
    const std::vector<Case> cases = {
        {"", {0, 1}},           {",,,", {0, 1}},        {"7,8", {}},           {"x,1", {1}},
        {"0,1,4,0", {0, 1, 0}}, {" 1 ,0", {1, 0}},      {"1.5,0", {0}},        {"99999999999,1", {1}},
    };
    for (const auto& c : cases) {
        hub->initListAdcanvas(c.text);
        EXPECT_EQ(hub->ListTypeAdUse, c.rotation) << "text \"" << c.text << "\"";
    }
    // The last case left {1}, so the empty rotation is set again before a request is tried on it.
    hub->initListAdcanvas("7,8");
    EXPECT_EQ(gen(), nullptr);
    EXPECT_TRUE(adapters[0]->asked.empty());

    // Switched off: the rebuild leaves the rotation empty and requests get none at once.
    platform::PlayerPrefs::SetInt("cf_adcanvas_enable", 0);
    hub->initListAdcanvas("0,1");
    EXPECT_TRUE(hub->ListTypeAdUse.empty());
    platform::PlayerPrefs::SetInt("cf_adcanvas_enable", 1);
    // Restores a filled rotation. The switch is then set to 2 without a rebuild, so the refusal
    // below comes from the request reading the switch itself, and 2 does not count as on.
    hub->initListAdcanvas("0,1");
    platform::PlayerPrefs::SetInt("cf_adcanvas_enable", 2);
    EXPECT_EQ(gen(), nullptr);
    EXPECT_TRUE(adapters[0]->asked.empty());
}

TEST_F(AdCanvasHelperTest, RequestsWalkTheRotation) {
    build({0, 1});
    // An empty video list leaves the sizes as asked, so just the network rotation is at work here.
    hub->initListVideo("");
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(typeOf(gen()));
    EXPECT_EQ(got, (std::vector<int>{0, 1, 0, 0, 1, 0}));

    // Type 0 answering none: from the first entry type 1 answers in the same
    // call; from the third entry type 0 is asked twice and nothing answers.
    adapters[0]->answers = false;
    adapters[0]->asked.clear();
    // Entry 0 is type 0 and answers none, entry 1 is type 1 and answers, so the cursor stops at 2.
    // The next request tries entry 2 and, after wrapping, entry 0, both type 0. It gives up after
    // two turns with the cursor at 1, so type 1 is not asked although it is next.
    hub->idxListUse = 0;
    EXPECT_EQ(typeOf(gen()), 1);
    EXPECT_EQ(adapters[0]->asked.size(), 1u);
    EXPECT_EQ(hub->idxListUse, 2);
    adapters[0]->asked.clear();
    adapters[1]->asked.clear();
    EXPECT_EQ(gen(), nullptr);
    EXPECT_EQ(adapters[0]->asked.size(), 2u);
    EXPECT_TRUE(adapters[1]->asked.empty());
    EXPECT_EQ(hub->idxListUse, 1);

    // A cursor beyond a shorter rotation wraps at the next request.
    adapters[0]->answers = true;
    // An out-of-range cursor starts again at the first entry and is not reduced by the length: 7
    // modulo 3 would be entry 1, which is type 1, but type 0 answers.
    hub->idxListUse = 7;
    EXPECT_EQ(typeOf(gen()), 0);

    // An excluded type that is registered: every turn asks nobody.
    adapters[0]->asked.clear();
    adapters[1]->asked.clear();
    EXPECT_EQ(AdCanvasHelper::GenAd(AdCanvasSize::Size6x5, "battle", Vector3(), false, Vector3(), nullptr, 2, false, 1),
              nullptr);
    EXPECT_TRUE(adapters[0]->asked.empty() && adapters[1]->asked.empty());
}

TEST_F(AdCanvasHelperTest, VideoRotationOnAStrongDevice) {
    build({0, 2});
    // The default rotation has no type 2, so it is named here to make the two adapters take turns.
    // Of the 18 requests below each then gets 9.
    hub->initListAdcanvas("0,2");
    // Requests alternate Gadsme (video-eligible) and type 2 (never changed).
    std::vector<AdCanvasSize> gadsme;
    for (int i = 0; i < 18; ++i) gen();
    gadsme = adapters[0]->asked;
    ASSERT_EQ(gadsme.size(), 9u);
    // Counting from 0, requests 2, 5 and 8 have their 6x5 size changed to video, one in three. The
    // other adapter's requests do not disturb that count.
    for (std::size_t i = 0; i < gadsme.size(); ++i)
        EXPECT_EQ(gadsme[i], i % 3 == 2 ? AdCanvasSize::Size4x3Video : AdCanvasSize::Size6x5) << "request " << i;
    for (auto s : adapters[1]->asked) EXPECT_EQ(s, AdCanvasSize::Size6x5);

    // Other sizes are never changed and leave the video cursor alone.
    const int before = hub->idxVideo;
    // Two requests, because the adapters alternate and one of the two is sure to reach the first.
    gen(AdCanvasSize::Size32x5);
    gen(AdCanvasSize::Size32x5);
    EXPECT_EQ(hub->idxVideo, before);
    EXPECT_EQ(adapters[0]->asked.back(), AdCanvasSize::Size32x5);

    // With an empty video list nothing is changed even on a strong device. Six requests give the
    // first adapter three, a full period of the pattern above.
    hub->initListVideo("");
    adapters[0]->asked.clear();
    for (int i = 0; i < 6; ++i) gen();
    for (auto s : adapters[0]->asked) EXPECT_EQ(s, AdCanvasSize::Size6x5);
}

class WeakDeviceHubTest : public AdCanvasHelperTest {
protected:
    host::Settings settings() override {
        host::Settings s;
        // Enough to make the hub count the device as weak, while the default settings of the other
        // tests count as strong.
        s.systemMemoryMb = 3999;
        return s;
    }
};

TEST_F(WeakDeviceHubTest, NeverAsksForVideo) {
    build({0});
    EXPECT_FALSE(hub->isDeviceStrong);
    // With one adapter all six requests reach it, which covers two periods of the one-in-three
    // video pattern.
    for (int i = 0; i < 6; ++i) gen();
    for (auto s : adapters[0]->asked) EXPECT_EQ(s, AdCanvasSize::Size6x5);
}

TEST_F(AdCanvasHelperTest, ClickSetUpFollowsTheMask) {
    build({0});
    struct Case {
        int mask;
        bool isClick;
        bool on;
    };
    // Clicks are on when the caller asks for them and the mask is positive. A mask of -1 has all
    // its bits set and is still off, so testing the bits alone would not be enough.
    for (const Case c : {Case{255, true, true}, Case{16, true, true}, Case{0, true, false}, Case{-1, true, false},
                         Case{255, false, false}}) {
        platform::PlayerPrefs::SetInt("cf_adcanvas_click", c.mask);
        // Dropped before each call, so the comparison also shows that the adapter is told exactly
        // once, for off as well as for on.
        adapters[0]->heard.clear();
        AdCanvasHelper::InitClick(c.isClick, 50, "Ignored");
        EXPECT_EQ(hub->isEnableClick(), c.on) << "mask " << c.mask;
        EXPECT_EQ(adapters[0]->heard, (std::vector<std::string>{c.on ? "click:on" : "click:off"}));
    }
    // Off by the mask keeps ray and ignore text; off by the caller takes the ray only.
    platform::PlayerPrefs::SetInt("cf_adcanvas_click", 255);
    AdCanvasHelper::InitClick(true, 100, "A");
    platform::PlayerPrefs::SetInt("cf_adcanvas_click", 0);
    // The mask is 0 here, so both 30 and "B" are dropped and 100 and "A" remain. The later call
    // under mask 255 with clicks off takes the 30 but still keeps "A".
    AdCanvasHelper::InitClick(true, 30, "B");
    EXPECT_EQ(hub->lenghtRayClick(), 100);
    EXPECT_EQ(hub->nameUiObIgnore(), "A");
    platform::PlayerPrefs::SetInt("cf_adcanvas_click", 255);
    AdCanvasHelper::InitClick(false, 30, "B");
    EXPECT_EQ(hub->lenghtRayClick(), 30);
    EXPECT_EQ(hub->nameUiObIgnore(), "A");
}

TEST_F(AdCanvasHelperTest, ConsentIsStoredAndForwarded) {
    build({0, 1});
    for (auto* a : adapters) a->heard.clear();
    using davazi::sdk::GameAdsHelperBridge;
    // Five characters are too few and six are enough, so this pair of calls marks the limit.
    GameAdsHelperBridge::CBRequestGDPR.raise(1, "abcde");
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("mem_iab_tcv2"));
    EXPECT_TRUE(adapters[0]->heard.empty());
    GameAdsHelperBridge::CBRequestGDPR.raise(1, "abcdef");
    EXPECT_EQ(platform::PlayerPrefs::GetString("mem_iab_tcv2"), "abcdef");
    // Status 0 is forwarded as the native form whatever its text, and status 2 is dropped although
    // its string is long enough. The stored string stays "abcdef".
    GameAdsHelperBridge::CBRequestGDPR.raise(0, "anything");
    GameAdsHelperBridge::CBRequestGDPR.raise(2, "abcdefgh");
    for (auto* a : adapters) EXPECT_EQ(a->heard, (std::vector<std::string>{"cmp:abcdef", "cmpNative"}));

    // A destroyed hub hears nothing more.
    GameObject::Destroy(&hub->gameObject());
    host::Engine::step();
    // Would be accepted by its status and length, so the unchanged preference shows that the
    // destroyed hub no longer listens.
    GameAdsHelperBridge::CBRequestGDPR.raise(1, "zzzzzzzz");
    EXPECT_EQ(platform::PlayerPrefs::GetString("mem_iab_tcv2"), "abcdef");
}

TEST_F(AdCanvasHelperTest, FreeAdGoesToTheOwnersTypeAndIgnoresOrphans) {
    build({0, 1});
    AdCanvasHelper::FreeAd(adapters[1]->board);
    EXPECT_TRUE(adapters[0]->freed.empty());
    ASSERT_EQ(adapters[1]->freed.size(), 1u);

    // No billboard, or one without an owner: nothing, and no crash.
    AdCanvasHelper::FreeAd(nullptr);
    // Has no owner handle, as it was not made by build.
    auto* orphan = GameObject::Create("orphan")->AddComponent<StubBoard>();
    AdCanvasHelper::FreeAd(orphan);
    // No frame is stepped before adapters[0] is read again below. FreeAd already treats its board
    // as one without an owner.
    GameObject::Destroy(&adapters[0]->gameObject());
    AdCanvasHelper::FreeAd(adapters[0]->board);
    EXPECT_TRUE(adapters[0]->freed.empty());
    EXPECT_EQ(adapters[1]->freed.size(), 1u);

    AdCanvasHelper::FreeAll();
    EXPECT_EQ(adapters[1]->heard.back(), "freeAll");
}

TEST_F(AdCanvasHelperTest, DefaultCreatives) {
    // A # separates creatives, a ; separates the images from the store link, and commas separate
    // images. So "a,b#c;d" gives images a and b without a link, then image c with link d. All
    // three settings are stored before build because the hub reads them at its start.
    platform::PlayerPrefs::SetString("adcanvas_v1_6x5", "a,b#c;d");
    platform::PlayerPrefs::SetInt("adcanvas_6x5_idx", 5);
    platform::PlayerPrefs::SetInt("cf_adcanvas_alshow", 0);
    build({0});
    // A reference into the hub's map, which configDefault rebuilds, so it must not be used after
    // the calls to that method below.
    const auto& group = hub->dicDefault.at(AdCanvasSize::Size6x5);
    ASSERT_EQ(group.list.size(), 2u);
    // The stored index of 5 is beyond the two creatives and is brought back to 0.
    EXPECT_EQ(group.idx, 0);
    EXPECT_EQ(group.list[0]->urlImgs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(group.list[0]->urlStore, "");
    EXPECT_EQ(group.list[1]->urlImgs, (std::vector<std::string>{"c"}));
    EXPECT_EQ(group.list[1]->urlStore, "d");
    EXPECT_EQ(AdCanvasHelper::cf_adcanvas_alshow, 0);

    auto first = hub->getTTDefault(nullptr, AdCanvasSize::Size6x5, nullptr);
    // The index goes from 0 to 1 and then wraps, and the wrapped 0 is written back to the
    // preferences, so the turn carries over to a later run.
    auto second = hub->getTTDefault(nullptr, AdCanvasSize::Size6x5, nullptr);
    EXPECT_EQ(first, group.list[0]);
    EXPECT_EQ(second, group.list[1]);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("adcanvas_6x5_idx"), 0);
    EXPECT_EQ(hub->getTTDefault(nullptr, AdCanvasSize::Size32x5, nullptr), nullptr);

    // Empty pieces are kept; with no creatives the always-show switch is 0.
    platform::PlayerPrefs::SetString("adcanvas_v1_6x5", "#;;x");
    platform::PlayerPrefs::SetInt("cf_adcanvas_alshow", 1);
    // The text before the # is empty and still makes a creative, so there are two. The second,
    // ";;x", has three parts instead of two, so x is not taken as a link.
    hub->configDefault();
    ASSERT_EQ(hub->dicDefault.at(AdCanvasSize::Size6x5).list.size(), 2u);
    EXPECT_EQ(hub->dicDefault.at(AdCanvasSize::Size6x5).list[1]->urlStore, "") << "three parts take no store link";
    EXPECT_EQ(AdCanvasHelper::cf_adcanvas_alshow, 1);
    platform::PlayerPrefs::SetString("adcanvas_v1_6x5", "");
    // The always-show preference is still 1 here, but an empty text leaves no creatives, and
    // without them the switch is forced to 0.
    hub->configDefault();
    EXPECT_TRUE(hub->dicDefault.empty());
    EXPECT_EQ(AdCanvasHelper::cf_adcanvas_alshow, 0);
}

}  // namespace
