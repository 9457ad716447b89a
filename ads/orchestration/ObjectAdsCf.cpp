// The ads configuration's fields and their mirror keys in the key-value store.
#include "ads/orchestration/ObjectAdsCf.h"

#include <limits>
#include <utility>

#include "ads/orchestration/AdIdsConfig.h"
#include "foundation/PlayBounds.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

using platform::PlayerPrefs;

// Null until a function is assigned, so it has to be tested before it is called.
std::int32_t (*ObjectAdsCf::hubStatusLogicIron)() = nullptr;

// Rebuilds the built-in ad ids. The placement texts share one shape, a name, -1 and then the id;
// those without a built-in id end right after the second comma. loadFromPlayerPrefs uses most of
// these texts as fallbacks for the "cf_placement_" keys, so a change made here reaches a
// configuration only at its next load, and only for keys the store does not hold.
void AdIdsConfig::restoreDefaults() {
    AdmobPlOpenAd = std::string("openad_default,-1,") + kDefaultOpenAdId;
    AdmobPlBanner = std::string("bn_default,-1,") + kDefaultBannerId;
    AdmobPlCl = "cl_default,-1,";
    AdmobPlRect = "rect_default,-1,";
    AdmobPlNative = "nt_default,-1,";
    AdmobPlNtFull = "full_default,-1,";
    AdmobPlFullImg = std::string("full_default,-1,") + kDefaultFullImgId;
    AdmobPlFullAll = std::string("full_default,-1,") + kDefaultFullId;
    AdmobPlGift = std::string("gift_default,-1,") + kDefaultGiftId;
    // These have no built-in value. They are static and may hold earlier settings, so a reset has
    // to empty them explicitly.
    AdmobImmirsive.clear();
    TargetBnFloor.clear();
    TargetFullFloor.clear();
    TargetGiftFloor.clear();
    YandexBnFloor.clear();
    YandexFullFloor.clear();
    YandexGiftFloor.clear();
    OdeeoApikey.clear();
    AdvertyApiKey = kDefaultAdvertyApiKey;
}

// Kept here, beside the configuration that reads these settings, so that every
// program using the configuration links the reset.
TANDREL_PROCESS_RESET(resetAdIdsConfig) { AdIdsConfig::restoreDefaults(); }

namespace {

// The banner, full and gift orders serve twice: as the value of an unset key, and again in
// parseLoadedTexts when the stored text yields neither a circle list nor a re list. The native
// order is used only as the value of an unset key.
constexpr const char* kDefaultStepBanner = "cir:3#re:0";
constexpr const char* kDefaultStepFull = "cir:3#re:0,10";
constexpr const char* kDefaultStepGift = "cir:3#re:0";
constexpr const char* kDefaultStepNative = "0,10";

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, where a bare cast would give
// a negative number.
std::int32_t clampToInt32(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

}  // namespace

// Turns seconds into 32-bit milliseconds, stopping at the ends of the range. For example,
// 2,147,483 s gives 2,147,483,000, while 2,147,484 s would pass the 32-bit maximum and gives
// 2,147,483,647.
std::int32_t ObjectAdsCf::secondsToMillis32(std::int64_t seconds) {
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000;
    // Tested before the multiplication, because a signed 64-bit overflow is undefined behaviour
    // and could not be detected afterwards. Within the limit the product fits 64 bits, and
    // clampToInt32 does the rest.
    if (seconds > limit) return std::numeric_limits<std::int32_t>::max();
    if (seconds < -limit) return std::numeric_limits<std::int32_t>::min();
    return clampToInt32(seconds * 1000);
}

// Sets the country code only; the settings themselves come from loadFromPlayerPrefs or
// coppyFromOther, and the latter leaves this code unchanged.
ObjectAdsCf::ObjectAdsCf(std::string code) : countrycode(std::move(code)) {}

// Fills the fields from the store, where the second argument of a read is the value for an unset
// key, and then parses the texts into lists. The parsing has to come last because it works on the
// string fields read before it. The key names are repeated in the save methods, so a renamed key
// must be changed in both places or saved values will no longer be found.
void ObjectAdsCf::loadFromPlayerPrefs() {
    maskAdsStatus = PlayerPrefs::GetInt("cf_mask_ads_status", 15);
    clIntervalnumover = PlayerPrefs::GetString("cf_clNumover", "");

    stepShowBanner = PlayerPrefs::GetString("cf_step_banner", kDefaultStepBanner);
    timeReloadBanner = PlayerPrefs::GetInt("cf_time_reload_banner", 15);
    timeChangeCl2Banner = PlayerPrefs::GetInt("cf_time_change_banner", 15);
    timeAutoReloadBanner = PlayerPrefs::GetInt("cf_time_autoreload_banner", -1);
    timeAutoReloadBannerCl = PlayerPrefs::GetInt("cf_time_autoreload_bannercl", -1);
    typeAutoReloadBannerCl = PlayerPrefs::GetInt("cf_type_autoreload_bannercl", 0);

    fullTotalOfday = PlayerPrefs::GetInt("cf_fullTotalOfday", 200);
    fullLevelStart = PlayerPrefs::GetInt("cf_fullLevelStart", 1);
    fullSessionStart = PlayerPrefs::GetInt("cf_fullSessionStart", 1);
    full2LevelStart = PlayerPrefs::GetInt("cf_full2LevelStart", 2000);
    // The store holds whole seconds and the field milliseconds: a stored 90 becomes 90000. The
    // value is widened to 64 bits before the multiplication, since 3,000,000 s would already
    // overflow 32-bit milliseconds. saveFullConfig makes the reverse conversion.
    fullTimeStart = std::int64_t{PlayerPrefs::GetInt("cf_fullTimeStart", 0)} * 1000;
    fullDefaultNumover = PlayerPrefs::GetInt("cf_fulldefaultnumover", 1);
    full2Numover = PlayerPrefs::GetInt("cf_full2numover", 2);
    fullIntervalnumover = PlayerPrefs::GetString("cf_fullNumover", "");
    fullStepLevel = PlayerPrefs::GetString("cf_fullsteplevel", "");
    fullDeltatime = PlayerPrefs::GetInt("cf_fullDeltatime", 30000);
    full2Deltatime = PlayerPrefs::GetInt("cf_full2Deltatime", 150000);
    full2TypeShow = PlayerPrefs::GetInt("cf_full2TypeShow", 2);
    typeLoadStart = PlayerPrefs::GetInt("cf_type_full_start", 1);
    fullShowPlaying = PlayerPrefs::GetInt("cf_fullShowPlaying", 0);
    isLoadMaxLow = PlayerPrefs::GetInt("cf_load_maxlow", 0);

    stepShowFull = PlayerPrefs::GetString("cf_step_full", kDefaultStepFull);
    stepShowFull2 = PlayerPrefs::GetString("cf_step_full2", "");
    excluseFullrunning = PlayerPrefs::GetString("cf_full_excluse_run", "");

    giftTotalOfday = PlayerPrefs::GetInt("cf_giftTotalOfday", 200);
    // The result of atMostForPlay is what the field keeps, so a later saveGiftConfig writes that
    // result back and not the raw stored number. Unlike cf_fullTimeStart, this key is in
    // milliseconds in the store as well, so nothing is scaled.
    giftDeltatime = atMostForPlay("cf_giftDeltatime", PlayerPrefs::GetInt("cf_giftDeltatime", 5000),
                                  kGiftDeltatimeMostMillis, "milliseconds");
    stepShowGift = PlayerPrefs::GetString("cf_step_gift", kDefaultStepGift);

    OpenAdShowtype = PlayerPrefs::GetInt("cf_open_ad_type", 4);
    OpenAdShowat = PlayerPrefs::GetInt("cf_open_ad_showat", 1);
    OpenAdIsShowFirstOpen = PlayerPrefs::GetInt("cf_open_ad_show_firstopen", 1);
    OpenAdDelTimeOpen = PlayerPrefs::GetInt("cf_open_ad_deltime", 30);
    OpenadLvshow = PlayerPrefs::GetInt("cf_open_ad_level_show", 1);
    // Bounded in the same way as the gift interval, but counted in seconds; the unit passed along
    // has to agree with the unit of the limit.
    OpenAdTimeWaitShowFirst = atMostForPlay("cf_open_ad_wait_first", PlayerPrefs::GetInt("cf_open_ad_wait_first", 60),
                                            kOpenAdWaitFirstMostSeconds, "seconds");
    typeMyopenAd = PlayerPrefs::GetInt("cf_type_myopenad", 0);

    // The fallbacks are read from AdIdsConfig at this moment, so ids changed there after the load
    // do not reach these fields. Any non-default ids have to be in place before loading.
    adCfPlacementOpen = PlayerPrefs::GetString("cf_placement_openad", AdIdsConfig::AdmobPlOpenAd);
    adCfPlacementBanner = PlayerPrefs::GetString("cf_placement_banner", AdIdsConfig::AdmobPlBanner);
    adCfPlacementCollapse = PlayerPrefs::GetString("cf_placement_collapse", AdIdsConfig::AdmobPlCl);
    adCfPlacementRect = PlayerPrefs::GetString("cf_placement_rect", AdIdsConfig::AdmobPlRect);
    adCfPlacementNative = PlayerPrefs::GetString("cf_placement_native", AdIdsConfig::AdmobPlNative);
    adCfPlacementNtFull = PlayerPrefs::GetString("cf_placement_ntfull", AdIdsConfig::AdmobPlNtFull);
    // The fallback for full-screen ads is AdmobPlFullAll; AdmobPlFullImg is a separate text that
    // this load does not use.
    adCfPlacementFull = PlayerPrefs::GetString("cf_placement_full", AdIdsConfig::AdmobPlFullAll);
    adCfPlacementGift = PlayerPrefs::GetString("cf_placement_gift", AdIdsConfig::AdmobPlGift);

    mytargetStepFloorECPMBanner = PlayerPrefs::GetString("mytarget_banner_floor_ecpm", "");
    mytargetStepFloorECPMFull = PlayerPrefs::GetString("mytarget_full_floor_ecpm", "");
    mytargetStepFloorECPMGift = PlayerPrefs::GetString("mytarget_gift_floor_ecpm", "");
    yandexStepFloorECPMBanner = PlayerPrefs::GetString("yandex_banner_floor_ecpm", "");
    yandexStepFloorECPMFull = PlayerPrefs::GetString("yandex_full_floor_ecpm", "");
    yandexStepFloorECPMGift = PlayerPrefs::GetString("yandex_gift_floor_ecpm", "");

    specialType = PlayerPrefs::GetInt("cf_special_type", 0);
    specialData = PlayerPrefs::GetString("cf_special_data", "");

    // The native order is handed over as an argument because its text is not kept in a field here,
    // unlike the other orders.
    parseLoadedTexts(PlayerPrefs::GetString("cf_step_native", kDefaultStepNative));
}

// The parses of loadFromPlayerPrefs, in its order; empty network orders fall
// back to the built-in ones (the string fields keep their texts).
void ObjectAdsCf::parseLoadedTexts(AdsCfText nativeText) {
    // The flag picks the target of the shared parser: false for the interval text stored under
    // "cf_clNumover", true further down for the one under "cf_fullNumover".
    parserIntervalnumoverShow(clIntervalnumover, false);

    parSerStepBN(stepShowBanner);
    // The built-in order is used only when both lists came out empty; a text that fills just one
    // of them is accepted as it is. As stepShowBanner keeps the unusable text, a save writes that
    // text back and the next load falls back again.
    if (bnStepShowCircle.empty() && bnStepShowRe.empty()) parSerStepBN(kDefaultStepBanner);

    parSerStepNative(nativeText);

    parserIntervalnumoverShow(fullIntervalnumover, true);
    parserFullStepLevelShow(fullStepLevel);

    parSerStepFull(stepShowFull);
    parSerStepFull2(stepShowFull2);
    // Looks only at the lists of the first full order. The second order may stay empty, as its
    // default text is empty too, and gets no built-in replacement here.
    if (fullStepShowCircle.empty() && fullStepShowRe.empty()) parSerStepFull(kDefaultStepFull);

    parSerExcluseFull(excluseFullrunning);

    parSerStepGift(stepShowGift);
    if (giftStepShowCircle.empty() && giftStepShowRe.empty()) parSerStepGift(kDefaultStepGift);

    parSerSpecialStep(specialData);
}

// Writes the general, open-ad, placement, floor and special settings itself and leaves the banner,
// full and gift groups to their own methods, which can also be called alone to store one group.
// The string fields go out as texts; the lists parsed from them are not stored separately.
void ObjectAdsCf::saveAllConfig() {
    PlayerPrefs::SetInt("cf_open_ad_type", OpenAdShowtype);
    PlayerPrefs::SetInt("cf_open_ad_showat", OpenAdShowat);
    PlayerPrefs::SetInt("cf_open_ad_show_firstopen", OpenAdIsShowFirstOpen);
    PlayerPrefs::SetInt("cf_open_ad_deltime", OpenAdDelTimeOpen);
    PlayerPrefs::SetInt("cf_open_ad_level_show", OpenadLvshow);
    PlayerPrefs::SetInt("cf_open_ad_wait_first", OpenAdTimeWaitShowFirst);
    PlayerPrefs::SetInt("cf_type_myopenad", typeMyopenAd);
    PlayerPrefs::SetInt("cf_mask_ads_status", maskAdsStatus);
    PlayerPrefs::SetInt("android_build_ver_show_bn", verShowBanner);

    PlayerPrefs::SetString("cf_placement_openad", adCfPlacementOpen);
    PlayerPrefs::SetString("cf_placement_banner", adCfPlacementBanner);
    PlayerPrefs::SetString("cf_placement_collapse", adCfPlacementCollapse);
    PlayerPrefs::SetString("cf_placement_rect", adCfPlacementRect);
    PlayerPrefs::SetString("cf_placement_native", adCfPlacementNative);
    PlayerPrefs::SetString("cf_placement_ntfull", adCfPlacementNtFull);
    PlayerPrefs::SetString("cf_placement_full", adCfPlacementFull);
    PlayerPrefs::SetString("cf_placement_gift", adCfPlacementGift);

    PlayerPrefs::SetString("mytarget_banner_floor_ecpm", mytargetStepFloorECPMBanner);
    PlayerPrefs::SetString("mytarget_full_floor_ecpm", mytargetStepFloorECPMFull);
    PlayerPrefs::SetString("mytarget_gift_floor_ecpm", mytargetStepFloorECPMGift);
    PlayerPrefs::SetString("yandex_banner_floor_ecpm", yandexStepFloorECPMBanner);
    PlayerPrefs::SetString("yandex_full_floor_ecpm", yandexStepFloorECPMFull);
    PlayerPrefs::SetString("yandex_gift_floor_ecpm", yandexStepFloorECPMGift);

    PlayerPrefs::SetInt("cf_special_type", specialType);
    PlayerPrefs::SetString("cf_special_data", specialData);

    saveBNConfig();
    saveFullConfig();
    saveGiftConfig();
}

void ObjectAdsCf::saveBNConfig() {
    PlayerPrefs::SetString("cf_step_banner", stepShowBanner);
    PlayerPrefs::SetInt("cf_time_reload_banner", timeReloadBanner);
    PlayerPrefs::SetInt("cf_time_change_banner", timeChangeCl2Banner);
    PlayerPrefs::SetInt("cf_time_autoreload_banner", timeAutoReloadBanner);
    PlayerPrefs::SetInt("cf_time_autoreload_bannercl", timeAutoReloadBannerCl);
    PlayerPrefs::SetInt("cf_type_autoreload_bannercl", typeAutoReloadBannerCl);
    // Written from the parsed list and not from clIntervalnumover, so a change made to the list is
    // what gets stored. The text field itself is not updated by this.
    PlayerPrefs::SetString("cf_clNumover", listIntervaltoString(clListIntervalShow));
}

// fullTimeStart loses its part below a second on the way out: 90500 ms is stored as 90 and loads
// back as 90000 ms.
void ObjectAdsCf::saveFullConfig() {
    PlayerPrefs::SetInt("cf_fullTotalOfday", fullTotalOfday);
    PlayerPrefs::SetInt("cf_fullLevelStart", fullLevelStart);
    PlayerPrefs::SetInt("cf_fullSessionStart", fullSessionStart);
    PlayerPrefs::SetInt("cf_full2LevelStart", full2LevelStart);
    // Whole seconds (truncated), within the store's 32-bit range.
    PlayerPrefs::SetInt("cf_fullTimeStart", clampToInt32(fullTimeStart / 1000));
    PlayerPrefs::SetInt("cf_fulldefaultnumover", fullDefaultNumover);
    PlayerPrefs::SetInt("cf_full2numover", full2Numover);
    PlayerPrefs::SetInt("cf_fullShowPlaying", fullShowPlaying);
    // Rebuilt from the parsed list, like the interval text in saveBNConfig, whereas the step level
    // on the next line is stored as the original text.
    PlayerPrefs::SetString("cf_fullNumover", listIntervaltoString(fullListIntervalShow));
    PlayerPrefs::SetString("cf_fullsteplevel", fullStepLevel);
    PlayerPrefs::SetInt("cf_fullDeltatime", fullDeltatime);
    PlayerPrefs::SetInt("cf_full2Deltatime", full2Deltatime);
    PlayerPrefs::SetInt("cf_full2TypeShow", full2TypeShow);
    PlayerPrefs::SetInt("cf_type_full_start", typeLoadStart);
    PlayerPrefs::SetInt("cf_load_maxlow", isLoadMaxLow);
    PlayerPrefs::SetString("cf_step_full", stepShowFull);
    PlayerPrefs::SetString("cf_step_full2", stepShowFull2);
    PlayerPrefs::SetString("cf_full_excluse_run", excluseFullrunning);
}

void ObjectAdsCf::saveGiftConfig() {
    PlayerPrefs::SetInt("cf_giftTotalOfday", giftTotalOfday);
    // Stored in milliseconds without conversion, matching the way loadFromPlayerPrefs reads it.
    PlayerPrefs::SetInt("cf_giftDeltatime", giftDeltatime);
    PlayerPrefs::SetString("cf_step_gift", stepShowGift);
}

// Takes over another configuration's settings in memory only; the store changes when a save method
// is called. Fields are copied one by one, so a new setting has to be added here as well as in the
// load and save methods, or the copy silently keeps its old value. The country code is left out on
// purpose of identity: this object still stands for its own country.
void ObjectAdsCf::coppyFromOther(const ObjectAdsCf& other) {
    OpenAdShowtype = other.OpenAdShowtype;
    OpenAdShowat = other.OpenAdShowat;
    OpenAdIsShowFirstOpen = other.OpenAdIsShowFirstOpen;
    OpenAdDelTimeOpen = other.OpenAdDelTimeOpen;
    OpenadLvshow = other.OpenadLvshow;
    OpenAdTimeWaitShowFirst = other.OpenAdTimeWaitShowFirst;
    typeMyopenAd = other.typeMyopenAd;
    adCfPlacementOpen = other.adCfPlacementOpen;
    timeReloadBanner = other.timeReloadBanner;
    timeChangeCl2Banner = other.timeChangeCl2Banner;
    timeAutoReloadBanner = other.timeAutoReloadBanner;
    timeAutoReloadBannerCl = other.timeAutoReloadBannerCl;
    typeAutoReloadBannerCl = other.typeAutoReloadBannerCl;
    stepShowBanner = other.stepShowBanner;
    clIntervalnumover = other.clIntervalnumover;
    adCfPlacementBanner = other.adCfPlacementBanner;
    adCfPlacementCollapse = other.adCfPlacementCollapse;
    adCfPlacementRect = other.adCfPlacementRect;
    adCfPlacementNative = other.adCfPlacementNative;
    fullTotalOfday = other.fullTotalOfday;
    fullLevelStart = other.fullLevelStart;
    fullSessionStart = other.fullSessionStart;
    full2LevelStart = other.full2LevelStart;
    fullTimeStart = other.fullTimeStart;
    fullDeltatime = other.fullDeltatime;
    full2Deltatime = other.full2Deltatime;
    full2TypeShow = other.full2TypeShow;
    fullShowPlaying = other.fullShowPlaying;
    fullDefaultNumover = other.fullDefaultNumover;
    full2Numover = other.full2Numover;
    stepShowFull = other.stepShowFull;
    stepShowFull2 = other.stepShowFull2;
    fullStepLevel = other.fullStepLevel;
    fullIntervalnumover = other.fullIntervalnumover;
    adCfPlacementNtFull = other.adCfPlacementNtFull;
    adCfPlacementFull = other.adCfPlacementFull;
    adCfPlacementGift = other.adCfPlacementGift;
    excluseFullrunning = other.excluseFullrunning;
    isLoadMaxLow = other.isLoadMaxLow;
    maskAdsStatus = other.maskAdsStatus;
    giftTotalOfday = other.giftTotalOfday;
    giftDeltatime = other.giftDeltatime;
    stepShowGift = other.stepShowGift;
    mytargetStepFloorECPMBanner = other.mytargetStepFloorECPMBanner;
    mytargetStepFloorECPMFull = other.mytargetStepFloorECPMFull;
    mytargetStepFloorECPMGift = other.mytargetStepFloorECPMGift;
    yandexStepFloorECPMBanner = other.yandexStepFloorECPMBanner;
    yandexStepFloorECPMFull = other.yandexStepFloorECPMFull;
    yandexStepFloorECPMGift = other.yandexStepFloorECPMGift;
    specialType = other.specialType;
    specialData = other.specialData;
    typeLoadStart = other.typeLoadStart;

    // Runs after the last copied field, because the lists are rebuilt from the copied texts and
    // not copied themselves. The native order is the exception: its text comes from the store, so
    // the other object has no influence on it.
    parseLoadedTexts(PlayerPrefs::GetString("cf_step_native", kDefaultStepNative));
    platform::Debug::Log("mysdk: object ads coppy " + other.countrycode + " to " + countrycode);
}

}  // namespace davazi::sdk
