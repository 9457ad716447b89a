// The adapters of networks this build does not carry: every load fails inside
// the call, shows are refused, nothing is loaded, the adapter stays disabled.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ads/adapters/AdsAdmob.h"
#include "ads/adapters/AdsIron.h"
#include "ads/adapters/AdsMyTarget.h"
#include "ads/adapters/AdsMyYandex.h"
#include "ads/adapters/AdsToponMe.h"
#include "ads/orchestration/AdsHelper.h"
#include "host/LogCapture.h"
#include "support/Fixture.h"
#include "tests/ads/adapters/MaxScene.h"

using namespace davazi::sdk;
using testsupport::StateRecorder;

namespace {

class AbsentNetworksTest : public EngineTest {};

// One adapter under test: the name it must report and a factory that adds it to an object.
struct Member {
    const char* name;
    std::function<AdsBase*(platform::GameObject&)> make;
};

// The single engine step after adding the component lets its start-up run before the test calls
// it.
AdsBase* fresh(const Member& m) {
    auto* o = platform::GameObject::Create(m.name);
    AdsBase* a = m.make(*o);
    host::Engine::step();
    return a;
}

// The names serve both as object names and as the expected result of getname, so they must match
// the adapters exactly.
const Member kMembers[] = {
    {"iron", [](platform::GameObject& o) -> AdsBase* { return o.AddComponent<AdsIron>(); }},
    {"mytarget", [](platform::GameObject& o) -> AdsBase* { return o.AddComponent<AdsMyTarget>(); }},
    {"myYandex", [](platform::GameObject& o) -> AdsBase* { return o.AddComponent<AdsMyYandex>(); }},
    {"topon", [](platform::GameObject& o) -> AdsBase* { return o.AddComponent<AdsToponMe>(); }},
    {"adsmob", [](platform::GameObject& o) -> AdsBase* { return o.AddComponent<AdsAdmob>(); }},
};

TEST_F(AbsentNetworksTest, EveryMemberFailsLoadsInsideTheCallAndRefusesShows) {
    for (const Member& m : kMembers) {
        // A reset per member keeps objects and pending work of one adapter from reaching the next.
        host::Engine::reset();
        AdsBase* a = fresh(m);
        SCOPED_TRACE(m.name);
        EXPECT_EQ(a->getname(), m.name);
        EXPECT_FALSE(a->isEnable);
        StateRecorder bn, full, gift, showBn, showFull, showGift;
        a->loadBanner("bn_default", false, bn);
        a->loadFull("full_default", full);
        a->loadGift("gift_default", gift);
        // No engine step lies between the loads and these checks, so an answer postponed to a
        // later frame would fail here.
        EXPECT_EQ(bn.str(), "AD_LOAD_FAIL");
        EXPECT_EQ(full.str(), "AD_LOAD_FAIL");
        EXPECT_EQ(gift.str(), "AD_LOAD_FAIL");
        // A refused banner show also answers its callback with a load failure, while the full and
        // gift shows return false and leave theirs uncalled, as the checks at the end confirm.
        EXPECT_FALSE(a->showBanner("bn_default", false, 1, 0, showBn, 0, false));
        EXPECT_EQ(showBn.str(), "AD_LOAD_FAIL");
        EXPECT_FALSE(a->showFull("full_default", showFull));
        EXPECT_FALSE(a->showGift("gift_default", showGift));
        // Null callbacks are fine; nothing is loaded; a fresh try has nothing to answer.
        a->loadGift("gift_default", nullptr);
        // The earlier loads were already answered, so no callback is waiting and these calls must
        // not produce a second failure.
        a->tryLoadFull("full_default");
        a->tryloadGift("gift_default");
        a->tryLoadBanner("bn_default");
        EXPECT_EQ(a->getFullLoaded("x"), 0);
        EXPECT_EQ(a->getGiftLoaded("x"), 0);
        EXPECT_EQ(a->getOpenAdLoaded("x"), 0);
        EXPECT_EQ(a->getNativeFullLoaded("x"), 0);
        // A second of engine time would bring out a late or repeated callback: the full recorder
        // must still hold exactly one state.
        host::Engine::runFor(1.0);
        EXPECT_EQ(full.states().size(), 1u);
        EXPECT_TRUE(showFull.states().empty());
        EXPECT_TRUE(showGift.states().empty());
    }
}

TEST_F(AbsentNetworksTest, APendingLoadOnARecordIsTakenOffAndFailed) {
    // The record is placed in the map by hand with a waiting callback, a state that loadFull on
    // this adapter doesn't leave behind because it fails at once.
    auto* a = platform::GameObject::Create("mt")->AddComponent<AdsMyTarget>();
    host::Engine::step();
    auto rec = std::make_shared<AdPlacementFull>();
    rec->placement = "full_default";
    StateRecorder cb;
    rec->cbLoad = cb;
    a->dicPLFull["full_default"] = rec;
    a->tryLoadFull("full_other");  // resolves to the default record
    EXPECT_EQ(cb.str(), "AD_LOAD_FAIL");
    // The callback is taken off the record when it is answered, so the second try below finds
    // nothing to call and the count stays at 1.
    EXPECT_FALSE(rec->cbLoad);
    a->tryLoadFull("full_default");
    EXPECT_EQ(cb.states().size(), 1u);
}

TEST_F(AbsentNetworksTest, RegisteredMembersStayOutOfTheHubsListsAndTopOnHasNoSplash) {
    testsupport::MaxScene s;
    s.buildInitialised();
    // The members must really be registered, otherwise their absence from the lists below would
    // prove nothing.
    EXPECT_TRUE(s.hub->adsIron.get() && s.hub->adsToponMe.get() && s.hub->adsMyTarget.get());
    for (const auto* list : {&s.hub->listStepShowBNCircle, &s.hub->listStepShowBNRe, &s.hub->listStepShowGiftCircle,
                             &s.hub->listStepShowGiftRe})
        for (const auto& ref : *list) {
            // Stops the test before the next lines dereference an empty reference.
            ASSERT_TRUE(ref.get());
            EXPECT_NE(ref->adsType, 3);
            EXPECT_NE(ref->adsType, 12);
        }
    // Having the adapter registered isn't enough for an opening ad: the hub still reports that
    // none was shown.
    EXPECT_FALSE(s.hub->showOpenAds());
    auto* topon = dynamic_cast<AdsToponMe*>(s.hub->adsToponMe.get());
    ASSERT_TRUE(topon);
    // Just the lengths of the ids are checked, not their contents.
    EXPECT_EQ(topon->appkey.size(), 32u);
    EXPECT_EQ(topon->splashAdId.size(), 14u);
}

TEST_F(AbsentNetworksTest, FloorListBuildersMakeTheDefaultPlacementOrBlankAShortList) {
    testsupport::MaxScene s;
    s.buildInitialised();
    auto* mt = dynamic_cast<AdsMyTarget*>(s.hub->adsMyTarget.get());
    ASSERT_TRUE(mt);
    // Two characters are too short for a floor list: initFull blanks the setting and creates no
    // placement.
    s.hub->currConfig.mytargetStepFloorECPMFull = "ab";
    mt->initFull();
    EXPECT_EQ(s.hub->currConfig.mytargetStepFloorECPMFull, "");
    EXPECT_TRUE(mt->dicPLFull.empty());
    // Of the three parts separated by semicolons two end up in the default placement; the
    // one-character "x" is not taken as an id.
    s.hub->currConfig.mytargetStepFloorECPMGift = "mt-gift-1;mt-gift-2;x";
    mt->initGift();
    ASSERT_EQ(mt->dicPLGift.count("gift_default"), 1u);
    EXPECT_EQ(mt->dicPLGift["gift_default"]->adECPM.list.size(), 2u);
    StateRecorder cb;
    mt->loadGift("gift_default", cb);  // placements change no answer
    EXPECT_EQ(cb.str(), "AD_LOAD_FAIL");
}

TEST_F(AbsentNetworksTest, PublishedAdmobBuildsItsPlacementsFromTheLinesAndItsBuiltInIds) {
    testsupport::MaxScene s;
    s.buildInitialised();
    auto* o = platform::GameObject::Create("adsmob");
    auto* a = o->AddComponent<AdsAdmob>();
    // The hub is linked before the step and before InitAds, which works from the hub's current
    // configuration.
    a->advhelper = s.hub->handle<AdsHelper>();
    host::Engine::step();
    // The '#' separates two lines. The first names two placements and gives two ids, so "full_end"
    // gets a list of 2; the second, "bad", lacks the comma-separated fields.
    s.hub->currConfig.adCfPlacementFull = "full_end;full_x,0,ca-app-pub-1/1;ca-app-pub-1/2#bad";
    a->InitAds();
    ASSERT_EQ(a->dicPLFull.count("full_end"), 1u);
    EXPECT_EQ(a->dicPLFull["full_end"]->adECPM.list.size(), 2u);
    ASSERT_EQ(a->dicPLFull.count("full_default"), 1u);
    // No line configured "full_default", so its list begins with the built-in id.
    EXPECT_EQ(a->dicPLFull["full_default"]->adECPM.list.front()->adsId, a->builtinFullId);
    // The built-in ids follow what the configured lines gave the default records.
    EXPECT_TRUE(a->dicPLGift["gift_default"]->adECPM.isContain(a->builtinGiftId));
    EXPECT_TRUE(a->dicPLBanner["bn_default"]->adECPM.isContain(a->builtinBannerId));
    EXPECT_TRUE(a->dicPLCl.empty());  // the collapsible kind has no built-in id
    EXPECT_TRUE(host::LogCapture::contains("ads admob init stepFloorECPMFull=full_end;full_x"));
    StateRecorder cl, rect;
    // Even with placements built, the collapsible and rectangle kinds fail inside the call.
    EXPECT_FALSE(a->showCollapseBanner("cl_default", "bn_default", 1, 0, 0, cl));
    a->loadRectBanner("rect_default", rect);
    EXPECT_EQ(cl.str(), "AD_LOAD_FAIL");
    EXPECT_EQ(rect.str(), "AD_LOAD_FAIL");
}

}  // namespace
