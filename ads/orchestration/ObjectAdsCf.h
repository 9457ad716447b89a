#pragma once
// The ads display configuration of one country: daily caps, gaps and gates of
// the interstitial ("full"), second interstitial ("full2") and rewarded ("gift")
// streams, the network orders of every ad kind, banner reload timings, the
// level-interval and level-step tables, the special conditions, the open-ad
// settings, the AdMob placement lines and the myTarget / Yandex floor strings.
//
// Every field has a mirror key in the key-value store ("cf_..." and a few
// others); loadFromPlayerPrefs reads them with their defaults, the save
// operations write them back. The compact text forms:
//   step string     "cir:3,6#re:0,10"   circle (round-robin) and fallback network ids
//   comma list      "0,10"
//   interval string "1,10,3;20,30,2"    start,end,spacing per level range
//   level-step      "1;5;cir:6#re:0&6;9;cir:3"   start;end;step string per level range
//   special data    [{"start":0,"end":3,"delta":60000,"full":"cir:3","gift":"cir:0"}]
// Malformed pieces are skipped or logged, never thrown, except where noted.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace davazi::sdk {

// A text argument that may be absent (std::nullopt) as well as empty.
using AdsCfText = std::optional<std::string_view>;

// Show spacing of interstitials (or collapsible banners) for a level range.
struct IntervalLevelShowfull {
    std::int32_t startlevel = 0;
    std::int32_t endLevel = 0;
    // -1 marks an invalid entry.
    std::int32_t deltal4Show = -1;

    // Reads "start,end,delta". Only an entry of exactly three parts with
    // start < end gets its delta; a part that is not a decimal integer is logged.
    void fromStringData(std::string_view data);
};

// Interstitial network order for a level range (inclusive).
struct StepLevelShowfull {
    std::int32_t startlevel = 0;
    std::int32_t endLevel = 0;
    std::vector<std::int32_t> fullStepShowCircle;
    std::vector<std::int32_t> fullStepShowRe;

    // Reads "start;end;step string". An entry of another number of parts keeps
    // levels 0..0 and empty lists; a malformed level is logged and keeps what was
    // read before it.
    void fromStringData(std::string_view data);
};

// A special condition: while the measured value (sessions or seconds played)
// is in [startCon, endCon), its gap and network orders replace the common ones.
struct SpecialConditionShow {
    std::int32_t startCon = 0;
    std::int32_t endCon = 0;
    // Replaces the interstitial gap (milliseconds) when greater than 1.
    std::int32_t deltal4Show = 0;
    // Replacement step strings of the interstitial and rewarded orders.
    std::string stepFull;
    std::string stepGift;

    // Reads the keys "start", "end", "delta" (integers), "full", "gift" (strings)
    // that are present. A value that does not convert is logged ("mysdk:
    // fromStringData ex=") and ends the read; the fields read before it stay.
    // Throws std::invalid_argument when `ob` is not an object.
    void fromJson(const nlohmann::json& ob);
    void fromJson(const nlohmann::ordered_json& ob);

    // One compact JSON object: "start", "end", "delta", then "full" and "gift"
    // when longer than 3 characters. Texts are escaped.
    std::string toJsonOb() const;
};

class ObjectAdsCf {
public:
    // The ads hub's "logic iron" switch, asked by the banner, interstitial and
    // rewarded order parsers for the rewrite of network 8 in "ru". Null while no
    // hub exists; the hub installs a function that answers its current value.
    static std::int32_t (*hubStatusLogicIron)();

    // Seconds to milliseconds for the 32-bit gap fields, computed in 64 bits and
    // clamped to the 32-bit range.
    static std::int32_t secondsToMillis32(std::int64_t seconds);

    // Upper bounds of the waits that hold the player up, applied where the values
    // are read (store and remote), each cut logged: the launch-ad wait, in
    // seconds, and the least gap between rewarded ads, in milliseconds.
    static constexpr std::int32_t kOpenAdWaitFirstMostSeconds = 300;
    static constexpr std::int32_t kGiftDeltatimeMostMillis = 30 * 60 * 1000;

    explicit ObjectAdsCf(std::string code);

    // ---- Fields, with their store keys and load defaults. ----
    std::string countrycode;
    std::int32_t OpenAdShowtype = 4;           // "cf_open_ad_type", 4
    std::int32_t OpenAdShowat = 0;             // "cf_open_ad_showat", 1
    std::int32_t OpenAdIsShowFirstOpen = 0;    // "cf_open_ad_show_firstopen", 1
    std::int32_t OpenAdDelTimeOpen = 0;        // "cf_open_ad_deltime", 30
    std::int32_t OpenadLvshow = 0;             // "cf_open_ad_level_show", 1
    std::int32_t OpenAdTimeWaitShowFirst = 0;  // "cf_open_ad_wait_first", 60 (seconds)
    std::int32_t typeMyopenAd = 0;             // "cf_type_myopenad", 0
    std::string adCfPlacementOpen;             // "cf_placement_openad", AdIdsConfig::AdmobPlOpenAd
    std::int32_t verShowBanner = 0;            // "android_build_ver_show_bn", written only
    std::int32_t timeReloadBanner = 0;         // "cf_time_reload_banner", 15 (seconds)
    std::int32_t timeChangeCl2Banner = 0;      // "cf_time_change_banner", 15 (seconds)
    std::int32_t timeAutoReloadBanner = 0;     // "cf_time_autoreload_banner", -1 (seconds)
    std::int32_t timeAutoReloadBannerCl = 0;   // "cf_time_autoreload_bannercl", -1 (seconds)
    std::int32_t typeAutoReloadBannerCl = 0;   // "cf_type_autoreload_bannercl", 0
    std::string stepShowBanner;                // "cf_step_banner", "cir:3#re:0"
    std::string clIntervalnumover;             // "cf_clNumover", ""
    std::string adCfPlacementBanner;           // "cf_placement_banner", AdIdsConfig::AdmobPlBanner
    std::string adCfPlacementCollapse;         // "cf_placement_collapse", AdIdsConfig::AdmobPlCl
    std::string adCfPlacementRect;             // "cf_placement_rect", AdIdsConfig::AdmobPlRect
    std::vector<std::int32_t> bnStepShowCircle;
    std::vector<std::int32_t> bnStepShowRe;
    std::vector<std::int32_t> nativeStepShow;  // from "cf_step_native" (read only), "0,10"
    std::string adCfPlacementNative;           // "cf_placement_native", AdIdsConfig::AdmobPlNative
    std::int32_t fullTotalOfday = 0;           // "cf_fullTotalOfday", 200
    std::int32_t fullLevelStart = 0;           // "cf_fullLevelStart", 1
    std::int32_t fullSessionStart = 0;         // "cf_fullSessionStart", 1
    std::int32_t full2LevelStart = 0;          // "cf_full2LevelStart", 2000
    // Milliseconds after the first open before interstitials; stored in whole
    // seconds under "cf_fullTimeStart" (default 0). 64-bit so that any stored
    // 32-bit count of seconds converts exactly.
    std::int64_t fullTimeStart = 0;
    std::int32_t fullDeltatime = 0;            // "cf_fullDeltatime", 30000 (ms)
    std::int32_t full2Deltatime = 0;           // "cf_full2Deltatime", 150000 (ms)
    std::int32_t full2TypeShow = 0;            // "cf_full2TypeShow", 2
    std::int32_t fullShowPlaying = 0;          // "cf_fullShowPlaying", 0
    std::int32_t fullDefaultNumover = 2;       // "cf_fulldefaultnumover", 1
    std::int32_t full2Numover = 2;             // "cf_full2numover", 2
    std::string stepShowFull;                  // "cf_step_full", "cir:3#re:0,10"
    std::string stepShowFull2;                 // "cf_step_full2", "" (comma list)
    std::string fullStepLevel;                 // "cf_fullsteplevel", "" (level-step string)
    std::string fullIntervalnumover;           // "cf_fullNumover", "" (interval string)
    std::string adCfPlacementNtFull;           // "cf_placement_ntfull", AdIdsConfig::AdmobPlNtFull
    std::string adCfPlacementFull;             // "cf_placement_full", AdIdsConfig::AdmobPlFullAll
    std::string adCfPlacementGift;             // "cf_placement_gift", AdIdsConfig::AdmobPlGift
    std::string excluseFullrunning;            // "cf_full_excluse_run", "" (comma list)
    std::vector<IntervalLevelShowfull> fullListIntervalShow;
    std::vector<StepLevelShowfull> fullListStepLevelShow;
    std::vector<std::int32_t> fullStepShowCircle;
    std::vector<std::int32_t> fullStepShowRe;
    std::vector<std::int32_t> fullExcluseShowRunning;
    std::vector<std::int32_t> full2StepShowCircle;
    std::vector<IntervalLevelShowfull> clListIntervalShow;
    std::int32_t isLoadMaxLow = 0;             // "cf_load_maxlow", 0
    // Enabled kinds: bit 1 banners, 2 interstitials, 4 rewarded ads.
    std::int32_t maskAdsStatus = 15;           // "cf_mask_ads_status", 15
    std::int32_t giftTotalOfday = 0;           // "cf_giftTotalOfday", 200
    std::int32_t giftDeltatime = 0;            // "cf_giftDeltatime", 5000 (ms)
    std::string stepShowGift;                  // "cf_step_gift", "cir:3#re:0"
    std::vector<std::int32_t> giftStepShowCircle;
    std::vector<std::int32_t> giftStepShowRe;
    std::string mytargetStepFloorECPMBanner;   // "mytarget_banner_floor_ecpm", ""
    std::string mytargetStepFloorECPMFull;     // "mytarget_full_floor_ecpm", ""
    std::string mytargetStepFloorECPMGift;     // "mytarget_gift_floor_ecpm", ""
    std::string yandexStepFloorECPMBanner;     // "yandex_banner_floor_ecpm", ""
    std::string yandexStepFloorECPMFull;       // "yandex_full_floor_ecpm", ""
    std::string yandexStepFloorECPMGift;       // "yandex_gift_floor_ecpm", ""
    // 0: special conditions measure the session count, else the seconds played.
    std::int32_t specialType = 0;              // "cf_special_type", 0
    std::string specialData;                   // "cf_special_data", "" (JSON array)
    std::vector<SpecialConditionShow> listSpecialShow;
    std::int32_t typeLoadStart = 1;            // "cf_type_full_start", 1

    // ---- Store. ----
    // Fills every field from the store and parses the texts into the lists.
    void loadFromPlayerPrefs();
    // Open-ad fields, maskAdsStatus, verShowBanner, placement lines, floor
    // strings and special conditions, then the three saves below.
    void saveAllConfig();
    void saveBNConfig();
    void saveFullConfig();
    void saveGiftConfig();
    // Copies every configuration field of `other` except countrycode and
    // verShowBanner, re-parses as loadFromPlayerPrefs does and reads the native
    // list from the store.
    void coppyFromOther(const ObjectAdsCf& other);

    // ---- Parsers. Absent or empty texts change nothing unless noted. ----
    // Step strings into the circle and fallback lists of the kind.
    void parSerStepBN(AdsCfText step);
    void parSerStepFull(AdsCfText step);
    void parSerStepGift(AdsCfText step);
    // Comma lists.
    void parSerStepNative(AdsCfText step);
    void parSerStepFull2(AdsCfText step);
    void parSerExcluseFull(AdsCfText excluse);
    // Interval string into fullListIntervalShow (isFull) or clListIntervalShow;
    // the list is cleared whatever the text.
    void parserIntervalnumoverShow(AdsCfText data, bool isFull);
    // Level-step string into fullListStepLevelShow (cleared first).
    void parserFullStepLevelShow(AdsCfText data);
    // The remote special-condition object {"type":n,"data":[...]}; null means
    // absent. Throws (std::exception) when "data" is not an array, an element is
    // not an object, or "type" does not convert; the list is cleared by then.
    void parSerSpecial(const nlohmann::json& dicdata);
    void parSerSpecial(const nlohmann::ordered_json& dicdata);
    // The stored special-condition array (texts of 3 characters or fewer change nothing).
    void parSerSpecialStep(AdsCfText data);

    // "start,end,delta" entries joined by ';'.
    static std::string listIntervaltoString(const std::vector<IntervalLevelShowfull>& list);
    // The first level-step entry whose range holds `lv`, or nullptr. The pointer
    // stays valid until the table is parsed again.
    const StepLevelShowfull* GetStepLevelShowfull(int lv) const;

private:
    void parseLoadedTexts(AdsCfText nativeText);
    template <class Json>
    void parSerSpecialImpl(const Json& dicdata);
};

namespace adscf_detail {
// A decimal 32-bit integer with optional surrounding white space and sign.
std::optional<std::int32_t> tryParseInt32(std::string_view text);
// Step string into two lists ("cir:" and "re:" items); lists are replaced only
// when their item is present.
void parseStepString(std::string_view step, std::vector<std::int32_t>& circle, std::vector<std::int32_t>& re);
// Comma list: cleared, then every decimal piece in order.
void parseCommaList(std::string_view text, std::vector<std::int32_t>& out);
}  // namespace adscf_detail

}  // namespace davazi::sdk
