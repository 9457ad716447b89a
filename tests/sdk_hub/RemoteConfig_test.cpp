// The remote-configuration fetch and the ads configuration parser: one fetch per
// launch after readiness, the ads documents into the hub's configuration, the
// adapters and the store, the re-application of the configuration, and the one
// error guard that ends a launch's parse at the first malformed value.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/FirebaseSim.h"
#include "host/sim/JavaSim.h"
#include "platform/PlayerPrefs.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/MediaSourceType.h"
#include "sdk_hub/SDKManager.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::AdsHelper;
using davazi::sdk::FIRhelper;
using davazi::sdk::ObjectAdsCf;
using host::Engine;
using host::LogCapture;
using host::sim::Firebase;
using platform::PlayerPrefs;
using Remote = std::map<std::string, std::string>;

// Shared set-up for the tests below: launch() seeds the simulated Firebase and starts the hub
// scene, runParse() steps the engine until the parse has begun, and cf(), reapplied() and
// configEvents show what came of it. A test that launches more than once must itself reset the
// engine, the scene and the counter, since the last two are members that live for the whole test.
class RemoteConfigTest : public EngineTest {
protected:
    // A scene with AdMob (0), MAX (6) and ironSource (3) adapters unless told otherwise;
    // `country` is the stored device country ("" asks the plugin, which answers "").
    void launch(const Remote& remote, const std::string& country = "vn", std::vector<int> networks = {0, 6, 3}) {
        // The country is put in place before the scene starts. The empty case stores nothing, so
        // the hub has to take the simulated device's empty answer.
        if (country.empty()) {
            host::sim::AndroidDefaults android;
            android.countryCode = "";
            host::sim::installAndroid(android);
        } else {
            PlayerPrefs::SetString("mem_countryCode", country);
        }
        // Remote values and the event handler are both set before scene.start(), so the first
        // frame already sees the documents and no early event is missed.
        Firebase::setRemoteValues(remote);
        scene.build({.networks = std::move(networks)});
        FIRhelper::CBGetconfig.subscribe([this] { ++configEvents; });
        scene.start();
    }
    // Runs until the parse began (or the time ran out) and then one frame more.
    bool runParse(double seconds = 5.0) {
        // True means that the parse began, not that it succeeded: a parse ended by a malformed
        // value leaves isFetchConfig at 1 as well. After a failed or missing fetch the flag stays
        // off, the time runs out and the result is false.
        const bool parsed = Engine::runUntil([] { return FIRhelper::isFetchConfig == 1; }, seconds);
        Engine::step();
        return parsed;
    }
    // Counts the calls recorded by adapter 0, so every network list given to launch() has to
    // contain 0.
    int reapplied() { return scene.net(0).count("checkFloorInitRemote"); }
    // A reference to the hub's live configuration, so each read shows what the parser has written
    // so far.
    ObjectAdsCf& cf() { return scene.hub->currConfig; }

    testsupport::AdsHubScene scene;
    int configEvents = 0;
};

TEST_F(RemoteConfigTest, FetchesOnceWithCacheZeroOnlyAfterTheServiceIsReady) {
    Firebase::setDependencyStatus(platform::firebase::DependencyStatus::Available, 2000);
    launch({{"ads_region_android", R"({"default":{"maskAdsStatus":3}})"}});
    // The service reports ready after 2000 ms, so 1.5 s is still before that point and a fetch
    // seen here would have run too early.
    Engine::runFor(1.5);
    EXPECT_EQ(Firebase::fetchCount(), 0);
    EXPECT_EQ(FIRhelper::isFetchConfig, 0);

    ASSERT_TRUE(runParse());
    // One entry holding 0 means one fetch with a cache lifetime of zero seconds, so that values
    // from an earlier fetch are not accepted in place of new ones.
    EXPECT_EQ(Firebase::fetchCacheSeconds(), std::vector<std::int64_t>{0});
    EXPECT_EQ(Firebase::activateCount(), 1);
    EXPECT_TRUE(LogCapture::contains("mysdk: fir Remote data loaded and ready (last fetch time "));
    EXPECT_EQ(cf().maskAdsStatus, 3);

    // A second initialisation in the same launch fetches nothing more.
    FIRhelper::Instance->InitializeFirebase();
    // Three seconds is longer than the 2000 ms readiness delay, so a second fetch that merely
    // waited for the service would still be counted here.
    Engine::runFor(3.0);
    EXPECT_EQ(Firebase::fetchCount(), 1);
    EXPECT_EQ(LogCapture::count("mysdk: parserConfig0"), 1u);
}

TEST_F(RemoteConfigTest, NoFetchWhileTheServiceIsUnavailable) {
    Firebase::setDependencyStatus(platform::firebase::DependencyStatus::UnavilableMissing, 100);
    launch({{"ads_region_android", R"({"default":{"maskAdsStatus":3}})"}});
    // The unavailable status arrives after 100 ms. Running for 3 s makes the zero below a refusal
    // to fetch and not a fetch that is still to come.
    Engine::runFor(3.0);
    EXPECT_EQ(Firebase::fetchCount(), 0);
    EXPECT_EQ(FIRhelper::isFetchConfig, 0);
}

TEST_F(RemoteConfigTest, FailedFetchKeepsTheStoredMirrors) {
    // Both failure reasons must end in the same way, with the stored configuration in force and
    // nothing activated.
    for (auto reason : {platform::firebase::FetchFailureReason::Error, platform::firebase::FetchFailureReason::Throttled}) {
        SCOPED_TRACE(int(reason));
        Engine::reset();
        scene = {};
        configEvents = 0;
        // The store is seeded after the reset and before launch, because the hub loads it while
        // starting. Each stored value differs from its remote counterpart (mask 6 against 1, cir:6
        // against cir:3), so the checks can tell which one is in force.
        PlayerPrefs::SetInt("cf_mask_ads_status", 6);
        PlayerPrefs::SetString("cf_step_full", "cir:6#re:0");
        PlayerPrefs::SetString("mem_list_immirsive", "a;b");
        Firebase::setFetchFails(true, reason);
        launch({{"ads_region_android", R"({"default":{"maskAdsStatus":1,"step_show_full":"cir:3"}})"},
                {"cf_ids_placement", R"({"cf_immersive":{"g":{"list":"x"}}})"}});
        // A failed fetch does not start the parse, so the wait uses up its 3 s and returns false.
        EXPECT_FALSE(runParse(3.0));
        EXPECT_EQ(Firebase::fetchCount(), 1);
        // The fetch is tried once with no repeat in these 3 s, and activation is skipped, as there
        // is nothing new to activate.
        EXPECT_EQ(Firebase::activateCount(), 0);
        EXPECT_EQ(cf().maskAdsStatus, 6);
        EXPECT_EQ(cf().fullStepShowCircle, std::vector<std::int32_t>{6});
        EXPECT_EQ(PlayerPrefs::GetInt("cf_mask_ads_status", 0), 6);
        EXPECT_EQ(PlayerPrefs::GetString("cf_step_full", ""), "cir:6#re:0");
        EXPECT_EQ(PlayerPrefs::GetString("mem_list_immirsive", ""), "a;b");
        EXPECT_EQ(reapplied(), 0);
        EXPECT_EQ(configEvents, 0);
        EXPECT_FALSE(LogCapture::contains("mysdk: parserConfig0"));
    }
}

TEST_F(RemoteConfigTest, RegionDocumentIsAppliedInDocumentOrderAndMirroredIntoTheStore) {
    // The stored country is vn. "default" applies first, then "vn,th" matches because vn is one of
    // its comma-separated codes, and "us" is passed over. Settings merge one by one, so a value
    // named only in "default" survives the country entry.
    launch({{"ads_region_android", R"({
        "default": {"maskAdsStatus": 15, "fullDeltatime": 30, "fullTimeStart": 0, "giftDeltatime": 5,
                    "step_show_full": "cir:3#re:0", "fullTotalOfday": 100,
                    "is_log_admob_va2af": 0, "is_log_admob_va2af_me": 0, "ad_va_divide": 1000000},
        "vn,th":   {"maskAdsStatus": "7", "fullDeltatime": 45, "fullTimeStart": 90,
                    "step_show_full": "cir:6,3#re:0,3", "interval_showfull": "1,10,3",
                    "cf_open_newlogic": 0, "cf_lv_ktro": 4, "cf_logic_iron": 1,
                    "special_con": {"type": 1, "data": [{"start": 100000, "end": 200000, "delta": 60000, "gift": "cir:0"}]},
                    "is_log_admob_va2af": 1},
        "us":      {"maskAdsStatus": 1, "fullTotalOfday": 1}
    })"}});
    ASSERT_TRUE(runParse());

    EXPECT_TRUE(LogCapture::contains("mysdk: parserConfig ads country=default"));
    EXPECT_TRUE(LogCapture::contains("mysdk: parserConfig ads country=vn,th"));
    EXPECT_FALSE(LogCapture::contains("mysdk: parserConfig ads country=us"));
    EXPECT_EQ(cf().countrycode, "vn");
    // "default" set 15 and "vn,th" replaced it with "7", which also shows that an integer setting
    // may be written as text.
    EXPECT_EQ(cf().maskAdsStatus, 7);
    // Times arrive in seconds and are held in milliseconds: 45 becomes 45000 and 90 becomes 90000.
    // The gift time of 5 seconds comes from "default", since the country entry does not name it.
    EXPECT_EQ(cf().fullDeltatime, 45000);
    EXPECT_EQ(cf().fullTimeStart, 90000);
    EXPECT_EQ(cf().giftDeltatime, 5000);
    EXPECT_EQ(cf().fullTotalOfday, 100);
    // The text "cir:6,3#re:0,3" is split at the # sign: the cir part gives {6, 3} and the re part
    // gives {0, 3}.
    EXPECT_EQ(cf().fullStepShowCircle, (std::vector<std::int32_t>{6, 3}));
    EXPECT_EQ(cf().fullStepShowRe, (std::vector<std::int32_t>{0, 3}));
    ASSERT_EQ(cf().fullListIntervalShow.size(), 1u);
    EXPECT_EQ(cf().specialType, 1);
    ASSERT_EQ(cf().listSpecialShow.size(), 1u);
    EXPECT_EQ(scene.hub->isNewlogFirtOpen, 0);
    // The install source is not class 6: the switch is stored and set as 0.
    EXPECT_EQ(scene.hub->statusLogicIron, 0);
    // The remote value was 1. The fallback of -1 would show if the key had not been written, so 0
    // proves that the changed value was stored.
    EXPECT_EQ(PlayerPrefs::GetInt("mem_cf_login_iron", -1), 0);
    // The revenue settings are read from "default" only.
    EXPECT_EQ(FIRhelper::isLogAdmobRevenueAppsFlyer, 0);
    EXPECT_EQ(FIRhelper::isLogAdmobRevenueAppsFlyerinMe, 0);
    EXPECT_EQ(FIRhelper::AdmobRevenewDivide, 1000000);

    // The configuration was re-applied and saved.
    EXPECT_EQ(reapplied(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("cf_mask_ads_status", 0), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("cf_fullDeltatime", 0), 45000);
    // The two stored times use different units: cf_fullDeltatime holds milliseconds (45000), while
    // cf_fullTimeStart holds seconds (90) although the field in memory is 90000. Loading has to
    // follow the same split.
    EXPECT_EQ(PlayerPrefs::GetInt("cf_fullTimeStart", 0), 90);
    // Step lists and intervals are stored as their original text, and the lists are built again
    // from that text on load.
    EXPECT_EQ(PlayerPrefs::GetString("cf_step_full", ""), "cir:6,3#re:0,3");
    EXPECT_EQ(PlayerPrefs::GetString("cf_fullNumover", ""), "1,10,3");
    EXPECT_EQ(PlayerPrefs::GetInt("cf_open_newlogic", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("cf_lv_ktro", -1), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("is_log_admob_va2af", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("ad_va_divide", -1), 1000000);

    // The next launch reads the same configuration back.
    ObjectAdsCf next("default");
    next.loadFromPlayerPrefs();
    // This object shares nothing with the hub's configuration, so 7 and 45000 must have come
    // through the store.
    EXPECT_EQ(next.maskAdsStatus, 7);
    EXPECT_EQ(next.fullDeltatime, 45000);
    EXPECT_EQ(next.fullStepShowCircle, (std::vector<std::int32_t>{6, 3}));
    EXPECT_EQ(next.listSpecialShow.size(), 1u);

    EXPECT_EQ(configEvents, 1);
    EXPECT_TRUE(LogCapture::contains("mysdk: parserConfig1"));
    EXPECT_FALSE(LogCapture::contains("mysdk: ex="));
}

// A remote launch-ad wait or rewarded gap above what the game can play is cut
// to its bound with a line naming the key, and the cut value is what the next
// launch reads back; values up to the bound pass unchanged and unlogged.
TEST_F(RemoteConfigTest, RemoteWaitsThatWouldHoldThePlayerUpAreCutWithALogLine) {
    struct Case {
        const char* member;
        std::int64_t remote;
        const char* storeKey;
        // A pointer to the member lets one loop check different settings, both in the hub's
        // configuration and in a freshly loaded one.
        std::int32_t ObjectAdsCf::*field;
        // Given in the unit of the field: seconds for the launch-ad wait but milliseconds for the
        // gift gap, so a bound of 1800 seconds appears as 1800000.
        std::int32_t inForce;
        const char* line;  // nullptr: nothing logged
    };
    // Each setting is tried at its bound, one above it and at the largest 32-bit integer. For the
    // gift gap the last case matters twice, because 2147483647 seconds times 1000 does not fit the
    // 32-bit field; cut to 1800 first, the result is 1800000.
    const std::vector<Case> cases = {
        {"cf_open_ad_wait_first", 300, "cf_open_ad_wait_first", &ObjectAdsCf::OpenAdTimeWaitShowFirst, 300, nullptr},
        {"cf_open_ad_wait_first", 301, "cf_open_ad_wait_first", &ObjectAdsCf::OpenAdTimeWaitShowFirst, 300,
         "mysdk: cf_open_ad_wait_first=301 is more than 300 seconds; 300 is used"},
        {"cf_open_ad_wait_first", 2147483647, "cf_open_ad_wait_first", &ObjectAdsCf::OpenAdTimeWaitShowFirst, 300,
         "mysdk: cf_open_ad_wait_first=2147483647 is more than 300 seconds; 300 is used"},
        {"giftDeltatime", 1800, "cf_giftDeltatime", &ObjectAdsCf::giftDeltatime, 1800000, nullptr},
        {"giftDeltatime", 1801, "cf_giftDeltatime", &ObjectAdsCf::giftDeltatime, 1800000,
         "mysdk: giftDeltatime=1801 is more than 1800 seconds; 1800 is used"},
        {"giftDeltatime", 2147483647, "cf_giftDeltatime", &ObjectAdsCf::giftDeltatime, 1800000,
         "mysdk: giftDeltatime=2147483647 is more than 1800 seconds; 1800 is used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + "=" + std::to_string(c.remote));
        Engine::reset();
        scene = {};
        configEvents = 0;
        // The member name is a variable here, so the document is built as JSON and dumped to text.
        // The nested pairs become an object of the form {"default": {"maskAdsStatus": 15, member:
        // value}}.
        nlohmann::json doc = {{"default", {{"maskAdsStatus", 15}, {c.member, c.remote}}}};
        launch({{"ads_region_android", doc.dump()}});
        ASSERT_TRUE(runParse());
        EXPECT_EQ(cf().*c.field, c.inForce);
        if (c.line) {
            EXPECT_EQ(LogCapture::count(c.line), 1u);
        } else {
            EXPECT_FALSE(LogCapture::contains("is more than"));
        }
        EXPECT_FALSE(LogCapture::contains("mysdk: ex="));
        // The store receives the value after the cut, in the unit of the field, so the gift gap is
        // stored as 1800000 and not as the remote number.
        EXPECT_EQ(PlayerPrefs::GetInt(c.storeKey, 0), c.inForce);
        ObjectAdsCf next("default");
        next.loadFromPlayerPrefs();
        EXPECT_EQ(next.*c.field, c.inForce);
    }
}

TEST_F(RemoteConfigTest, DefaultPlacedAfterTheCountryEntryWins) {
    // "default" comes last in the text, so its 1 replaces the 7, while fullTotalOfday stays 9
    // because "default" does not name it. A plain nlohmann::json object sorts its keys, which
    // would put "default" first and leave 7, so the parser has to keep the order of the text.
    launch({{"ads_region_android", R"({"vn,th":{"maskAdsStatus":7,"fullTotalOfday":9},"default":{"maskAdsStatus":1}})"}});
    ASSERT_TRUE(runParse());
    EXPECT_EQ(cf().maskAdsStatus, 1);
    EXPECT_EQ(cf().fullTotalOfday, 9);
}

TEST_F(RemoteConfigTest, InstallSourceClassSixKeepsTheRemoteIronSwitch) {
    // The install source is stored before launch so that the hub already knows it when the parse
    // runs. With this source the remote 1 is kept; in the region test above, without it, the same
    // 1 became 0.
    PlayerPrefs::SetInt("mem_mediatype", std::int32_t(davazi::sdk::MediaSourceType::ironsource_int));
    launch({{"ads_region_android", R"({"default":{"cf_logic_iron":1}})"}});
    ASSERT_TRUE(runParse());
    EXPECT_EQ(scene.hub->statusLogicIron, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("mem_cf_login_iron", -1), 1);
}

TEST_F(RemoteConfigTest, NonPositiveRevenueDivisorDoesNotReplaceTheDivisorInForce) {
    launch({{"ads_region_android", R"({"default":{"ad_va_divide":0}})"}});
    ASSERT_TRUE(runParse());
    // The value 0 is passed over without counting as an error: the divisor stays at 1000000000 and
    // the parse runs to its end, as the next check shows.
    EXPECT_EQ(FIRhelper::AdmobRevenewDivide, 1000000000);
    EXPECT_TRUE(LogCapture::contains("mysdk: parserConfig1"));
}

TEST_F(RemoteConfigTest, EmptyCountryCodeAppliesOnlyDefaultRegionButEverySecondaryEntry) {
    // An empty country is treated differently by each kind of document. The region document then
    // takes "default" alone, while the second-interstitial and floor documents take each entry in
    // turn, whatever country it names.
    launch({{"ads_region_android", R"({"default":{"fullTotalOfday":50},"us":{"fullTotalOfday":1}})"},
            {"ads_region2_android", R"({"us":{"full2LevelStartn":3,"full2Deltatime":20,"full2TypeShow":1},
                                        "th":{"full2LevelStartn":4,"full2Numover":5,"step_show_full2":"6,0"}})"},
            {"mytarget_ad_placement", R"({"us":{"cf_banner":"b1","cf_full":"f1"},"th":{"cf_banner":"b2","cf_gift":null}})"},
            {"yandex_ad_placement", R"({"kr":{"cf_full":"y1","cf_gift":"g1"}})"}},
           "");
    ASSERT_TRUE(runParse());
    ASSERT_EQ(scene.gameHelper->countryCode, "");
    EXPECT_EQ(cf().fullTotalOfday, 50);
    // "us" sets 3 and then "th" sets 4. With sorted keys "th" would come first and 3 would remain,
    // so 4 also depends on the order of the text.
    EXPECT_EQ(cf().full2LevelStart, 4);
    // Named by "us" alone, so the later "th" entry leaves it standing; 20 seconds is held as
    // 20000.
    EXPECT_EQ(cf().full2Deltatime, 20000);
    EXPECT_EQ(cf().full2TypeShow, 1);
    EXPECT_EQ(cf().full2Numover, 5);
    EXPECT_EQ(cf().stepShowFull2, "6,0");
    EXPECT_EQ(cf().full2StepShowCircle, (std::vector<std::int32_t>{6, 0}));
    // The floors merge in the same way: b2 replaces b1, f1 stays because "th" has no cf_full, and
    // the null gift floor becomes an empty text without raising an error.
    EXPECT_EQ(cf().mytargetStepFloorECPMBanner, "b2");
    EXPECT_EQ(cf().mytargetStepFloorECPMFull, "f1");
    EXPECT_EQ(cf().mytargetStepFloorECPMGift, "");
    EXPECT_EQ(cf().yandexStepFloorECPMFull, "y1");
    EXPECT_TRUE(LogCapture::contains("mysdk: parserfull2 country=th"));
    EXPECT_TRUE(LogCapture::contains("mysdk: parserConfig mytarget ecpm floor country=us"));
    EXPECT_TRUE(LogCapture::contains("mysdk: parserConfig yandex ecpm floor country=kr"));
    EXPECT_EQ(PlayerPrefs::GetString("yandex_gift_floor_ecpm", ""), "g1");
}

TEST_F(RemoteConfigTest, DefaultIdsGoToTheAdaptersByNameSubstring) {
    // The names admob, applovin and iron select adapters 0, 6 and 3. The number under "topon" and
    // the unknown member "other" do no harm here, though a wrong type in a known setting would end
    // the parse.
    launch({{"admob_defaultid_android", R"({
        "admob":    {"cf_banner_id": "ca-bn-admob", "cf_open_id": "ca-open-admob",
                     "cf_full_img_id": "ca-img-admob", "cf_gift_id": "ca-gift-admob"},
        "applovin": {"cf_full_img_id": "max-full", "cf_open": "max-open"},
        "iron":     {"cf_banner": "iron-bn", "cf_open": "iron-open", "other": 5},
        "topon":    7
    })"}});
    // Taken before the parse, because the image id in the admob entry must not reach this
    // adapter's fullId. It goes to the store under its own key, while the same member in the
    // applovin entry does set the adapter's fullId.
    const std::string admobFull = scene.net(0).fullId;
    ASSERT_TRUE(runParse());
    EXPECT_EQ(scene.net(0).bannerId, "ca-bn-admob");
    EXPECT_EQ(scene.net(0).giftId, "ca-gift-admob");
    EXPECT_EQ(scene.net(0).fullId, admobFull);
    EXPECT_EQ(PlayerPrefs::GetString("mem_df_full_img_id", ""), "ca-img-admob");
    EXPECT_EQ(PlayerPrefs::GetString("mem_df0_open_id", ""), "ca-open-admob");
    EXPECT_EQ(scene.net(6).fullId, "max-full");
    EXPECT_EQ(PlayerPrefs::GetString("mem_df6_open_id", ""), "max-open");
    EXPECT_EQ(scene.net(3).bannerId, "iron-bn");
    EXPECT_EQ(PlayerPrefs::GetString("mem_df3_open_id", ""), "iron-open");
    EXPECT_EQ(PlayerPrefs::GetString(davazi::sdk::AdsBase::keyMemBannerId(0), ""), "ca-bn-admob");
    // The ids document alone does not re-apply the configuration.
    EXPECT_EQ(reapplied(), 0);
    // The event marks a parse that reached its end. It does not depend on the re-application,
    // which did not happen here.
    EXPECT_EQ(configEvents, 1);
}

TEST_F(RemoteConfigTest, PlacementDocumentBuildsLinesPerKind) {
    // Each group becomes "name,priority,list" and the groups of a kind are joined with #. A
    // missing priority is written as -1, and a priority given as text, such as "2", is read as a
    // number.
    launch({{"cf_ids_placement", R"({
        "cf_full": {"full_a": {"idx_high_priority": 0, "list": "x;y"}, "full_b": {"list": "z"}},
        "cf_gift": {},
        "cf_banner": {"bn_a": {"idx_high_priority": "2", "list": null}},
        "cf_full_img": {"full_low": {"list": "l1"}},
        "cf_immersive": {"g1": {"list": "i1;i2"}, "g2": {"list": "i3#i4"}}
    })"}});
    ASSERT_TRUE(runParse());
    EXPECT_EQ(cf().adCfPlacementFull, "full_a,0,x;y#full_b,-1,z");
    EXPECT_EQ(cf().adCfPlacementGift, "");
    // A null list leaves nothing after the second comma. A list that is absent altogether is an
    // error instead, as the malformed-value cases show.
    EXPECT_EQ(cf().adCfPlacementBanner, "bn_a,2,");
    EXPECT_EQ(PlayerPrefs::GetString("mem_ad_placement_low", ""), "full_low,-1,l1");
    // Immersive groups are not joined into lines. Just the list is stored, and the later group
    // replaces the earlier one, so "i1;i2" is gone.
    EXPECT_EQ(PlayerPrefs::GetString("mem_list_immirsive", ""), "i3#i4");
    EXPECT_EQ(PlayerPrefs::GetString("cf_placement_full", ""), "full_a,0,x;y#full_b,-1,z");
    EXPECT_EQ(reapplied(), 1);
}

// Which documents count as holding an applying entry.
TEST_F(RemoteConfigTest, ConfigurationIsReappliedOnlyWhenADocumentHeldAnApplyingEntry) {
    struct Case {
        const char* name;
        Remote remote;
        int reapplied;
    };
    // What counts is that an entry applies, not that it sets anything: an empty "default" or "vn"
    // object and an unknown placement kind each give 1. Empty documents and entries for other
    // countries give 0.
    const std::vector<Case> cases = {
        {"nothing", {}, 0},
        {"empty values", {{"ads_region_android", ""}, {"cf_ids_placement", ""}}, 0},
        {"only other countries", {{"ads_region_android", R"({"us":{"maskAdsStatus":1}})"}}, 0},
        {"empty region entry", {{"ads_region_android", R"({"default":{}})"}}, 1},
        {"second interstitial entry", {{"ads_region2_android", R"({"vn":{}})"}}, 1},
        {"unknown placement kind", {{"cf_ids_placement", R"({"cf_other":{}})"}}, 1},
        {"floor entry", {{"yandex_ad_placement", R"({"default":{}})"}}, 1},
        {"other-country floor entry", {{"mytarget_ad_placement", R"({"us":{"cf_full":"1"}})"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // reapplied() reads a counter kept by the scene's adapter, so each case needs a new scene
        // or calls from the case before would be added in.
        Engine::reset();
        scene = {};
        configEvents = 0;
        launch(c.remote);
        ASSERT_TRUE(runParse());
        EXPECT_EQ(reapplied(), c.reapplied);
        // The event is raised once in each case, even when no document was present at all.
        EXPECT_EQ(configEvents, 1);
        EXPECT_TRUE(LogCapture::contains("mysdk: parserConfig1"));
    }
}

// The first malformed value ends the parse: what came before stays, nothing after runs.
TEST_F(RemoteConfigTest, FirstMalformedValueEndsTheParse) {
    struct Case {
        const char* name;
        Remote remote;
        // The adapters present in the scene; one case leaves out ironSource so that an id meant
        // for it has nowhere to go.
        std::vector<int> networks;
        int maskAfter;          // what the region document applied before the error
        bool giftStepApplied;   // the setting after the error in the same entry
        bool floorsApplied;     // a later document
    };
    // A document that is valid for vn and comes after the faulty one. If its banner floor turns
    // up, the parse went on past the error.
    const std::string later = R"({"default":{"cf_banner":"later"}})";
    // The place of the fault decides what survives. In the first case mask 7 stands before the bad
    // step_show_full and is kept, while the gift step after it is lost; in the second the gift
    // step comes first and is kept. A mask of 15 is the starting value, so nothing from a region
    // document was applied. In the last case "ok" is set before the bad cf_full.
    const std::vector<Case> cases = {
        {"text setting holding a number",
         {{"ads_region_android", R"({"default":{"maskAdsStatus":"7","step_show_full":5,"step_show_gift":"cir:6"}})"},
          {"mytarget_ad_placement", later}},
         {0, 6, 3}, 7, false, false},
        {"special condition that is a string",
         {{"ads_region_android",
           R"({"default":{"maskAdsStatus":2,"step_show_gift":"cir:6","special_con":"x","cf_open_ad_typen":1}})"},
          {"mytarget_ad_placement", later}},
         {0, 6, 3}, 2, true, false},
        {"int setting that is not a number",
         {{"ads_region_android", R"({"default":{"maskAdsStatus":3,"fullTotalOfday":true,"step_show_gift":"cir:6"}})"},
          {"mytarget_ad_placement", later}},
         {0, 6, 3}, 3, false, false},
        {"document that is not JSON",
         {{"ads_region_android", "{\"default\":"}, {"mytarget_ad_placement", later}}, {0, 6, 3}, 15, false, false},
        {"document that is not an object",
         {{"ads_region_android", "[1,2]"}, {"mytarget_ad_placement", later}}, {0, 6, 3}, 15, false, false},
        {"id of a missing adapter",
         {{"ads_region_android", R"({"default":{"maskAdsStatus":5,"step_show_gift":"cir:6"}})"},
          {"admob_defaultid_android", R"({"iron":{"cf_banner":"x1234"}})"},
          {"mytarget_ad_placement", later}},
         {0, 6}, 5, true, false},
        {"group without list",
         {{"ads_region_android", R"({"default":{"maskAdsStatus":4}})"},
          {"cf_ids_placement", R"({"cf_full":{"g":{"idx_high_priority":1}}})"},
          {"mytarget_ad_placement", later}},
         {0, 6, 3}, 4, false, false},
        {"entry that is not an object",
         {{"ads_region_android", R"({"default":{"maskAdsStatus":4}})"}, {"mytarget_ad_placement", R"({"default":"x"})"}},
         {0, 6, 3}, 4, false, false},
        {"floor that is not a text",
         {{"mytarget_ad_placement", R"({"default":{"cf_banner":"ok","cf_full":{}}})"}}, {0, 6, 3}, 15, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::reset();
        scene = {};
        configEvents = 0;
        launch(c.remote, "vn", c.networks);
        ASSERT_TRUE(runParse());
        // One error line for the whole launch, since the guard ends the parse instead of skipping
        // a value and going on.
        EXPECT_EQ(LogCapture::count("mysdk: ex="), 1u);
        EXPECT_FALSE(LogCapture::contains("mysdk: parserConfig1"));
        EXPECT_EQ(configEvents, 0);
        EXPECT_EQ(reapplied(), 0);
        // The flag stays at 1 after an error, which is why runParse() can return true for these
        // cases.
        EXPECT_EQ(FIRhelper::isFetchConfig, 1);
        EXPECT_EQ(cf().maskAdsStatus, c.maskAfter);
        EXPECT_EQ(cf().giftStepShowCircle == std::vector<std::int32_t>{6}, c.giftStepApplied);
        EXPECT_EQ(!cf().mytargetStepFloorECPMBanner.empty(), c.floorsApplied);
        // Values applied in memory reach the store only with the next save of the configuration.
        EXPECT_EQ(PlayerPrefs::GetInt("cf_mask_ads_status", 15), 15);
    }
}

TEST_F(RemoteConfigTest, NullTextsStoreNone) {
    // Stored so that the second step list starts as {3}; without it the test could not tell a list
    // that was kept from one that was emptied.
    PlayerPrefs::SetString("cf_step_full2", "3");
    launch({{"ads_region_android", R"({"default":{"step_show_full":null,"special_con":null,"fullExcluseRun":null}})"},
            {"ads_region2_android", R"({"default":{"step_show_full2":null}})"}});
    ASSERT_TRUE(runParse());
    EXPECT_EQ(cf().stepShowFull, "");
    EXPECT_EQ(cf().stepShowFull2, "");
    // The lists in force stay: an absent text changes nothing.
    EXPECT_EQ(cf().full2StepShowCircle, std::vector<std::int32_t>{3});
    // Nothing was stored for this setting, so {3} is the list that the configuration starts with.
    EXPECT_EQ(cf().fullStepShowCircle, std::vector<std::int32_t>{3});
    EXPECT_TRUE(LogCapture::contains("mysdk: parserConfig1"));
}

// The shipped example configuration parses whole and applies.
TEST_F(RemoteConfigTest, ShippedExampleConfigurationParsesWithoutError) {
    std::ifstream in(std::string(TANDREL_SOURCE_DIR) + "/assets/remote_config/default.json");
    // Stops the test before the parse when the asset cannot be opened, since nlohmann::json throws
    // on empty input.
    ASSERT_TRUE(in.good());
    const auto file = nlohmann::json::parse(in);
    ASSERT_TRUE(file.is_object());
    Remote remote;
    // Remote values are plain text. A string is taken as it is, because dump() would add quotes
    // and escapes and turn a document into a JSON string; anything else is dumped to text. Objects
    // dumped this way have sorted keys, so their entries may not follow the order in the asset.
    for (const auto& [key, value] : file.items()) remote[key] = value.is_string() ? value.get<std::string>() : value.dump();
    launch(remote);
    ASSERT_TRUE(runParse());
    EXPECT_FALSE(LogCapture::contains("mysdk: ex="));
    EXPECT_TRUE(LogCapture::contains("mysdk: parserConfig1"));
    EXPECT_EQ(reapplied(), 1);
    EXPECT_EQ(cf().fullDeltatime, 45000);
    EXPECT_FALSE(cf().adCfPlacementFull.empty());
}

}  // namespace
