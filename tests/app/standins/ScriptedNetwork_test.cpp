// The scripted ad network: answers through the main-thread queue, the adapter
// base's load contract, show timelines, banners.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/standins/ScriptedNetwork.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

using davazi::sdk::AD_State;
using host::Engine;
using app::standins::ScriptedNetwork;
using testsupport::AdsHubScene;
using testsupport::StateRecorder;
using Kind = ScriptedNetwork::Kind;

namespace {

// Builds a hub scene with one scripted adapter, registered as type 6, which net() returns. SetUp
// stops short of scene.start(), so a test can still change settings such as createOnDemand or
// startEnabled before the adapter wakes.
class ScriptedNetworkTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene.build({.networks = {6}});
    }
    ScriptedNetwork& net() { return scene.net(6); }

    AdsHubScene scene;
};

// One row per ad kind, so a single test body can drive all five load calls. `loaded` returns the
// adapter's load level as an int, 0 meaning nothing is ready.
struct LoadKind {
    const char* name;
    Kind kind;
    const char* placement;
    std::function<void(ScriptedNetwork&, const std::string&, davazi::sdk::AdCallBack)> load;
    std::function<int(ScriptedNetwork&, const std::string&)> loaded;
};

// "full_endgame" stands in two rows on purpose: a script is looked up by placement name alone, but
// loaded state is kept per kind. If the kinds shared it, the nativeFull row would already read 1
// before its own answer came. Banners are read from their record, whose flag is turned into 1 or 0
// to match the other rows.
const LoadKind kLoadKinds[] = {
    {"full", Kind::Full, "full_endgame",
     [](ScriptedNetwork& n, const std::string& p, auto cb) { n.loadFull(p, cb); },
     [](ScriptedNetwork& n, const std::string& p) { return n.getFullLoaded(p); }},
    {"gift", Kind::Gift, "gift_supply_coin",
     [](ScriptedNetwork& n, const std::string& p, auto cb) { n.loadGift(p, cb); },
     [](ScriptedNetwork& n, const std::string& p) { return n.getGiftLoaded(p); }},
    {"nativeFull", Kind::NativeFull, "full_endgame",
     [](ScriptedNetwork& n, const std::string& p, auto cb) { n.loadNativeFull(p, cb); },
     [](ScriptedNetwork& n, const std::string& p) { return n.getNativeFullLoaded(p); }},
    {"openAd", Kind::OpenAd, "full_splash",
     [](ScriptedNetwork& n, const std::string& p, auto cb) { n.loadOpenAd(p, cb); },
     [](ScriptedNetwork& n, const std::string& p) { return n.getOpenAdLoaded(p); }},
    {"banner", Kind::Banner, "bn_start_game",
     [](ScriptedNetwork& n, const std::string& p, auto cb) { n.loadBanner(p, false, cb); },
     [](ScriptedNetwork& n, const std::string& p) { return n.record(Kind::Banner, p)->isloaded ? 1 : 0; }},
};

}  // namespace

TEST_F(ScriptedNetworkTest, LoadsAnswerThroughTheQueueAfterTheirDelayNeverInsideTheCall) {
    scene.start();
    for (const LoadKind& k : kLoadKinds) {
        SCOPED_TRACE(k.name);
        // With a delay of 0.5, the check at 0.4 must find nothing and the one at 0.6 the answer.
        // The further 2 seconds leave room for a duplicate to show up.
        net().script(k.placement).load = {.ok = true, .delay = 0.5f};
        StateRecorder rec;
        k.load(net(), k.placement, rec);
        EXPECT_EQ(rec.str(), "") << "answered inside the call";
        Engine::runFor(0.4);
        EXPECT_EQ(rec.str(), "");
        EXPECT_EQ(k.loaded(net(), k.placement), 0);
        Engine::runFor(0.2);
        EXPECT_EQ(rec.str(), "AD_LOAD_OK");
        EXPECT_EQ(k.loaded(net(), k.placement), 1);
        Engine::runFor(2.0);
        EXPECT_EQ(rec.str(), "AD_LOAD_OK") << "answered more than once";
    }
}

TEST_F(ScriptedNetworkTest, FailingLoadsAnswerLaterOrInsideTheCallWhenSwitched) {
    scene.start();
    struct Case {
        bool failSync;
        const char* afterCall;
    } cases[] = {{false, ""}, {true, "AD_LOAD_FAIL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failSync ? "sync" : "async");
        // Each case has its own placement, so the second starts from a fresh record and not from
        // the one the first case failed on.
        const std::string pl = c.failSync ? "full_sync" : "full_async";
        net().script(pl).load = {.ok = false, .delay = 0.3f, .failSync = c.failSync};
        StateRecorder rec;
        net().loadFull(pl, rec);
        EXPECT_EQ(rec.str(), c.afterCall);
        Engine::runFor(1.0);
        EXPECT_EQ(rec.str(), "AD_LOAD_FAIL");
        // Both ways of failing must leave the record idle: not loaded, and no longer marked as
        // loading.
        auto record = net().record(Kind::Full, pl);
        EXPECT_FALSE(record->isloaded);
        EXPECT_FALSE(record->isLoading);
    }
}

TEST_F(ScriptedNetworkTest, LoadOfALoadedPlacementAnswersOkAtTheNextFrame) {
    scene.start();
    // The long delay tells the two paths apart: an answer after one frame can only come from the
    // loaded state, since a network load would need 2 seconds.
    net().script("full_a").load.delay = 2.0f;
    net().setLoaded(Kind::Full, "full_a");
    StateRecorder rec;
    net().loadFull("full_a", rec);
    EXPECT_EQ(rec.str(), "");
    Engine::step();
    EXPECT_EQ(rec.str(), "AD_LOAD_OK");
    // Runs past the 2 second delay, so a second answer from a needless network load would appear
    // in the recorder.
    Engine::runFor(3.0);
    EXPECT_EQ(rec.str(), "AD_LOAD_OK");
    EXPECT_FALSE(net().record(Kind::Full, "full_a")->isLoading) << "a second network load was started";
}

TEST_F(ScriptedNetworkTest, LoadWhileLoadingKeepsEveryCallbackAndAnswersEachOnceWithTheOutcome) {
    scene.start();
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "ok" : "fail");
        const std::string pl = ok ? "gift_ok" : "gift_fail";
        net().script(pl).load = {.ok = ok, .delay = 1.0f};
        StateRecorder first, second, third;
        net().loadGift(pl, first);
        // The later calls join at 0.5 a load that ends at 1.0, and the check comes at 1.1. Had
        // they started loads of their own, their answers would come at 1.5 and the check would
        // find them empty.
        Engine::runFor(0.5);
        net().loadGift(pl, second);
        net().loadGift(pl, nullptr);  // an empty callback is accepted
        net().loadGift(pl, third);
        Engine::runFor(0.6);
        const char* want = ok ? "AD_LOAD_OK" : "AD_LOAD_FAIL";
        EXPECT_EQ(first.str(), want);
        EXPECT_EQ(second.str(), want);
        EXPECT_EQ(third.str(), want);
        Engine::runFor(2.0);
        EXPECT_EQ(first.str() + "|" + second.str() + "|" + third.str(),
                  std::string(want) + "|" + want + "|" + want);
    }
}

TEST_F(ScriptedNetworkTest, ALoadStillEndsOnceWhenTheNetworkIsDestroyedMeanwhile) {
    scene.start();
    StateRecorder rec;
    net().loadFull("full_x", rec);
    // The load is still pending here. Its callback must not be lost with the component, or a
    // caller waiting on the result would wait forever; it ends as a failure.
    platform::GameObject::Destroy(&net().gameObject());
    Engine::runFor(1.0);
    EXPECT_EQ(rec.str(), "AD_LOAD_FAIL");
}

TEST_F(ScriptedNetworkTest, WithoutRecordsOnDemandAnUnknownPlacementFailsInsideTheCall) {
    net().createOnDemand = false;
    scene.start();
    StateRecorder rec;
    net().loadFull("full_unknown", rec);
    EXPECT_EQ(rec.str(), "AD_LOAD_FAIL");
    // The kind's default record serves unknown names once it exists.
    net().record(Kind::Full, "full_default");
    StateRecorder viaDefault;
    net().loadFull("full_unknown", viaDefault);
    Engine::runFor(1.0);
    EXPECT_EQ(viaDefault.str(), "AD_LOAD_OK");
    // This name was never loaded itself. It falls back to "full_default", the same record that the
    // load of "full_unknown" filled, so it reads as loaded too.
    EXPECT_EQ(net().getFullLoaded("full_other"), 1);
}

// Step times count from the start of the show, not from the step before: the first gift case
// closes at 1.0, within the 1.5 seconds run, while summed steps would end at 1.6. A dismissal with
// no reward before it reports AD_REWARD_FAIL and then AD_CLOSE. Steps after the end of a show are
// dropped, such as the reward at 0.6 or the dismissal after a failed show. Paid steps add no
// state.
TEST_F(ScriptedNetworkTest, ShowTimelinesReportInOrderAndEndTheShow) {
    scene.start();
    using E = ScriptedNetwork::ShowEvent;
    struct Case {
        const char* name;
        Kind kind;
        std::vector<ScriptedNetwork::ShowStep> timeline;
        const char* want;
    } cases[] = {
        {"gift rewarded", Kind::Gift, {{E::Displayed, 0.1f}, {E::Reward, 0.5f}, {E::Dismissed, 1.0f}},
         "AD_SHOW,AD_REWARD_OK,AD_CLOSE"},
        {"gift closed early", Kind::Gift, {{E::Displayed, 0.1f}, {E::Dismissed, 0.4f}, {E::Reward, 0.6f}},
         "AD_SHOW,AD_REWARD_FAIL,AD_CLOSE"},
        {"full", Kind::Full, {{E::Displayed, 0.1f}, {E::Paid, 0.2f}, {E::Dismissed, 1.0f}}, "AD_SHOW,AD_CLOSE"},
        {"full fails", Kind::Full, {{E::FailedToShow, 0.2f}, {E::Dismissed, 0.5f}}, "AD_SHOW_FAIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pl = c.kind == Kind::Gift ? "gift_p" : "full_p";
        net().script(pl).show.timeline = c.timeline;
        // Needed in every case, because a show uses up its ad and the cases of one kind share a
        // placement.
        net().setLoaded(c.kind, pl);
        StateRecorder rec;
        const bool shown = c.kind == Kind::Gift ? net().showGift(pl, rec) : net().showFull(pl, rec);
        EXPECT_TRUE(shown);
        EXPECT_EQ(rec.str(), "");
        EXPECT_TRUE(net().isShowingNow(c.kind, pl));
        Engine::runFor(1.5);
        EXPECT_EQ(rec.str(), c.want);
        EXPECT_FALSE(net().record(c.kind, pl)->isloaded);
        EXPECT_FALSE(net().isShowingNow(c.kind, pl));
    }
}

TEST_F(ScriptedNetworkTest, ShowsThatCannotStartReturnFalseAndReportNothing) {
    scene.start();
    StateRecorder notLoaded;
    EXPECT_FALSE(net().showFull("full_none", notLoaded));

    net().setLoaded(Kind::Gift, "gift_refused");
    net().script("gift_refused").show.accept = false;
    StateRecorder refused;
    EXPECT_FALSE(net().showGift("gift_refused", refused));
    EXPECT_EQ(net().getGiftLoaded("gift_refused"), 1) << "a refused show keeps the ad";

    net().setLoaded(Kind::Full, "full_twice");
    StateRecorder first, second;
    EXPECT_TRUE(net().showFull("full_twice", first));
    // The first show is still running, so the second is turned down without disturbing it: `first`
    // still gets its full sequence.
    EXPECT_FALSE(net().showFull("full_twice", second));
    // The recorders are read only after this run, so a late report from a refused show would be
    // caught as well.
    Engine::runFor(2.0);
    EXPECT_EQ(notLoaded.str(), "");
    EXPECT_EQ(refused.str(), "");
    EXPECT_EQ(second.str(), "");
    EXPECT_EQ(first.str(), "AD_SHOW,AD_CLOSE");
}

// The loaded getter returns a level: 2 for a high-priority ad, 1 for an ordinary one, 0 for none.
// clearCurrFull drops level 1 and leaves level 2 in place.
TEST_F(ScriptedNetworkTest, HighPriorityLoadsAnswerTwoAndSurviveClearCurr) {
    scene.start();
    net().script("full_hi").load.high = true;
    net().loadFull("full_hi", nullptr);
    net().loadFull("full_lo", nullptr);
    Engine::runFor(1.0);
    EXPECT_EQ(net().getFullLoaded("full_hi"), 2);
    EXPECT_EQ(net().getFullLoaded("full_lo"), 1);
    net().clearCurrFull("full_hi");
    net().clearCurrFull("full_lo");
    EXPECT_EQ(net().getFullLoaded("full_hi"), 2);
    EXPECT_EQ(net().getFullLoaded("full_lo"), 0);
}

TEST_F(ScriptedNetworkTest, BannersLoadWhenShownAndShowAtOnceWhenLoaded) {
    scene.start();
    StateRecorder load;
    // Nothing is loaded yet, so the show starts a load and the callback gets the load's outcome.
    // The banner then appears without a second call.
    net().showBanner("bn_start_game", false, 1, 320, load, 0, false);
    EXPECT_EQ(load.str(), "");
    Engine::runFor(1.0);
    EXPECT_EQ(load.str(), "AD_LOAD_OK");
    // The cast is unchecked and relies on Kind::Banner records being AdPlacementBanner. The same
    // record is followed through hide, show and destroy below.
    auto rec = std::static_pointer_cast<davazi::sdk::AdPlacementBanner>(net().record(Kind::Banner, "bn_start_game"));
    EXPECT_TRUE(rec->isRealShow);

    // Hiding keeps the banner loaded, which is why the next show reports AD_SHOW within one frame
    // and not AD_LOAD_OK.
    net().hideBanner();
    EXPECT_FALSE(rec->isShow);
    StateRecorder again;
    net().showBanner("bn_start_game", false, 1, 320, again, 0, false);
    Engine::step();
    EXPECT_EQ(again.str(), "AD_SHOW");

    net().destroyBanner();
    EXPECT_FALSE(rec->isloaded);

    net().script("rect_end_game").load = {.ok = false, .delay = 0.2f};
    StateRecorder rect;
    // Returns false because no ad is ready, yet the callback still hears how the load it started
    // ended, 0.2 seconds later.
    EXPECT_FALSE(net().showRectBanner("rect_end_game", 1, 300, 0, 0, rect));
    Engine::runFor(0.5);
    EXPECT_EQ(rect.str(), "AD_LOAD_FAIL");
}

TEST_F(ScriptedNetworkTest, SettingsAndCallRecord) {
    // Must be set before scene.start(), as AdsAwake reads it then.
    net().startEnabled = false;
    net().name = "max";
    scene.start();
    EXPECT_FALSE(net().isEnable) << "the base's creation step clears the flag; AdsAwake applies startEnabled";
    EXPECT_EQ(net().getname(), "max");
    EXPECT_EQ(net().adsType, 6);
    EXPECT_EQ(net().count("AdsAwake"), 1);
    EXPECT_EQ(net().count("InitAds"), 1) << "the hub starts every registered adapter once";
    net().loadGift("gift_a", nullptr);
    net().showFull("full_b", nullptr);
    EXPECT_EQ(net().count("loadGift", "gift_a"), 1);
    // "full_b" was never loaded, so this show cannot start, but the call is recorded all the same:
    // the record lists what was asked, not what succeeded.
    EXPECT_EQ(net().placementsOf("showFull"), std::vector<std::string>{"full_b"});
}
