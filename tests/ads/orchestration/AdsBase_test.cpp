// The adapter base: lookups, remembered ids, creation order, close reloads,
// the optional kinds' default answers and the load contract helpers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/orchestration/AdsBase.h"
#include "ads/orchestration/AdsHelper.h"
#include "foundation/AdsProcessCB.h"
#include "host/Host.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

using davazi::sdk::AD_State;
using davazi::sdk::AdPlacementBanner;
using davazi::sdk::AdPlacementFull;
using davazi::sdk::AdPlacementNative;
using davazi::sdk::AdsBase;
using davazi::sdk::AdsProcessCB;
using host::Engine;
using platform::GameObject;
using platform::PlayerPrefs;
using testsupport::StateRecorder;

namespace {

// An adapter with only the required operations, answering nothing.
class BareAdapter : public AdsBase {
public:
    std::string getname() override { return "bare"; }
    void tryLoadBanner(const std::string&) override {}
    void loadBanner(const std::string&, bool, davazi::sdk::AdCallBack) override {}
    bool showBanner(const std::string&, bool, int, int, davazi::sdk::AdCallBack, float, bool) override { return false; }
    void hideBanner() override {}
    void destroyBanner() override {}
    void clearCurrFull(const std::string&) override {}
    void tryLoadFull(const std::string&) override {}
    void loadFull(const std::string&, davazi::sdk::AdCallBack) override {}
    bool showFull(const std::string&, davazi::sdk::AdCallBack) override { return false; }
    void clearCurrGift(const std::string&) override {}
    void tryloadGift(const std::string&) override {}
    void loadGift(const std::string&, davazi::sdk::AdCallBack) override {}
    bool showGift(const std::string&, davazi::sdk::AdCallBack) override { return false; }
    void InitAds() override {}
    // Copies what the adapter looks like at the moment of the call, so a test can tell whether the
    // ids and the enabled flag were settled before this hook ran or only afterwards.
    void AdsAwake() override {
        awakeFullId = fullId;
        awakeEnabled = isEnable;
        ++awakeCount;
    }

    using AdsBase::beginLoad;
    using AdsBase::finishLoad;

    std::string awakeFullId;
    // Starts as true so that a false can only have come from AdsAwake having run and seen the
    // adapter disabled.
    bool awakeEnabled = true;
    int awakeCount = 0;
};

class AdsBaseTest : public EngineTest {
protected:
    // The adapter lives on its own object and so goes through creation on the next step. The type
    // is set before that, since the remembered ids are looked up by it. Tests that declare a
    // BareAdapter as a local variable skip creation altogether.
    BareAdapter* makeAdapter(int type) {
        auto* a = GameObject::Create("bare_" + std::to_string(type))->AddComponent<BareAdapter>();
        a->adsType = type;
        return a;
    }
};

// The record carries its own key as placement, which lets a lookup test see which record came
// back. A second put under the same name replaces the first record.
template <typename T>
void put(AdsBase::PlacementDic<T>& dic, const std::string& name) {
    auto r = std::make_shared<T>();
    r->placement = name;
    dic[name] = r;
}

}  // namespace

TEST_F(AdsBaseTest, LookupsRewriteTheNameAndFallBackToTheKindsDefault) {
    BareAdapter a;
    put(a.dicPLOpenAd, "openad_splash");
    // Not a typing slip: it is what "full_full_x" turns into when both prefixes are rewritten.
    // Replacing just the first would give "openad_full_x" and end at the default.
    put(a.dicPLOpenAd, "openad_openad_x");
    put(a.dicPLOpenAd, "openad_default");
    put(a.dicPLNtFull, "full_endgame");
    put(a.dicPLNtFull, "full_default");
    put(a.dicPLBanner, "bn_a");
    put(a.dicPLBanner, "bn_default");
    put(a.dicPLCl, "cl_default");
    put(a.dicPLRect, "rect_default");
    put(a.dicPLRect, "rect_a");
    put(a.dicPLNative, "nt_default");
    // Uses the same default key as the collapse banners above, but in a separate dictionary, so
    // the two lookups don't share a record.
    put(a.dicPLNativeCl, "cl_default");
    put(a.dicPLFull, "full_default");
    // The gift dictionary gets no default on purpose, so that an unknown gift name has nothing to
    // fall back to.
    put(a.dicPLGift, "gift_a");

    // The number given to getPlBanner picks the dictionary: 0 the banners, 1 the collapse banners,
    // and the other values tried (2, 7, -1) the rectangles. So "bn_a" with 1 is not found among
    // the collapse banners and ends at "cl_default", although a banner of that name exists.
    struct Case {
        const char* query;
        std::function<std::shared_ptr<davazi::sdk::AdPlacementBase>(const std::string&)> lookup;
        const char* want;  // "" = none
    } cases[] = {
        {"full_splash", [&](auto& p) { return a.getPlOpenAd(p); }, "openad_splash"},
        {"splash", [&](auto& p) { return a.getPlOpenAd(p); }, "openad_splash"},
        {"openad_splash", [&](auto& p) { return a.getPlOpenAd(p); }, "openad_splash"},
        {"full_full_x", [&](auto& p) { return a.getPlOpenAd(p); }, "openad_openad_x"},  // every "full_"
        {"full_other", [&](auto& p) { return a.getPlOpenAd(p); }, "openad_default"},
        {"endgame", [&](auto& p) { return a.getPlNtFull(p); }, "full_endgame"},
        {"full_endgame", [&](auto& p) { return a.getPlNtFull(p); }, "full_endgame"},
        {"other", [&](auto& p) { return a.getPlNtFull(p); }, "full_default"},
        {"bn_a", [&](auto& p) { return a.getPlBanner(p, 0); }, "bn_a"},
        {"bn_a", [&](auto& p) { return a.getPlBanner(p, 1); }, "cl_default"},
        {"rect_a", [&](auto& p) { return a.getPlBanner(p, 2); }, "rect_a"},
        {"rect_a", [&](auto& p) { return a.getPlBanner(p, 7); }, "rect_a"},
        {"bn_a", [&](auto& p) { return a.getPlBanner(p, -1); }, "rect_default"},
        {"nt_x", [&](auto& p) { return a.getPlNt(p); }, "nt_default"},
        {"cl_x", [&](auto& p) { return a.getPlNtCl(p); }, "cl_default"},
        {"full_x", [&](auto& p) { return a.getPlFull(p); }, "full_default"},
        {"gift_a", [&](auto& p) { return a.getPlGift(p); }, "gift_a"},
        {"gift_b", [&](auto& p) { return a.getPlGift(p); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        auto rec = c.lookup(c.query);
        // A lookup that finds nothing returns null, which is turned into an empty string here to
        // match the table.
        EXPECT_EQ(rec ? rec->placement : std::string(), c.want);
    }
    // "full_other" becomes "openad_other", which has no record, and with the default erased the
    // lookup ends in null. It doesn't go on to another kind's dictionary.
    a.dicPLOpenAd.erase("openad_default");
    EXPECT_EQ(a.getPlOpenAd("full_other"), nullptr);
}

TEST_F(AdsBaseTest, BaseLoadStateQueriesAnswerOneForALoadedRecordNeverTwo) {
    BareAdapter a;
    put(a.dicPLFull, "full_default");
    put(a.dicPLGift, "gift_x");
    put(a.dicPLOpenAd, "openad_splash");
    put(a.dicPLNtFull, "full_nt");
    // The default record is found but not loaded yet: having a record is not enough for a 1.
    EXPECT_EQ(a.getFullLoaded("full_y"), 0);
    a.dicPLFull["full_default"]->isloaded = true;
    // Marks the ad as a high one too, to show that the base answer stays 1 and doesn't rise to 2
    // for it.
    a.dicPLFull["full_default"]->isAdHigh = true;
    EXPECT_EQ(a.getFullLoaded("full_y"), 1) << "through the default record";
    a.dicPLGift["gift_x"]->isloaded = true;
    EXPECT_EQ(a.getGiftLoaded("gift_x"), 1);
    EXPECT_EQ(a.getGiftLoaded("gift_other"), 0) << "no default record";
    a.dicPLOpenAd["openad_splash"]->isloaded = true;
    // The load queries go through the same name rewriting as the lookups: "full_splash" reaches
    // "openad_splash" here, and "nt" reaches "full_nt" below.
    EXPECT_EQ(a.getOpenAdLoaded("full_splash"), 1);
    a.dicPLNtFull["full_nt"]->isloaded = true;
    EXPECT_EQ(a.getNativeFullLoaded("nt"), 1);
}

TEST_F(AdsBaseTest, SetIdsTakeLongerThanThreeCharactersAndRememberThemPerNetwork) {
    // Pointers to the setter, the field and the key function let one loop put all three ids
    // through the same rules.
    struct Setter {
        const char* name;
        void (AdsBase::*set)(const std::string&);
        std::string AdsBase::*field;
        std::string (*key)(int);
    } setters[] = {
        {"banner", &AdsBase::setBannerId, &AdsBase::bannerId, &AdsBase::keyMemBannerId},
        {"full", &AdsBase::setFullId, &AdsBase::fullId, &AdsBase::keyMemFullId},
        {"gift", &AdsBase::setGiftId, &AdsBase::giftId, &AdsBase::keyMemGiftId},
    };
    for (const Setter& s : setters) {
        SCOPED_TRACE(s.name);
        BareAdapter six;
        six.adsType = 6;
        // A starting value that a rejected id must leave untouched. Starting empty, the test could
        // not tell a rejected "" from one that was stored.
        six.*s.field = "scene";
        (six.*s.set)("abc");
        EXPECT_EQ(six.*s.field, "scene");
        // "abc" has three characters and is refused as a whole: neither the field nor the stored
        // preference changes. "abcd" below is the shortest length that is taken.
        EXPECT_FALSE(PlayerPrefs::HasKey(s.key(6)));
        (six.*s.set)("");
        EXPECT_EQ(six.*s.field, "scene");
        (six.*s.set)("abcd");
        EXPECT_EQ(six.*s.field, "abcd");
        EXPECT_EQ(PlayerPrefs::GetString(s.key(6)), "abcd");
        // The network number is part of the key, so an id remembered for network 6 doesn't leak
        // into network 11.
        EXPECT_FALSE(PlayerPrefs::HasKey(s.key(11)));
    }
    EXPECT_EQ(AdsBase::keyMemBannerId(11), "mem_df11_bn_id");
    EXPECT_EQ(AdsBase::keyMemFullId(0), "mem_df0_full_id");
    EXPECT_EQ(AdsBase::keyMemGiftId(6), "mem_df6_gift_id");
}

TEST_F(AdsBaseTest, CreationTakesRememberedIdsOfItsOwnNetworkThenCallsAdsAwake) {
    // Written before the first step, because that is when the adapters pick up remembered ids. No
    // gift id is stored, so the gift id has to come from the scene.
    PlayerPrefs::SetString("mem_df6_full_id", "remembered-full");
    PlayerPrefs::SetString("mem_df6_bn_id", "remembered-bn");
    BareAdapter* six = makeAdapter(6);
    BareAdapter* eleven = makeAdapter(11);
    for (BareAdapter* a : {six, eleven}) {
        a->android_app_id = "app";
        a->android_bn_id = "scene-bn";
        a->android_bncl_id = "scene-cl";
        a->android_native_id = "scene-nt";
        a->android_native_full_id = "scene-ntfull";
        a->android_full_id = "scene-full";
        a->android_gift_id = "scene-gift";
        // This and the next value differ from what creation must leave behind, false and 6, so the
        // checks below can't pass on untouched fields.
        a->isEnable = true;
        a->adsFullSubType = 99;
    }
    Engine::step();
    EXPECT_EQ(six->appId, "app");
    EXPECT_EQ(six->bannerId, "remembered-bn");
    EXPECT_EQ(six->fullId, "remembered-full");
    EXPECT_EQ(six->giftId, "scene-gift");
    EXPECT_EQ(six->bannerCollapseId, "scene-cl");
    EXPECT_EQ(six->nativeId, "scene-nt");
    EXPECT_EQ(six->nativeFullId, "scene-ntfull");
    // Network 11 has nothing remembered under its own keys. Getting its scene ids here shows that
    // the entries of network 6 were not used for it.
    EXPECT_EQ(eleven->fullId, "scene-full");
    EXPECT_EQ(eleven->bannerId, "scene-bn");
    EXPECT_FALSE(six->isEnable);
    EXPECT_EQ(six->adsFullSubType, 6);
    EXPECT_EQ(six->awakeCount, 1);
    EXPECT_EQ(six->awakeFullId, "remembered-full") << "AdsAwake runs after the ids are set";
    EXPECT_FALSE(six->awakeEnabled);
}

TEST_F(AdsBaseTest, OptionalKindsAnswerAsAnAbsentNetwork) {
    BareAdapter a;
    StateRecorder cl, rect, open, clLoad, rectLoad, ntCl;
    EXPECT_FALSE(a.showCollapseBanner("cl_main_menu", "bn_main_menu", 1, 320, 0, cl));
    EXPECT_EQ(cl.str(), "AD_LOAD_FAIL") << "answered inside the call";
    EXPECT_FALSE(a.showRectBanner("rect_end_game", 1, 300, 0, 0, rect));
    EXPECT_EQ(rect.str(), "AD_LOAD_FAIL");
    a.loadOpenAd("openad_x", open);
    EXPECT_EQ(open.str(), "AD_LOAD_FAIL");
    // Unlike the calls above, these three loads give no answer at all, not even later: their
    // recorders are still empty after the full second run at the end.
    a.loadCollapseBanner("cl_x", clLoad);
    a.loadRectBanner("rect_x", rectLoad);
    a.loadNtCl("cl_x", ntCl);
    EXPECT_FALSE(a.showOpenAd("openad_x", true, nullptr));
    EXPECT_FALSE(a.showNativeFull("full_x", nullptr));
    EXPECT_FALSE(a.showNative("nt_x", nullptr, nullptr));
    EXPECT_FALSE(a.showNtCl("cl_x", 1, 320, 0, nullptr));
    EXPECT_FALSE(a.showSplashAds());
    // Empty callbacks are accepted.
    EXPECT_FALSE(a.showCollapseBanner("cl_x", "bn_x", 1, 320, 0, nullptr));
    EXPECT_FALSE(a.showRectBanner("rect_x", 1, 300, 0, 0, nullptr));
    // The open ad load answers inside the call, so it has to check for an empty callback before
    // invoking it.
    a.loadOpenAd("openad_x", nullptr);
    Engine::runFor(1.0);
    EXPECT_EQ(clLoad.str(), "");
    EXPECT_EQ(rectLoad.str(), "");
    EXPECT_EQ(ntCl.str(), "");
}

TEST_F(AdsBaseTest, AddAdPlacementBuildsRecordsFromAPlacementLine) {
    BareAdapter a;
    // Two names before the first comma give two records, and each of them receives both ids after
    // the last comma. That is why "full_lose", the second name, is the one looked at.
    AdsBase::addAdPlacement(a.dicPLFull, "full_endgame;full_lose,0,ca-app-pub-1;ca-app-pub-2");
    ASSERT_EQ(a.dicPLFull.size(), 2u);
    EXPECT_EQ(a.getPlFull("full_lose")->adECPM.list.size(), 2u);
    EXPECT_EQ(a.getPlFull("full_lose")->adECPM.idxHighPriority, 0);
}

// The reload after a close: with the hub's flag set, one queued entry 2 s later.
TEST_F(AdsBaseTest, CloseQueuesAReloadTwoSecondsLaterOnlyWhenTheHubAsks) {
    testsupport::AdsHubScene scene;
    scene.build({.networks = {6}});
    scene.hub->isFullLoadWhenClose = true;
    scene.start();
    // Let the hub's interstitial gates pass, so the reload reaches the network.
    scene.hub->currConfig.fullTimeStart = 0;
    scene.hub->currConfig.fullSessionStart = 0;
    scene.hub->currConfig.fullLevelStart = 0;
    auto& net = scene.net(6);
    // In each case exactly one of the two flags is set. A close that read the other kind's flag
    // would therefore fail in all four cases.
    struct Case {
        const char* name;
        bool fullFlag, giftFlag;
        bool full;  // onFullClose, else onGiftClose
        bool queued;
    } cases[] = {
        {"full flag set", true, false, true, true},
        {"full flag clear", false, true, true, false},
        {"gift flag set", false, true, false, true},
        {"gift flag clear", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets a reload queued by the previous case run out, 3 s against its 2 s delay, so the
        // pending counts below belong to this case alone.
        Engine::runFor(3.0);
        ASSERT_EQ(AdsProcessCB::pendingCount(), 0u);
        scene.hub->isFullLoadWhenClose = c.fullFlag;
        scene.hub->isGiftLoadWhenClose = c.giftFlag;
        const char* op = c.full ? "loadFull" : "loadGift";
        const std::string placement = c.full ? "full_endgame" : "gift_supply_coin";
        // The network's call log keeps growing from case to case, so the test compares against
        // this count and not against zero.
        const int loadsBefore = net.count(op, placement);
        if (c.full) {
            net.onFullClose(placement);
        } else {
            net.onGiftClose(placement);
        }
        EXPECT_EQ(AdsProcessCB::pendingCount(), c.queued ? 1u : 0u);
        // 1.9 s is just short of the delay and the 0.2 s below takes it to 2.1 s. The entry must
        // still be pending at the first point and have run by the second.
        Engine::runFor(1.9);
        EXPECT_EQ(AdsProcessCB::pendingCount(), c.queued ? 1u : 0u) << "ran before 2 s";
        EXPECT_EQ(net.count(op, placement), loadsBefore);
        Engine::runFor(0.2);
        // The reload reached the network through the hub's waterfall.
        EXPECT_EQ(net.count(op, placement) > loadsBefore, c.queued);
    }
    // The queued call finds no hub once it is gone, and nothing breaks.
    scene.hub->isGiftLoadWhenClose = true;
    // Queued while the hub still exists, since its flag decides whether anything is queued at all.
    // The hub is destroyed inside the 2 s delay, so the entry runs without one and must still
    // leave the queue.
    net.onGiftClose("gift_x");
    GameObject::Destroy(&scene.hub->gameObject());
    Engine::runFor(2.5);
    EXPECT_EQ(AdsProcessCB::pendingCount(), 0u);
}

TEST_F(AdsBaseTest, LoadContractHelpersAnswerEveryCallbackExactlyOnce) {
    // There is no hub scene in this test, so it creates the callback queue itself. The answer for
    // an already loaded record is put off to a later frame and needs it.
    GameObject::Create(AdsProcessCB::kObjectName)->AddComponent<AdsProcessCB>();
    Engine::step();
    AdPlacementFull rec;
    StateRecorder first, second, late;
    // True tells the adapter to start a real load. False means that the callback was taken care of
    // in another way, by joining the running load or by a later answer.
    EXPECT_TRUE(BareAdapter::beginLoad(rec, first));
    EXPECT_TRUE(rec.isLoading);
    EXPECT_FALSE(BareAdapter::beginLoad(rec, second)) << "a loading record starts nothing";
    EXPECT_FALSE(BareAdapter::beginLoad(rec, nullptr));
    // Answers every waiting callback inside this call, including the second one, whose beginLoad
    // had returned false.
    BareAdapter::finishLoad(rec, AD_State::AD_LOAD_OK);
    EXPECT_EQ(first.str(), "AD_LOAD_OK");
    EXPECT_EQ(second.str(), "AD_LOAD_OK");
    EXPECT_TRUE(rec.isloaded);
    EXPECT_FALSE(rec.isLoading);
    // The waiting list is already empty, so this late failure reaches nobody. Joining both strings
    // shows in one check that neither caller got a second answer.
    BareAdapter::finishLoad(rec, AD_State::AD_LOAD_FAIL);  // a repeated report
    EXPECT_EQ(first.str() + second.str(), "AD_LOAD_OKAD_LOAD_OK");

    EXPECT_FALSE(BareAdapter::beginLoad(rec, late)) << "a loaded record starts nothing";
    EXPECT_EQ(late.str(), "") << "never answered inside the call";
    Engine::step();
    EXPECT_EQ(late.str(), "AD_LOAD_OK");

    // A callback that asks again while being answered joins no finished load.
    AdPlacementFull again;
    StateRecorder retry;
    BareAdapter::beginLoad(again, [&](AD_State s) {
        if (s == AD_State::AD_LOAD_FAIL) {
            // True here means that the record had stopped loading before its callbacks ran. If the
            // flag were cleared only afterwards, this retry would join a load that is already
            // over.
            EXPECT_TRUE(BareAdapter::beginLoad(again, retry));
        }
    });
    BareAdapter::finishLoad(again, AD_State::AD_LOAD_FAIL);
    // The retry's load must survive the rest of finishLoad, which may not touch the loading flag
    // once the callbacks have been called.
    EXPECT_TRUE(again.isLoading);
    BareAdapter::finishLoad(again, AD_State::AD_LOAD_OK);
    // Just the one answer, from the second finish. If the retry had been added to the list while
    // that was being worked through, the string would begin with AD_LOAD_FAIL.
    EXPECT_EQ(retry.str(), "AD_LOAD_OK");
}
