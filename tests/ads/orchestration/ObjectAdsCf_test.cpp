/*
 * Checks an ad settings object from three sides: loading and saving it through PlayerPrefs,
 * parsing its compact step, interval and level strings and its JSON conditions, and copying it to
 * another object. Two tables pair store keys with member pointers, so the load, save and
 * round-trip tests can loop over the same list. Parsers fill lists while the text they came from
 * sits in separate fields, and several tests depend on which of the two a save writes. Where a log
 * line is counted or must be absent, the capture is cleared just before the call. Cases that share
 * the store or the hub switch put them back before the next one runs.
 */
#include "ads/orchestration/ObjectAdsCf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ads/orchestration/AdIdsConfig.h"
#include "host/LogCapture.h"
#include "platform/PlayerPrefs.h"
#include "support/Fixture.h"

using davazi::sdk::AdIdsConfig;
using davazi::sdk::AdsCfText;
using davazi::sdk::IntervalLevelShowfull;
using davazi::sdk::ObjectAdsCf;
using davazi::sdk::SpecialConditionShow;
using davazi::sdk::StepLevelShowfull;
using platform::PlayerPrefs;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Ints = std::vector<std::int32_t>;

namespace {

// Both limits serve as stored inputs and as the expected results of saturating conversions.
constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();

// Ties a store key to a 32-bit member through a member pointer, so a loop can read or write the
// setting with cf.*k.field. loadDefault is what a load yields when the key is absent; the
// constructor may leave another value in the same field.
struct IntKey {
    const char* key;
    std::int32_t ObjectAdsCf::*field;
    std::int32_t loadDefault;
};

// Every 32-bit number that is loaded from and saved to the store as it is (the
// waiting times up to their upper bounds).
const std::vector<IntKey>& intKeys() {
    // Built once and returned by reference. The order of entries matters within a test: values are
    // numbered by position when written and numbered again the same way when checked, so both
    // loops must walk the same sequence.
    static const std::vector<IntKey> keys = {
        {"cf_open_ad_type", &ObjectAdsCf::OpenAdShowtype, 4},
        {"cf_open_ad_showat", &ObjectAdsCf::OpenAdShowat, 1},
        {"cf_open_ad_show_firstopen", &ObjectAdsCf::OpenAdIsShowFirstOpen, 1},
        {"cf_open_ad_deltime", &ObjectAdsCf::OpenAdDelTimeOpen, 30},
        {"cf_open_ad_level_show", &ObjectAdsCf::OpenadLvshow, 1},
        {"cf_open_ad_wait_first", &ObjectAdsCf::OpenAdTimeWaitShowFirst, 60},
        {"cf_type_myopenad", &ObjectAdsCf::typeMyopenAd, 0},
        {"cf_time_reload_banner", &ObjectAdsCf::timeReloadBanner, 15},
        {"cf_time_change_banner", &ObjectAdsCf::timeChangeCl2Banner, 15},
        {"cf_time_autoreload_banner", &ObjectAdsCf::timeAutoReloadBanner, -1},
        {"cf_time_autoreload_bannercl", &ObjectAdsCf::timeAutoReloadBannerCl, -1},
        {"cf_type_autoreload_bannercl", &ObjectAdsCf::typeAutoReloadBannerCl, 0},
        {"cf_fullTotalOfday", &ObjectAdsCf::fullTotalOfday, 200},
        {"cf_fullLevelStart", &ObjectAdsCf::fullLevelStart, 1},
        {"cf_fullSessionStart", &ObjectAdsCf::fullSessionStart, 1},
        {"cf_full2LevelStart", &ObjectAdsCf::full2LevelStart, 2000},
        {"cf_fullDeltatime", &ObjectAdsCf::fullDeltatime, 30000},
        {"cf_full2Deltatime", &ObjectAdsCf::full2Deltatime, 150000},
        {"cf_full2TypeShow", &ObjectAdsCf::full2TypeShow, 2},
        {"cf_fullShowPlaying", &ObjectAdsCf::fullShowPlaying, 0},
        {"cf_fulldefaultnumover", &ObjectAdsCf::fullDefaultNumover, 1},
        {"cf_full2numover", &ObjectAdsCf::full2Numover, 2},
        {"cf_load_maxlow", &ObjectAdsCf::isLoadMaxLow, 0},
        {"cf_mask_ads_status", &ObjectAdsCf::maskAdsStatus, 15},
        {"cf_giftTotalOfday", &ObjectAdsCf::giftTotalOfday, 200},
        {"cf_giftDeltatime", &ObjectAdsCf::giftDeltatime, 5000},
        {"cf_special_type", &ObjectAdsCf::specialType, 0},
        {"cf_type_full_start", &ObjectAdsCf::typeLoadStart, 1},
    };
    return keys;
}

// The text counterpart of IntKey. The default is held as a copy, so an entry keeps the text that
// AdIdsConfig had when the table was built.
struct StringKey {
    const char* key;
    std::string ObjectAdsCf::*field;
    std::string loadDefault;
};

// Every text that is loaded from and saved to the store as it is (the two
// interval texts are saved in their normalised form and tested apart).
std::vector<StringKey> stringKeys() {
    // Built anew on each call, unlike the integer table, because some defaults come from
    // AdIdsConfig members that can be assigned at run time. A static table would hold on to
    // whatever they contained on the first call.
    return {
        {"cf_placement_openad", &ObjectAdsCf::adCfPlacementOpen, AdIdsConfig::AdmobPlOpenAd},
        {"cf_step_banner", &ObjectAdsCf::stepShowBanner, "cir:3#re:0"},
        {"cf_placement_banner", &ObjectAdsCf::adCfPlacementBanner, AdIdsConfig::AdmobPlBanner},
        {"cf_placement_collapse", &ObjectAdsCf::adCfPlacementCollapse, "cl_default,-1,"},
        {"cf_placement_rect", &ObjectAdsCf::adCfPlacementRect, "rect_default,-1,"},
        {"cf_placement_native", &ObjectAdsCf::adCfPlacementNative, "nt_default,-1,"},
        {"cf_step_full", &ObjectAdsCf::stepShowFull, "cir:3#re:0,10"},
        {"cf_step_full2", &ObjectAdsCf::stepShowFull2, ""},
        {"cf_fullsteplevel", &ObjectAdsCf::fullStepLevel, ""},
        {"cf_placement_ntfull", &ObjectAdsCf::adCfPlacementNtFull, "full_default,-1,"},
        {"cf_placement_full", &ObjectAdsCf::adCfPlacementFull, AdIdsConfig::AdmobPlFullAll},
        {"cf_placement_gift", &ObjectAdsCf::adCfPlacementGift, AdIdsConfig::AdmobPlGift},
        {"cf_full_excluse_run", &ObjectAdsCf::excluseFullrunning, ""},
        {"cf_step_gift", &ObjectAdsCf::stepShowGift, "cir:3#re:0"},
        {"mytarget_banner_floor_ecpm", &ObjectAdsCf::mytargetStepFloorECPMBanner, ""},
        {"mytarget_full_floor_ecpm", &ObjectAdsCf::mytargetStepFloorECPMFull, ""},
        {"mytarget_gift_floor_ecpm", &ObjectAdsCf::mytargetStepFloorECPMGift, ""},
        {"yandex_banner_floor_ecpm", &ObjectAdsCf::yandexStepFloorECPMBanner, ""},
        {"yandex_full_floor_ecpm", &ObjectAdsCf::yandexStepFloorECPMFull, ""},
        {"yandex_gift_floor_ecpm", &ObjectAdsCf::yandexStepFloorECPMGift, ""},
        {"cf_special_data", &ObjectAdsCf::specialData, ""},
    };
}

// Constructs and then loads, since construction alone leaves load defaults such as the daily total
// of 200 unset. Each call gives a separate object that sees the store as it is at that moment, so
// calling it again after a save acts as a restart.
ObjectAdsCf loaded(const std::string& code = "default") {
    ObjectAdsCf cf(code);
    cf.loadFromPlayerPrefs();
    return cf;
}

// Installs an answer for the hub's logic switch for the life of the object.
class HubSwitch {
public:
    // The previous pointer is captured in the initialiser list, before the body overwrites it. In
    // the other order the destructor would reinstall the test's own function.
    explicit HubSwitch(std::int32_t value) : saved_(ObjectAdsCf::hubStatusLogicIron) {
        current = value;
        // A lambda without captures converts to the plain function pointer that the hook requires.
        // It cannot carry the value itself, so it reads the static member.
        ObjectAdsCf::hubStatusLogicIron = [] { return current; };
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT, so a
    // later test does not inherit the forced answer.
    ~HubSwitch() { ObjectAdsCf::hubStatusLogicIron = saved_; }
    // A copy would restore the pointer a second time when it died, possibly over a switch
    // installed in between.
    HubSwitch(const HubSwitch&) = delete;
    HubSwitch& operator=(const HubSwitch&) = delete;

private:
    // Shared by all instances and not restored on destruction, so keep one switch alive at a time:
    // a nested one would change the answer of the outer one for good.
    static inline std::int32_t current = 0;
    std::int32_t (*saved_)();
};

// Adds nothing to the fixture but a suite name. The tests of defaults and of absent keys hold only
// if a test starts with none of these keys in the store.
class ObjectAdsCfTest : public EngineTest {};

// ---------------------------------------------------------------------------
// Store: defaults, keys, round trip.

TEST_F(ObjectAdsCfTest, FreshStoreLoadsEveryDefault) {
    // The whole object comes from defaults here, so the checks below also cover the lists that
    // loading parses out of the default texts.
    ObjectAdsCf cf = loaded();
    for (const auto& k : intKeys()) EXPECT_EQ(cf.*k.field, k.loadDefault) << k.key;
    for (const auto& k : stringKeys()) EXPECT_EQ(cf.*k.field, k.loadDefault) << k.key;
    // Checked apart from the tables because it is a 64-bit millisecond value whose key holds
    // seconds.
    EXPECT_EQ(cf.fullTimeStart, 0);
    EXPECT_EQ(cf.clIntervalnumover, "");
    EXPECT_EQ(cf.fullIntervalnumover, "");
    EXPECT_EQ(cf.countrycode, "default");

    // The default text "cir:3#re:0" splits into a circle list of 3 and a fallback list of 0. The
    // interstitial default "cir:3#re:0,10" gives 3 and 0,10 in the same way.
    EXPECT_THAT(cf.bnStepShowCircle, ElementsAre(3));
    EXPECT_THAT(cf.bnStepShowRe, ElementsAre(0));
    // This list has no text field beside it in the tables; its default shows up in the parsed
    // numbers alone.
    EXPECT_THAT(cf.nativeStepShow, ElementsAre(0, 10));
    EXPECT_THAT(cf.fullStepShowCircle, ElementsAre(3));
    EXPECT_THAT(cf.fullStepShowRe, ElementsAre(0, 10));
    EXPECT_THAT(cf.full2StepShowCircle, IsEmpty());
    EXPECT_THAT(cf.fullExcluseShowRunning, IsEmpty());
    EXPECT_THAT(cf.giftStepShowCircle, ElementsAre(3));
    EXPECT_THAT(cf.giftStepShowRe, ElementsAre(0));
    EXPECT_THAT(cf.fullListIntervalShow, IsEmpty());
    EXPECT_THAT(cf.clListIntervalShow, IsEmpty());
    EXPECT_THAT(cf.listSpecialShow, IsEmpty());
    // The empty level-step text is one entry for levels 0..0 with empty lists.
    ASSERT_EQ(cf.fullListStepLevelShow.size(), 1u);
    // Lookup includes both ends of a range, so this placeholder is an entry that answers for level
    // 0.
    EXPECT_EQ(cf.fullListStepLevelShow[0].startlevel, 0);
    EXPECT_EQ(cf.fullListStepLevelShow[0].endLevel, 0);
    EXPECT_THAT(cf.fullListStepLevelShow[0].fullStepShowCircle, IsEmpty());
}

// An object that was never loaded is not the same as one loaded from an empty store:
// fullDefaultNumover is 2 here and 1 after a load, fullTotalOfday is 0 here and 200 after a load,
// and the step lists are still empty.
TEST_F(ObjectAdsCfTest, ConstructorValuesDifferFromLoadDefaults) {
    ObjectAdsCf cf("us");
    EXPECT_EQ(cf.countrycode, "us");
    EXPECT_EQ(cf.OpenAdShowtype, 4);
    EXPECT_EQ(cf.maskAdsStatus, 15);
    EXPECT_EQ(cf.fullDefaultNumover, 2);
    EXPECT_EQ(cf.full2Numover, 2);
    EXPECT_EQ(cf.typeLoadStart, 1);
    EXPECT_EQ(cf.fullTotalOfday, 0);
    EXPECT_EQ(cf.fullDeltatime, 0);
    EXPECT_EQ(cf.stepShowFull, "");
    EXPECT_THAT(cf.fullStepShowCircle, IsEmpty());
}

TEST_F(ObjectAdsCfTest, LoadReadsEveryStoredKey) {
    // Distinct values below every upper bound of a waiting time.
    int i = 0;
    // Distinct numbers reveal two keys wired to each other's fields. The 28 entries get 100 to
    // 127, and the smallest upper bound is the 300 seconds of cf_open_ad_wait_first, so nothing is
    // cut.
    for (const auto& k : intKeys()) PlayerPrefs::SetInt(k.key, 100 + i++);
    auto strings = stringKeys();
    for (const auto& k : strings) {
        // The conditions key is left out and given real JSON below, so that the parsed list can be
        // checked as well as the text.
        if (std::string(k.key) != "cf_special_data") PlayerPrefs::SetString(k.key, std::string("v_") + k.key);
    }
    PlayerPrefs::SetString("cf_special_data", R"([{"start":1,"end":4,"delta":9}])");
    PlayerPrefs::SetInt("cf_fullTimeStart", 7);
    PlayerPrefs::SetString("cf_clNumover", "1,2,3");
    PlayerPrefs::SetString("cf_fullNumover", "4,5,6");
    PlayerPrefs::SetString("cf_step_native", "7,8");
    // Stored so that the last check can show that a load ignores it.
    PlayerPrefs::SetInt("android_build_ver_show_bn", 33);

    ObjectAdsCf cf = loaded();
    // The counter restarts so that each key is compared with the number its position received
    // during the writing loop.
    i = 0;
    for (const auto& k : intKeys()) EXPECT_EQ(cf.*k.field, 100 + i++) << k.key;
    for (const auto& k : strings) {
        if (std::string(k.key) != "cf_special_data") {
            EXPECT_EQ(cf.*k.field, std::string("v_") + k.key) << k.key;
        }
    }
    EXPECT_EQ(cf.specialData, R"([{"start":1,"end":4,"delta":9}])");
    ASSERT_EQ(cf.listSpecialShow.size(), 1u);
    EXPECT_EQ(cf.listSpecialShow[0].deltal4Show, 9);
    // The key holds 7 seconds and the field holds milliseconds, hence 7 * 1000.
    EXPECT_EQ(cf.fullTimeStart, 7000);
    EXPECT_EQ(cf.clIntervalnumover, "1,2,3");
    ASSERT_EQ(cf.clListIntervalShow.size(), 1u);
    EXPECT_EQ(cf.fullIntervalnumover, "4,5,6");
    ASSERT_EQ(cf.fullListIntervalShow.size(), 1u);
    // Proves that the native list follows its own key, since the default would have been 0,10.
    EXPECT_THAT(cf.nativeStepShow, ElementsAre(7, 8));
    EXPECT_EQ(cf.verShowBanner, 0) << "verShowBanner is written only";
}

// Covers the opposite direction: fields are changed in memory, saved once, and the raw store is
// read without going through a load.
TEST_F(ObjectAdsCfTest, SaveAllConfigWritesEveryKey) {
    ObjectAdsCf cf = loaded();
    int i = 0;
    // Saving applies no upper bound. OpenAdTimeWaitShowFirst is the sixth entry and gets 2005, far
    // above the 300 a load would allow, and 2005 is still what the store must hold.
    for (const auto& k : intKeys()) cf.*k.field = 2000 + i++;
    // These texts are not valid orders and are never parsed here. They must reach the store
    // unchanged, which shows that a save takes them from the text fields and not from the parsed
    // lists.
    for (const auto& k : stringKeys()) cf.*k.field = std::string("w_") + k.key;
    cf.verShowBanner = 26;
    cf.fullTimeStart = 42000;
    // Interval texts are the exception: they are rebuilt from the lists when saved. Only the
    // parser is called here and the text fields stay empty, yet the store must receive "1,5,2" and
    // "3,9,4".
    cf.parserIntervalnumoverShow("1,5,2", false);
    cf.parserIntervalnumoverShow("3,9,4", true);
    cf.saveAllConfig();

    i = 0;
    // The fallbacks -7 and "?" are values that no field was given, so a key that was never written
    // fails the comparison.
    for (const auto& k : intKeys()) EXPECT_EQ(PlayerPrefs::GetInt(k.key, -7), 2000 + i++) << k.key;
    for (const auto& k : stringKeys()) EXPECT_EQ(PlayerPrefs::GetString(k.key, "?"), std::string("w_") + k.key) << k.key;
    EXPECT_EQ(PlayerPrefs::GetInt("android_build_ver_show_bn", -7), 26);
    EXPECT_EQ(PlayerPrefs::GetInt("cf_fullTimeStart", -7), 42);
    EXPECT_EQ(PlayerPrefs::GetString("cf_clNumover", "?"), "1,5,2");
    EXPECT_EQ(PlayerPrefs::GetString("cf_fullNumover", "?"), "3,9,4");
    // The native order is read from the store but not written back, so saving must not create its
    // key.
    EXPECT_FALSE(PlayerPrefs::HasKey("cf_step_native"));
}

// Keys pile up in the store as the saves follow one another, so the order of the steps counts: the
// banner key has to be checked as absent before saveBNConfig writes it.
TEST_F(ObjectAdsCfTest, PartialSavesWriteOnlyTheirKinds) {
    ObjectAdsCf cf = loaded();
    cf.saveGiftConfig();
    EXPECT_TRUE(PlayerPrefs::HasKey("cf_giftTotalOfday"));
    EXPECT_TRUE(PlayerPrefs::HasKey("cf_giftDeltatime"));
    EXPECT_TRUE(PlayerPrefs::HasKey("cf_step_gift"));
    EXPECT_FALSE(PlayerPrefs::HasKey("cf_step_full"));
    EXPECT_FALSE(PlayerPrefs::HasKey("cf_step_banner"));

    cf.saveBNConfig();
    EXPECT_TRUE(PlayerPrefs::HasKey("cf_step_banner"));
    EXPECT_TRUE(PlayerPrefs::HasKey("cf_clNumover"));
    EXPECT_FALSE(PlayerPrefs::HasKey("cf_fullTotalOfday"));
    EXPECT_FALSE(PlayerPrefs::HasKey("cf_open_ad_type"));
}

// Fills one object with values that differ from the defaults, saves it, loads a second one and
// compares them. What is expected to differ is listed at the end.
TEST_F(ObjectAdsCfTest, SaveThenLoadRoundTrip) {
    ObjectAdsCf a = loaded();
    a.maskAdsStatus = 5;
    a.OpenAdShowat = -1;
    a.fullTotalOfday = 12;
    a.giftDeltatime = 7000;
    // Chosen so that the loss shows: 61999 ms is stored as 61 seconds and comes back as 61000.
    a.fullTimeStart = 61999;
    a.verShowBanner = 28;
    // Text and lists are set in two steps because the parser fills the lists without storing its
    // argument. Setting the text alone would save correctly but leave this object's lists out of
    // step with it.
    a.stepShowBanner = "cir:2,1#re:0";
    a.parSerStepBN(a.stepShowBanner);
    a.stepShowFull = "cir:6,3#re:10";
    a.parSerStepFull(a.stepShowFull);
    a.stepShowFull2 = "4,5";
    a.parSerStepFull2(a.stepShowFull2);
    a.stepShowGift = "cir:1#re:2";
    a.parSerStepGift(a.stepShowGift);
    a.excluseFullrunning = "6";
    a.parSerExcluseFull(a.excluseFullrunning);
    // The middle entry does not have three numbers, so the parser drops it. Two entries remain,
    // and the saved text is "1,10,3;20,30,2".
    a.fullIntervalnumover = "1,10,3;bad;20,30,2";
    a.parserIntervalnumoverShow(a.fullIntervalnumover, true);
    a.clIntervalnumover = "2,4,1";
    a.parserIntervalnumoverShow(a.clIntervalnumover, false);
    // Entries are separated by an ampersand; within one, semicolons separate first level, last
    // level and step text.
    a.fullStepLevel = "1;5;cir:6#re:0&6;9;cir:3";
    a.parserFullStepLevelShow(a.fullStepLevel);
    // Set to something other than the default, so that the loaded object's 0,10 proves that this
    // list is not persisted.
    a.parSerStepNative("3");
    // Unlike the step parsers, this call updates everything at once: the type, the list of
    // conditions and the text that a save will write.
    a.parSerSpecial(nlohmann::json::parse(
        R"({"type":1,"data":[{"start":0,"end":3,"delta":60000,"gift":"cir:0"},{"start":3,"end":9,"full":"cir:6#re:3"}]})"));
    a.saveAllConfig();

    ObjectAdsCf b = loaded();
    for (const auto& k : intKeys()) EXPECT_EQ(b.*k.field, a.*k.field) << k.key;
    for (const auto& k : stringKeys()) EXPECT_EQ(b.*k.field, a.*k.field) << k.key;
    // The lists themselves are not stored. They match because the second object parsed the same
    // texts again.
    EXPECT_EQ(b.bnStepShowCircle, a.bnStepShowCircle);
    EXPECT_EQ(b.bnStepShowRe, a.bnStepShowRe);
    EXPECT_EQ(b.fullStepShowCircle, a.fullStepShowCircle);
    EXPECT_EQ(b.fullStepShowRe, a.fullStepShowRe);
    EXPECT_EQ(b.full2StepShowCircle, a.full2StepShowCircle);
    EXPECT_EQ(b.fullExcluseShowRunning, a.fullExcluseShowRunning);
    EXPECT_EQ(b.giftStepShowCircle, a.giftStepShowCircle);
    EXPECT_EQ(b.giftStepShowRe, a.giftStepShowRe);
    ASSERT_EQ(b.fullListStepLevelShow.size(), 2u);
    EXPECT_THAT(b.fullListStepLevelShow[1].fullStepShowCircle, ElementsAre(3));
    ASSERT_EQ(b.listSpecialShow.size(), 2u);
    EXPECT_EQ(b.listSpecialShow[0].deltal4Show, 60000);
    EXPECT_EQ(b.listSpecialShow[0].stepGift, "cir:0");
    EXPECT_EQ(b.listSpecialShow[1].stepFull, "cir:6#re:3");
    ASSERT_EQ(b.fullListIntervalShow.size(), 2u);
    ASSERT_EQ(b.clListIntervalShow.size(), 1u);

    // The differences: whole seconds, normalised interval texts, verShowBanner
    // and the native list not restored.
    EXPECT_EQ(b.fullTimeStart, 61000);
    EXPECT_EQ(b.fullIntervalnumover, "1,10,3;20,30,2");
    EXPECT_EQ(b.clIntervalnumover, "2,4,1");
    EXPECT_EQ(b.verShowBanner, 0);
    EXPECT_THAT(b.nativeStepShow, ElementsAre(0, 10));
}

// A stored order that yields no numbers at all must not leave the game without one. Three ways of
// getting there are tried: empty parts, text without a known part, and empty text. The lists take
// the built-in order while the field keeps the stored text, so a later save does not overwrite it
// with the default.
TEST_F(ObjectAdsCfTest, EmptyStoredOrdersFallBackWhileFieldsKeepTheirText) {
    PlayerPrefs::SetString("cf_step_banner", "cir:#re:");
    PlayerPrefs::SetString("cf_step_full", "junk");
    PlayerPrefs::SetString("cf_step_gift", "");
    ObjectAdsCf cf = loaded();
    EXPECT_EQ(cf.stepShowBanner, "cir:#re:");
    EXPECT_THAT(cf.bnStepShowCircle, ElementsAre(3));
    EXPECT_THAT(cf.bnStepShowRe, ElementsAre(0));
    EXPECT_EQ(cf.stepShowFull, "junk");
    EXPECT_THAT(cf.fullStepShowCircle, ElementsAre(3));
    EXPECT_THAT(cf.fullStepShowRe, ElementsAre(0, 10));
    EXPECT_EQ(cf.stepShowGift, "");
    EXPECT_THAT(cf.giftStepShowCircle, ElementsAre(3));
    EXPECT_THAT(cf.giftStepShowRe, ElementsAre(0));
}

// The built-in order steps in only when both lists are empty. With "re:5" the circle list stays
// empty and the fallback list is used as stored.
TEST_F(ObjectAdsCfTest, OneNonEmptyListKeepsTheStoredOrder) {
    PlayerPrefs::SetString("cf_step_full", "re:5");
    ObjectAdsCf cf = loaded();
    EXPECT_THAT(cf.fullStepShowCircle, IsEmpty());
    EXPECT_THAT(cf.fullStepShowRe, ElementsAre(5));
}

// ---------------------------------------------------------------------------
// Milliseconds.

TEST_F(ObjectAdsCfTest, FullTimeStartIsStoredInWholeSeconds) {
    struct Case {
        std::int64_t ms;
        std::int32_t storedSeconds;
        std::int64_t loadedMs;
    };
    // The division cuts toward zero and not downward: 999 becomes 0, and -1500 becomes -1 and
    // comes back as -1000.
    for (const Case& c : std::vector<Case>{{90000, 90, 90000}, {1500, 1, 1000}, {999, 0, 0}, {-1500, -1, -1000}}) {
        ObjectAdsCf a = loaded();
        a.fullTimeStart = c.ms;
        a.saveFullConfig();
        EXPECT_EQ(PlayerPrefs::GetInt("cf_fullTimeStart", -99), c.storedSeconds) << c.ms;
        EXPECT_EQ(loaded().fullTimeStart, c.loadedMs) << c.ms;
    }
}

TEST_F(ObjectAdsCfTest, FullTimeStartConvertsIn64Bits) {
    // 2147483647 seconds are 2147483647000 ms, which a 32-bit multiplication could not hold.
    PlayerPrefs::SetInt("cf_fullTimeStart", kI32Max);
    ObjectAdsCf cf = loaded();
    EXPECT_EQ(cf.fullTimeStart, std::int64_t{kI32Max} * 1000);
    // Saving the same object closes the loop: dividing by 1000 gives back exactly the largest
    // storable number.
    cf.saveFullConfig();
    EXPECT_EQ(PlayerPrefs::GetInt("cf_fullTimeStart", 0), kI32Max);

    PlayerPrefs::SetInt("cf_fullTimeStart", kI32Min);
    EXPECT_EQ(loaded().fullTimeStart, std::int64_t{kI32Min} * 1000);

    // A value beyond the store's range is saved as the nearest storable one.
    cf.fullTimeStart = std::numeric_limits<std::int64_t>::max();
    // Dividing the largest 64-bit number by 1000 still leaves about 9.2e15, so the clamp and not
    // the division decides what is stored.
    cf.saveFullConfig();
    EXPECT_EQ(PlayerPrefs::GetInt("cf_fullTimeStart", 0), kI32Max);
}

TEST_F(ObjectAdsCfTest, SecondsToMillis32Saturates) {
    struct Case {
        std::int64_t seconds;
        std::int32_t ms;
    };
    // The edge lies between 2147483 and 2147484 seconds: the first gives 2147483000, which fits,
    // and the second would give 2147484000, above 2147483647. The 64-bit extremes would overflow
    // if they were multiplied first, so the range has to be settled before or without that
    // product.
    for (const Case& c : std::vector<Case>{{0, 0},
                                           {45, 45000},
                                           {-5, -5000},
                                           {2147483, 2147483000},
                                           {2147484, kI32Max},
                                           {-2147484, kI32Min},
                                           {std::numeric_limits<std::int64_t>::max(), kI32Max},
                                           {std::numeric_limits<std::int64_t>::min(), kI32Min}}) {
        EXPECT_EQ(ObjectAdsCf::secondsToMillis32(c.seconds), c.ms) << c.seconds;
    }
}

// A stored launch-ad wait or rewarded gap above what the game can play is cut
// to its bound, with a line naming the key; values up to the bound, and the
// low ones the readers treat as "no wait", load as they are.
TEST_F(ObjectAdsCfTest, StoredWaitsThatWouldHoldThePlayerUpAreCutWithALogLine) {
    struct Case {
        const char* key;
        std::int32_t ObjectAdsCf::*field;
        std::int32_t stored;
        std::int32_t loaded;
        const char* line;  // nullptr: nothing logged
    };
    // Each bound is tested at its exact value and one above it: 300 passes and 301 is cut, 1800000
    // passes and 1800001 is cut. The low end has no limit, so even the smallest 32-bit number
    // loads unchanged.
    const std::vector<Case> cases = {
        {"cf_open_ad_wait_first", &ObjectAdsCf::OpenAdTimeWaitShowFirst, 300, 300, nullptr},
        {"cf_open_ad_wait_first", &ObjectAdsCf::OpenAdTimeWaitShowFirst, -7, -7, nullptr},
        {"cf_open_ad_wait_first", &ObjectAdsCf::OpenAdTimeWaitShowFirst, 301, 300,
         "mysdk: cf_open_ad_wait_first=301 is more than 300 seconds; 300 is used"},
        {"cf_open_ad_wait_first", &ObjectAdsCf::OpenAdTimeWaitShowFirst, kI32Max, 300,
         "mysdk: cf_open_ad_wait_first=2147483647 is more than 300 seconds; 300 is used"},
        {"cf_giftDeltatime", &ObjectAdsCf::giftDeltatime, 1800000, 1800000, nullptr},
        {"cf_giftDeltatime", &ObjectAdsCf::giftDeltatime, kI32Min, kI32Min, nullptr},
        {"cf_giftDeltatime", &ObjectAdsCf::giftDeltatime, 1800001, 1800000,
         "mysdk: cf_giftDeltatime=1800001 is more than 1800000 milliseconds; 1800000 is used"},
        {"cf_giftDeltatime", &ObjectAdsCf::giftDeltatime, kI32Max, 1800000,
         "mysdk: cf_giftDeltatime=2147483647 is more than 1800000 milliseconds; 1800000 is used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        host::LogCapture::clear();
        PlayerPrefs::SetInt(c.key, c.stored);
        const ObjectAdsCf cf = loaded();
        EXPECT_EQ(cf.*c.field, c.loaded);
        // A cut must be reported exactly once with the full line. Where nothing is cut, searching
        // for the fragment shared by both messages also catches a wrong report about the other
        // key.
        if (c.line) {
            EXPECT_EQ(host::LogCapture::count(c.line), 1u);
        } else {
            EXPECT_FALSE(host::LogCapture::contains("is more than"));
        }
        // The stored text is the configuration's: only the value in force is cut.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 0), c.stored);
        // Without this, the value of one case would still be in the store, and be reported again,
        // when the next case loads the other key.
        PlayerPrefs::DeleteKey(c.key);
    }
}

// ---------------------------------------------------------------------------
// Step strings.

struct StepCase {
    // Both lists get a known content before the parse, so a case can tell a list that was replaced
    // from one that was left alone.
    AdsCfText text;
    Ints circleBefore, reBefore;
    Ints circle, re;
};

TEST_F(ObjectAdsCfTest, StepStringsFillCircleAndFallbackLists) {
    // Parts are split at the hash sign and recognised by a lower-case "cir:" or "re:"; others are
    // skipped. A part that is present replaces its list, even with nothing, so "cir:#re:" empties
    // both, while "re:0" leaves the circle list at 7. A repeated part wins over the earlier one.
    // Within a part, items that are not 32-bit numbers are dropped: 99999999999 disappears and +2
    // reads as 2.
    const std::vector<StepCase> cases = {
        {"cir:3,6#re:0,10", {}, {}, {3, 6}, {0, 10}},
        {"re:0", {7}, {1}, {7}, {0}},
        {"cir:3,x,6", {}, {9}, {3, 6}, {9}},
        {"cir:1#cir:2,4", {}, {}, {2, 4}, {}},
        {"foo#cir:4#bar:5", {}, {}, {4}, {}},
        {"##cir:5,,6,#", {}, {}, {5, 6}, {}},
        {"cir:#re:", {1}, {2}, {}, {}},
        {"cir:-1,+2,99999999999,2147483647", {}, {}, {-1, 2, 2147483647}, {}},
        {"CIR:3", {1}, {2}, {1}, {2}},
        {"", {1}, {2}, {1}, {2}},
        {std::nullopt, {1}, {2}, {1}, {2}},
    };
    for (const auto& c : cases) {
        ObjectAdsCf cf("default");
        cf.fullStepShowCircle = c.circleBefore;
        cf.fullStepShowRe = c.reBefore;
        cf.parSerStepFull(c.text);
        // Empty and absent text are separate cases, so the absent one gets a printable name for
        // failure messages.
        std::string name(c.text.value_or("<absent>"));
        EXPECT_EQ(cf.fullStepShowCircle, c.circle) << name;
        EXPECT_EQ(cf.fullStepShowRe, c.re) << name;
    }
}

TEST_F(ObjectAdsCfTest, EachStepParserFillsItsOwnKindAndLogs) {
    // The parser and the two lists it should fill are member pointers, so the banner, interstitial
    // and rewarded kinds go through identical checks.
    struct Kind {
        void (ObjectAdsCf::*parse)(AdsCfText);
        Ints ObjectAdsCf::*circle;
        Ints ObjectAdsCf::*re;
        const char* log;
    };
    for (const Kind& k : std::vector<Kind>{
             {&ObjectAdsCf::parSerStepBN, &ObjectAdsCf::bnStepShowCircle, &ObjectAdsCf::bnStepShowRe, "mysdk: parSerStepBN="},
             {&ObjectAdsCf::parSerStepFull, &ObjectAdsCf::fullStepShowCircle, &ObjectAdsCf::fullStepShowRe,
              "mysdk: parSerStepFull="},
             {&ObjectAdsCf::parSerStepGift, &ObjectAdsCf::giftStepShowCircle, &ObjectAdsCf::giftStepShowRe,
              "mysdk: parSerStepGift="}}) {
        host::LogCapture::clear();
        ObjectAdsCf cf("default");
        (cf.*k.parse)("cir:4,2#re:1");
        EXPECT_THAT(cf.*k.circle, ElementsAre(4, 2)) << k.log;
        EXPECT_THAT(cf.*k.re, ElementsAre(1)) << k.log;
        EXPECT_EQ(host::LogCapture::count(std::string(k.log) + "cir:4,2#re:1"), 1u);
        // Adding the three booleans counts the kinds that received numbers. A parser writing to
        // another kind's circle list as well would make the sum 2.
        int filled = !cf.bnStepShowCircle.empty() + !cf.fullStepShowCircle.empty() + !cf.giftStepShowCircle.empty();
        EXPECT_EQ(filled, 1) << k.log;
        host::LogCapture::clear();
        (cf.*k.parse)("");
        // Empty text is ignored before the log line is written, so the capture must stay free of
        // it.
        EXPECT_FALSE(host::LogCapture::contains(k.log));
    }
}

// The rule needs the country code "ru" in lower case and a hub answer of exactly 1; with another
// answer or no hub the order is left as it is.
TEST_F(ObjectAdsCfTest, RuRuleMovesNetworkEightToTheEnd) {
    struct Case {
        const char* country;
        std::optional<std::int32_t> hub;  // nullopt: no hub
        const char* text;
        Ints circle, re;
        const char* logged;
    };
    // In "cir:8,6#re:0" the 8 gives way to 3 in the circle and moves to the end of the fallbacks,
    // giving 3,6 and 0,8. If the fallbacks already contain 8, it is not added twice. Without a
    // fallback part, 8 goes to the end of the circle: 3,6,8. When the fallback part stands first,
    // as in "re:0#cir:8", nothing changes.
    const std::vector<Case> cases = {
        {"ru", 1, "cir:8,6#re:0", {3, 6}, {0, 8}, "cir:3,6#re:0,8"},
        {"ru", 1, "cir:8#re:0,8", {3}, {0, 8}, "cir:3#re:0,8"},
        {"ru", 1, "cir:8,6", {3, 6, 8}, {}, "cir:3,6,8"},
        {"ru", 1, "re:0#cir:8", {8}, {0}, "re:0#cir:8"},
        {"default", 1, "cir:8,6#re:0", {8, 6}, {0}, "cir:8,6#re:0"},
        {"RU", 1, "cir:8,6#re:0", {8, 6}, {0}, "cir:8,6#re:0"},
        {"ru", 0, "cir:8,6#re:0", {8, 6}, {0}, "cir:8,6#re:0"},
        {"ru", 2, "cir:8,6#re:0", {8, 6}, {0}, "cir:8,6#re:0"},
        {"ru", std::nullopt, "cir:8,6#re:0", {8, 6}, {0}, "cir:8,6#re:0"},
    };
    for (const auto& c : cases) {
        std::optional<HubSwitch> hub;
        // The switch cannot be copied, so it is built in place. The optional dies at the end of
        // the iteration and so puts the previous hook back before the next case, which the case
        // without a hub depends on.
        if (c.hub) hub.emplace(*c.hub);
        host::LogCapture::clear();
        ObjectAdsCf cf(c.country);
        cf.parSerStepGift(c.text);
        EXPECT_EQ(cf.giftStepShowCircle, c.circle) << c.country << " " << c.text;
        EXPECT_EQ(cf.giftStepShowRe, c.re) << c.country << " " << c.text;
        // The logged text is the rewritten one, so the log shows the order in force and not the
        // one that was configured.
        EXPECT_TRUE(host::LogCapture::contains(std::string("mysdk: parSerStepGift=") + c.logged)) << c.text;
    }
}

TEST_F(ObjectAdsCfTest, RuRuleAppliesToBannerAndInterstitialButNotLevelSteps) {
    // Must be installed before the parsers run, because the rule is applied while parsing and
    // lists filled earlier would not change.
    HubSwitch hub(1);
    ObjectAdsCf cf("ru");
    cf.parSerStepBN("cir:8#re:0");
    EXPECT_THAT(cf.bnStepShowCircle, ElementsAre(3));
    EXPECT_THAT(cf.bnStepShowRe, ElementsAre(0, 8));
    cf.parSerStepFull("cir:8#re:0");
    EXPECT_THAT(cf.fullStepShowCircle, ElementsAre(3));
    // The same order inside a level entry keeps its 8, so a level range can still put that network
    // first where the general order cannot.
    cf.parserFullStepLevelShow("1;5;cir:8#re:0");
    ASSERT_EQ(cf.fullListStepLevelShow.size(), 1u);
    EXPECT_THAT(cf.fullListStepLevelShow[0].fullStepShowCircle, ElementsAre(8));
    EXPECT_THAT(cf.fullListStepLevelShow[0].fullStepShowRe, ElementsAre(0));
}

// ---------------------------------------------------------------------------
// Comma lists.

TEST_F(ObjectAdsCfTest, CommaListsReplaceTheirList) {
    struct Case {
        AdsCfText text;
        Ints expected;  // the list starts as [99]
    };
    // Blanks around a number are accepted and unreadable items are dropped. "x" therefore empties
    // the list, whereas empty or absent text leaves the 99 in place.
    const std::vector<Case> cases = {
        {"0,10", {0, 10}}, {"1,,x,2,", {1, 2}}, {"x", {}}, {" 4 ,5", {4, 5}}, {"", {99}}, {std::nullopt, {99}},
    };
    for (const auto& c : cases) {
        std::string name(c.text.value_or("<absent>"));
        ObjectAdsCf cf("default");
        // The marker 99 appears in no input, so finding it afterwards means that the parser did
        // not touch the list.
        cf.nativeStepShow = cf.full2StepShowCircle = cf.fullExcluseShowRunning = {99};
        cf.parSerStepNative(c.text);
        cf.parSerStepFull2(c.text);
        cf.parSerExcluseFull(c.text);
        EXPECT_EQ(cf.nativeStepShow, c.expected) << name;
        EXPECT_EQ(cf.full2StepShowCircle, c.expected) << name;
        EXPECT_EQ(cf.fullExcluseShowRunning, c.expected) << name;
    }
    // Parsing the table above has filled the log, so it is cleared before checking the two parsers
    // that report their text.
    host::LogCapture::clear();
    ObjectAdsCf cf("default");
    cf.parSerStepFull2("20,3");
    cf.parSerExcluseFull("7");
    EXPECT_TRUE(host::LogCapture::contains("mysdk: parSerStepFull2=20,3"));
    EXPECT_TRUE(host::LogCapture::contains("mysdk: parSerExcluseFull=7"));
}

// ---------------------------------------------------------------------------
// Interval strings.

TEST_F(ObjectAdsCfTest, IntervalStringsKeepOnlyValidEntries) {
    struct Case {
        AdsCfText text;
        std::string normalised;
        std::size_t exLogs;  // "mysdk: fromStringData ex=" lines
    };
    // An entry needs three numbers, a start below its end and a delta of at least 0. "10,5,2" and
    // "5,5,1" fail on the range and are dropped silently, as are entries with too few or too many
    // parts. A log line appears when there are three parts but one is not a number, as in
    // "20,30,x" or "1,10,". One bad entry does not stop those after it.
    const std::vector<Case> cases = {
        {"1,10,3;10,5,2;;20,30,x", "1,10,3", 1},
        {"0,10,2;20,30,0", "0,10,2;20,30,0", 0},
        {"5,5,1", "", 0},
        {"1,10,-1", "", 0},
        {"1,2,3,4;1,2", "", 0},
        {"1,10,", "", 1},
        {"a,b,c;2,3,1", "2,3,1", 1},
        {" 1 , 10 , 3 ", "1,10,3", 0},
        {"1,10,3;", "1,10,3", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        std::string name(c.text.value_or("<absent>"));
        host::LogCapture::clear();
        ObjectAdsCf cf("default");
        // Starts with an entry so that a missing clear would show. Empty text empties this list,
        // unlike the step and comma parsers, which ignore it.
        cf.fullListIntervalShow = {IntervalLevelShowfull{1, 2, 3}};
        cf.parserIntervalnumoverShow(c.text, true);
        // Comparing through the serialiser checks the parsed entries and also the text that a save
        // would write.
        EXPECT_EQ(ObjectAdsCf::listIntervaltoString(cf.fullListIntervalShow), c.normalised) << name;
        EXPECT_EQ(host::LogCapture::count("mysdk: fromStringData ex="), c.exLogs) << name;
        for (const auto& e : cf.fullListIntervalShow) EXPECT_GE(e.deltal4Show, 0);
    }
}

TEST_F(ObjectAdsCfTest, IntervalStringTargetsAndAbsentText) {
    ObjectAdsCf cf("default");
    // The flag picks the target: false fills the clListIntervalShow list and leaves the
    // interstitial one alone.
    cf.parserIntervalnumoverShow("1,10,3", false);
    EXPECT_THAT(cf.fullListIntervalShow, IsEmpty());
    ASSERT_EQ(cf.clListIntervalShow.size(), 1u);
    EXPECT_EQ(cf.clListIntervalShow[0].startlevel, 1);
    EXPECT_EQ(cf.clListIntervalShow[0].endLevel, 10);
    EXPECT_EQ(cf.clListIntervalShow[0].deltal4Show, 3);

    host::LogCapture::clear();
    // Absent text clears the list just as empty text does, but is also reported, with the flag
    // spelled out in the message.
    cf.parserIntervalnumoverShow(std::nullopt, false);
    EXPECT_THAT(cf.clListIntervalShow, IsEmpty());
    EXPECT_TRUE(host::LogCapture::contains("mysdk: ObjectAdsCf parserIntervalnumover isfull-False ex="));
    cf.parserIntervalnumoverShow(std::nullopt, true);
    EXPECT_TRUE(host::LogCapture::contains("mysdk: ObjectAdsCf parserIntervalnumover isfull-True ex="));
}

TEST_F(ObjectAdsCfTest, SavedIntervalTextIsNormalised) {
    ObjectAdsCf cf = loaded();
    // The field holds the raw text with its bad entries. Since the save rebuilds the text from the
    // list, only "1,10,3" reaches the store.
    cf.fullIntervalnumover = "1,10,3;10,5,2;;20,30,x";
    cf.parserIntervalnumoverShow(cf.fullIntervalnumover, true);
    cf.saveFullConfig();
    EXPECT_EQ(PlayerPrefs::GetString("cf_fullNumover", "?"), "1,10,3");
    EXPECT_EQ(ObjectAdsCf::listIntervaltoString({}), "");
}

// ---------------------------------------------------------------------------
// Level-step strings.

TEST_F(ObjectAdsCfTest, LevelStepEntriesAndLookup) {
    host::LogCapture::clear();
    ObjectAdsCf cf("default");
    // The second piece, "x", lacks the three parts but still gets an entry, with levels 0 to 0 and
    // empty lists. Interval strings would have dropped it.
    cf.parserFullStepLevelShow("1;5;cir:6#re:0&x");
    ASSERT_EQ(cf.fullListStepLevelShow.size(), 2u);
    const auto& first = cf.fullListStepLevelShow[0];
    EXPECT_EQ(first.startlevel, 1);
    EXPECT_EQ(first.endLevel, 5);
    EXPECT_THAT(first.fullStepShowCircle, ElementsAre(6));
    EXPECT_THAT(first.fullStepShowRe, ElementsAre(0));
    const auto& second = cf.fullListStepLevelShow[1];
    EXPECT_EQ(second.startlevel, 0);
    EXPECT_EQ(second.endLevel, 0);
    EXPECT_THAT(second.fullStepShowCircle, IsEmpty());
    EXPECT_THAT(second.fullStepShowRe, IsEmpty());
    EXPECT_TRUE(host::LogCapture::contains("mysdk: StepLevelShowfull fromStringData data=cir:6#re:0"));

    // Both ends of a range belong to it, so levels 1 and 5 find the first entry and level 0 finds
    // the placeholder made from "x". The result points into the table itself, so it must not be
    // kept across another parse, which clears that table.
    EXPECT_EQ(cf.GetStepLevelShowfull(0), &cf.fullListStepLevelShow[1]);
    EXPECT_EQ(cf.GetStepLevelShowfull(1), &cf.fullListStepLevelShow[0]);
    EXPECT_EQ(cf.GetStepLevelShowfull(5), &cf.fullListStepLevelShow[0]);
    // No entry covers this level, so the caller gets a null pointer and has to test for it.
    EXPECT_EQ(cf.GetStepLevelShowfull(6), nullptr);
    EXPECT_EQ(cf.GetStepLevelShowfull(-1), nullptr);
}

TEST_F(ObjectAdsCfTest, LevelStepMalformedEntriesKeepWhatWasRead) {
    struct Case {
        std::string text;
        std::int32_t start, end;
        Ints circle;
        bool exLog;
    };
    // Values are stored from left to right until one fails: "1;y;cir:3" keeps start 1, leaves the
    // end at 0 and never reaches the steps. With a wrong number of parts nothing is read and
    // nothing is logged. A reversed range such as 3 to 1 is kept with its steps, although interval
    // strings refuse one.
    const std::vector<Case> cases = {
        {"1;y;cir:3", 1, 0, {}, true},
        {"z;4;cir:3", 0, 0, {}, true},
        {"2;4", 0, 0, {}, false},
        {"2;4;cir:3;x", 0, 0, {}, false},
        {"2;4;", 2, 4, {}, false},
        {"3;1;cir:5", 3, 1, {5}, false},
    };
    for (const auto& c : cases) {
        host::LogCapture::clear();
        ObjectAdsCf cf("default");
        cf.parserFullStepLevelShow(c.text);
        ASSERT_EQ(cf.fullListStepLevelShow.size(), 1u) << c.text;
        const auto& e = cf.fullListStepLevelShow[0];
        EXPECT_EQ(e.startlevel, c.start) << c.text;
        EXPECT_EQ(e.endLevel, c.end) << c.text;
        EXPECT_EQ(e.fullStepShowCircle, c.circle) << c.text;
        EXPECT_EQ(host::LogCapture::contains("mysdk: StepLevelShowfull fromStringData ex="), c.exLog) << c.text;
    }
}

TEST_F(ObjectAdsCfTest, LevelStepTableIsClearedFirst) {
    ObjectAdsCf cf("default");
    // The two trailing ampersands make two more empty pieces, and each becomes a placeholder, so
    // the count is 4 and not 2.
    cf.parserFullStepLevelShow("1;5;cir:6&6;9;cir:3&&");
    EXPECT_EQ(cf.fullListStepLevelShow.size(), 4u);
    cf.parserFullStepLevelShow("2;3;cir:1");
    EXPECT_EQ(cf.fullListStepLevelShow.size(), 1u);
    host::LogCapture::clear();
    // Absent text still clears the table first and then logs, so the entry from the call before
    // must be gone.
    cf.parserFullStepLevelShow(std::nullopt);
    EXPECT_THAT(cf.fullListStepLevelShow, IsEmpty());
    EXPECT_TRUE(host::LogCapture::contains("mysdk: ObjectAdsCf parserFullStepLevelShow ex="));
}

// ---------------------------------------------------------------------------
// Special conditions.

TEST_F(ObjectAdsCfTest, SpecialConditionSerialisesOnlyLongStepTexts) {
    SpecialConditionShow c;
    c.startCon = 0;
    c.endCon = 3;
    c.deltal4Show = 60000;
    c.stepGift = "cir:0";
    // Compared as plain text, which fixes the order of the keys too. The interstitial text is
    // empty and its key is left out altogether.
    EXPECT_EQ(c.toJsonOb(), R"({"start":0,"end":3,"delta":60000,"gift":"cir:0"})");
    c.stepFull = "cir:3#re:0";
    // Three characters are too short to hold an order, so "cir" is left out in the same way as
    // empty text, while "cir:0" above was written.
    c.stepGift = "cir";
    EXPECT_EQ(c.toJsonOb(), R"({"start":0,"end":3,"delta":60000,"full":"cir:3#re:0"})");
}

TEST_F(ObjectAdsCfTest, SpecialConditionTextsAreEscapedAndReadBack) {
    ObjectAdsCf a = loaded();
    a.parSerSpecial(nlohmann::json::parse(
        R"({"type":0,"data":[{"start":1,"end":2,"delta":3,"full":"cir:3\"]}#re:\\0","gift":"tab\there"}]})"));
    // With exceptions turned off, invalid JSON comes back as a discarded value. A quote or
    // backslash copied into the text without escaping would end up here, before it could reach the
    // store.
    EXPECT_FALSE(nlohmann::json::parse(a.specialData, nullptr, false).is_discarded()) << a.specialData;
    a.saveAllConfig();
    ObjectAdsCf b = loaded();
    ASSERT_EQ(b.listSpecialShow.size(), 1u);
    // After parsing, serialising, saving and loading, the quote, the brackets and the single
    // backslash must come out as they went in.
    EXPECT_EQ(b.listSpecialShow[0].stepFull, "cir:3\"]}#re:\\0");
    EXPECT_EQ(b.listSpecialShow[0].stepGift, "tab\there");
    EXPECT_EQ(b.listSpecialShow[0].deltal4Show, 3);
}

TEST_F(ObjectAdsCfTest, RemoteSpecialConditions) {
    const std::string old = R"([{"start":9,"end":10,"delta":0}])";
    struct Case {
        const char* remote;  // nullptr: JSON null
        std::int32_t type;
        std::size_t count;
        bool dataKept;
    };
    // The list is cleared in each case, but the text is replaced only when data holds at least one
    // element. An empty object or null also leaves the type at 7, while an object that has data
    // but no type sets it to 0. A type given as the string "4" is converted.
    const std::vector<Case> cases = {
        {R"({"type":1,"data":[{"start":0,"end":3,"delta":60000,"full":"","gift":"cir:0"}]})", 1, 1, false},
        {R"({"type":2,"data":[]})", 2, 0, true},
        {R"({"data":[{"start":1}]})", 0, 1, false},
        {R"({"type":3,"data":null})", 3, 0, true},
        {R"({"type":3})", 3, 0, true},
        {R"({"type":"4","data":[{},{}]})", 4, 2, false},
        {R"({})", 7, 0, true},
        {nullptr, 7, 0, true},
    };
    for (const auto& c : cases) {
        std::string name = c.remote ? c.remote : "null";
        ObjectAdsCf cf("default");
        cf.specialType = 7;
        cf.specialData = old;
        // Gives the list one entry beforehand, so that a count of 0 afterwards proves that it was
        // cleared.
        cf.parSerSpecialStep(cf.specialData);
        ASSERT_EQ(cf.listSpecialShow.size(), 1u);
        cf.parSerSpecial(c.remote ? nlohmann::json::parse(c.remote) : nlohmann::json());
        EXPECT_EQ(cf.specialType, c.type) << name;
        EXPECT_EQ(cf.listSpecialShow.size(), c.count) << name;
        EXPECT_EQ(cf.specialData == old, c.dataKept) << name << " -> " << cf.specialData;
    }
    ObjectAdsCf cf("default");
    // Passing an ordered JSON value checks that this type is accepted too. The empty "full"
    // disappears on the way, because the stored text is written from the parsed conditions and not
    // copied from the input.
    cf.parSerSpecial(nlohmann::ordered_json::parse(R"({"type":1,"data":[{"start":0,"end":3,"delta":60000,"full":"","gift":"cir:0"}]})"));
    EXPECT_EQ(cf.specialData, R"([{"start":0,"end":3,"delta":60000,"gift":"cir:0"}])");
}

TEST_F(ObjectAdsCfTest, RemoteSpecialConditionErrors) {
    const std::string old = R"([{"start":9,"end":10,"delta":0}])";
    // These inputs fail by throwing: data that is neither an array nor null, an element that is
    // not an object, a type that cannot become a number, and an array at the top. The caller has
    // to catch, and the stored text must be as it was.
    for (const char* remote : {R"({"data":{"start":1}})", R"({"data":"x"})", R"({"data":[{"start":1},5]})",
                               R"({"type":[1],"data":[]})", R"({"type":"abc"})", R"([1])"}) {
        ObjectAdsCf cf("default");
        cf.specialData = old;
        cf.parSerSpecialStep(cf.specialData);
        EXPECT_ANY_THROW(cf.parSerSpecial(nlohmann::json::parse(remote))) << remote;
        EXPECT_EQ(cf.specialData, old) << remote;
    }
    // The elements before a failing one are in force; the stored text is not half-written.
    ObjectAdsCf cf("default");
    cf.specialData = old;
    // The good first element is added before the second one throws. The list and the text
    // therefore disagree after an error: the list has the new condition, the text still the old
    // one.
    EXPECT_ANY_THROW(cf.parSerSpecial(nlohmann::json::parse(R"({"data":[{"start":1,"end":2},"bad"]})")));
    ASSERT_EQ(cf.listSpecialShow.size(), 1u);
    EXPECT_EQ(cf.listSpecialShow[0].endCon, 2);
    EXPECT_EQ(cf.specialData, old);
}

TEST_F(ObjectAdsCfTest, SpecialConditionValueConversions) {
    struct Case {
        const char* element;
        std::int32_t start, end, delta;
        std::string full, gift;
        bool exLog;
    };
    // Members are read in the fixed order start, end, delta, full, gift, and the first failure
    // ends the reading with the rest at their defaults. That is why a bad delta still lets end
    // become 2 although it stands later in the text, and why a numeric "full" loses the gift text.
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Null counts as 0 or
    // empty text, true as 1.
    const std::vector<Case> cases = {
        {R"({"start":1,"end":2,"delta":3,"full":"cir:1","gift":"cir:2"})", 1, 2, 3, "cir:1", "cir:2", false},
        {R"({"start":"5","end":2.5,"delta":3.5})", 5, 2, 4, "", "", false},
        {R"({"start":null,"end":true,"full":null})", 0, 1, 0, "", "", false},
        {R"({"start":1,"end":2,"full":5,"gift":"cir:2"})", 1, 2, 0, "", "", true},
        {R"({"start":1,"delta":"abc","end":2,"full":"cir:1"})", 1, 2, 0, "", "", true},
        {R"({"start":1,"end":4294967296})", 1, 0, 0, "", "", true},
        {R"({"start":[1],"end":2})", 0, 0, 0, "", "", true},
        {R"({"start":-3,"end":-1,"delta":-2000000000})", -3, -1, -2000000000, "", "", false},
    };
    for (const auto& c : cases) {
        host::LogCapture::clear();
        ObjectAdsCf cf("default");
        cf.parSerSpecial(nlohmann::json::parse(std::string(R"({"data":[)") + c.element + "]}"));
        ASSERT_EQ(cf.listSpecialShow.size(), 1u) << c.element;
        const auto& s = cf.listSpecialShow[0];
        EXPECT_EQ(s.startCon, c.start) << c.element;
        EXPECT_EQ(s.endCon, c.end) << c.element;
        EXPECT_EQ(s.deltal4Show, c.delta) << c.element;
        EXPECT_EQ(s.stepFull, c.full) << c.element;
        EXPECT_EQ(s.stepGift, c.gift) << c.element;
        // A bad value inside an element is logged and the element is kept, whereas an element that
        // is not an object makes the whole call throw.
        EXPECT_EQ(host::LogCapture::contains("mysdk: fromStringData ex="), c.exLog) << c.element;
    }
}

TEST_F(ObjectAdsCfTest, StoredSpecialConditions) {
    struct Case {
        AdsCfText text;
        std::size_t count;  // the list starts with one condition
        bool logged;
    };
    // Stored text is treated more gently than remote data: nothing is thrown. Broken JSON or a
    // top-level object empties the list with a log line, and the 7 between two conditions is
    // skipped with a log line while both neighbours are kept. Very short text is ignored, but "[
    // ]" is long enough to be parsed and so clears the list silently.
    const std::vector<Case> cases = {
        {R"([{"start":0,"end":3,"delta":60000,"gift":"cir:0"},{"start":3,"end":5}])", 2, false},
        {"[1]", 1, false},  // 3 characters: unchanged
        {"", 1, false},
        {std::nullopt, 1, false},
        {"[{\"start\":", 0, true},
        {R"({"start":1,"end":2})", 0, true},
        {R"([{"start":1},7,{"start":2}])", 2, true},
        {"[  ]", 0, false},
    };
    for (const auto& c : cases) {
        std::string name(c.text.value_or("<absent>"));
        host::LogCapture::clear();
        ObjectAdsCf cf("default");
        cf.listSpecialShow = {SpecialConditionShow{}};
        // The stored-text parser fills the list alone. The field must keep this marker even when
        // parsing fails.
        cf.specialData = "unchanged";
        cf.parSerSpecialStep(c.text);
        EXPECT_EQ(cf.listSpecialShow.size(), c.count) << name;
        EXPECT_EQ(host::LogCapture::contains("mysdk: parSerSpecialStep ex="), c.logged) << name;
        EXPECT_EQ(cf.specialData, "unchanged") << name;
    }
}

TEST_F(ObjectAdsCfTest, UnreadableStoredConditionsSurviveALoadAndSave) {
    const std::string broken = R"([{"start":1,"end":2,"full":"cir:3"},)";
    PlayerPrefs::SetString("cf_special_data", broken);
    ObjectAdsCf cf = loaded();
    EXPECT_THAT(cf.listSpecialShow, IsEmpty());
    // The save writes the text field and does not rebuild it from the list, which is empty here.
    // Rebuilding would replace the damaged but perhaps recoverable text.
    cf.saveAllConfig();
    EXPECT_EQ(PlayerPrefs::GetString("cf_special_data", ""), broken);
}

// ---------------------------------------------------------------------------
// Copy and built-in settings.

TEST_F(ObjectAdsCfTest, CoppyFromOtherCopiesAndReparses) {
    // The copy takes the native order from this key and not from the source, whose 1,2,3 must not
    // show up in the target.
    PlayerPrefs::SetString("cf_step_native", "5");
    ObjectAdsCf src("us");
    src.fullTotalOfday = 9;
    src.verShowBanner = 30;
    src.fullTimeStart = 1234;
    // Only the texts are set on the source and its lists stay empty, so numbers found in the
    // target's lists must come from parsing during the copy.
    src.stepShowFull = "cir:6#re:2";
    src.stepShowGift = "";
    src.fullIntervalnumover = "1,4,2";
    src.specialData = R"([{"start":1,"end":2}])";
    src.nativeStepShow = {1, 2, 3};

    host::LogCapture::clear();
    ObjectAdsCf dst("gb");
    dst.coppyFromOther(src);
    // The country code and verShowBanner are not copied: the target stays "gb" and keeps the
    // constructor's 0.
    EXPECT_EQ(dst.countrycode, "gb");
    EXPECT_EQ(dst.verShowBanner, 0);
    EXPECT_EQ(dst.fullTotalOfday, 9);
    // The milliseconds are copied directly. A detour through the store would have cut 1234 to
    // 1000.
    EXPECT_EQ(dst.fullTimeStart, 1234);
    EXPECT_THAT(dst.fullStepShowCircle, ElementsAre(6));
    EXPECT_THAT(dst.giftStepShowCircle, ElementsAre(3));  // empty order: the built-in one
    ASSERT_EQ(dst.fullListIntervalShow.size(), 1u);
    EXPECT_EQ(dst.listSpecialShow.size(), 1u);
    EXPECT_THAT(dst.nativeStepShow, ElementsAre(5));
    EXPECT_TRUE(host::LogCapture::contains("mysdk: object ads coppy us to gb"));
}

TEST_F(ObjectAdsCfTest, BuiltInPlacementLinesAreSettings) {
    // Sixteen digits, a slash and ten digits: this checks the form of an ad unit id and not
    // whether such a unit exists.
    const std::regex id(R"(ca-app-pub-\d{16}/\d{10})");
    struct Line {
        const std::string* value;
        const char* prefix;
        bool hasId;
    };
    for (const Line& l : std::vector<Line>{{&AdIdsConfig::AdmobPlOpenAd, "openad_default,-1,", true},
                                           {&AdIdsConfig::AdmobPlBanner, "bn_default,-1,", true},
                                           {&AdIdsConfig::AdmobPlCl, "cl_default,-1,", false},
                                           {&AdIdsConfig::AdmobPlRect, "rect_default,-1,", false},
                                           {&AdIdsConfig::AdmobPlNative, "nt_default,-1,", false},
                                           {&AdIdsConfig::AdmobPlNtFull, "full_default,-1,", false},
                                           {&AdIdsConfig::AdmobPlFullImg, "full_default,-1,", true},
                                           {&AdIdsConfig::AdmobPlFullAll, "full_default,-1,", true},
                                           {&AdIdsConfig::AdmobPlGift, "gift_default,-1,", true}}) {
        // Has to stop the test on failure, because the next line cuts the prefix off by its length
        // and substr throws when the text is shorter than that.
        ASSERT_TRUE(l.value->starts_with(l.prefix)) << *l.value;
        std::string rest = l.value->substr(std::string(l.prefix).size());
        if (l.hasId) {
            // regex_match must cover the whole remainder, so a trailing comma or a second id fails
            // as well.
            EXPECT_TRUE(std::regex_match(rest, id)) << *l.value;
        } else {
            EXPECT_EQ(rest, "") << *l.value;
        }
    }
    // Both lines have the same prefix and a well-formed id, so the loop would not notice if one
    // had been pasted over the other.
    EXPECT_NE(AdIdsConfig::AdmobPlFullImg, AdIdsConfig::AdmobPlFullAll);

    // The default is looked up during the load, so changing the setting affects objects loaded
    // afterwards without a rebuild.
    AdIdsConfig::AdmobPlGift = "gift_default,-1,ca-app-pub-1111111111111111/2222222222";
    EXPECT_EQ(loaded().adCfPlacementGift, "gift_default,-1,ca-app-pub-1111111111111111/2222222222");
    // Resetting the engine brings the built-in id back, which also keeps the changed line from
    // leaking into later tests.
    host::Engine::reset();
    EXPECT_EQ(AdIdsConfig::AdmobPlGift, std::string("gift_default,-1,") + AdIdsConfig::kDefaultGiftId);
}

}  // namespace
