#pragma once
// Built-in ad settings of the deployment: the default placement lines that the
// AdMob adapters add after the configured lines of each ad kind, the default
// floor strings of the myTarget and Yandex adapters, and a few keys.
//
// A placement line is "names,high-priority index,ids" (see AdPlacement.h). The
// ad-unit ids below are placeholders of the right form ("ca-app-pub-" + 16
// digits + "/" + 10 digits); a deployment replaces the lines with its own
// account's ids at start-up, after the engine reset (the reset restores these
// built-in values).
#include <string>

namespace davazi::sdk {

struct AdIdsConfig {
    // The built-in ad-unit ids, one per kind.
    static constexpr const char* kDefaultOpenAdId = "ca-app-pub-0000000000000000/1000000001";
    static constexpr const char* kDefaultBannerId = "ca-app-pub-0000000000000000/1000000002";
    static constexpr const char* kDefaultFullId = "ca-app-pub-0000000000000000/1000000003";
    static constexpr const char* kDefaultFullImgId = "ca-app-pub-0000000000000000/1000000004";
    static constexpr const char* kDefaultGiftId = "ca-app-pub-0000000000000000/1000000005";
    static constexpr const char* kDefaultAdvertyApiKey = "00000000-0000-0000-0000-000000000000";

    // App-open ads.
    static inline std::string AdmobPlOpenAd = std::string("openad_default,-1,") + kDefaultOpenAdId;
    // Bottom banner.
    static inline std::string AdmobPlBanner = std::string("bn_default,-1,") + kDefaultBannerId;
    // Collapsible banner.
    static inline std::string AdmobPlCl = "cl_default,-1,";
    // Rectangle banner.
    static inline std::string AdmobPlRect = "rect_default,-1,";
    // Native ads.
    static inline std::string AdmobPlNative = "nt_default,-1,";
    // Native full-screen ads.
    static inline std::string AdmobPlNtFull = "full_default,-1,";
    // Interstitials of the second AdMob instance.
    static inline std::string AdmobPlFullImg = std::string("full_default,-1,") + kDefaultFullImgId;
    // Interstitials.
    static inline std::string AdmobPlFullAll = std::string("full_default,-1,") + kDefaultFullId;
    // Rewarded ads.
    static inline std::string AdmobPlGift = std::string("gift_default,-1,") + kDefaultGiftId;

    static inline std::string AdmobImmirsive = "";
    static inline std::string TargetBnFloor = "";
    static inline std::string TargetFullFloor = "";
    static inline std::string TargetGiftFloor = "";
    static inline std::string YandexBnFloor = "";
    static inline std::string YandexFullFloor = "";
    static inline std::string YandexGiftFloor = "";
    static inline std::string OdeeoApikey = "";
    // API key of the in-world ad network (not read by any code).
    static inline std::string AdvertyApiKey = kDefaultAdvertyApiKey;

    // Puts every setting above back to its built-in value.
    static void restoreDefaults();
};

// Per-platform app and ad-unit ids (unused).
struct AdsId {
    std::string andAppId;
    std::string andBannerId;
    std::string andFullId;
    std::string andRewardId;
    std::string iosAppId;
    std::string iosBannerId;
    std::string iosFullId;
    std::string iosRewardId;
};

}  // namespace davazi::sdk
