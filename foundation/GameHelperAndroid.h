#pragma once
// The only path to the maker's Android utility plugin: each operation makes one
// call into "davazi.plugin.util.GameUtil" or "davazi.plugin.util.TimeUtil" and
// hands the Java result back unchanged. Nothing is absorbed: a Java failure
// reaches the caller after every handle is released.
#include <cstdint>
#include <string>
#include <vector>

namespace davazi::plugin::Android {

inline constexpr const char* kGameUtilClass = "davazi.plugin.util.GameUtil";
inline constexpr const char* kTimeUtilClass = "davazi.plugin.util.TimeUtil";

// Event arguments with a country code; nothing creates or raises them.
struct GetCountryCodeArgs {
    std::string CountryCode;
};

struct GameHelperAndroid {
    static std::string getCountryCode(bool isRequestPermission);
    static std::string getLanguageCode();
    static void getAdsIdentify();
    static void Vibrate(int amply, int lenght);
    static void setRemoveAds4OpenAds(int isRemove);
    static void configAppOpenAd(int typeShow, int showAtOpen, int isShowFirst, int deltaTimeShow,
                                const std::string& aid);
    static void showAppOpenAd(bool isShowFirst);
    static bool isOpenAdLoaded();
    static void setAllowShowOpen(bool isAllowShowOpenAd);
    static void appReview();
    static void showCMP(bool istest);
    static void fixbugBanner();
    static int getFreeMem();
    static void setupEnviromentNotify(const std::string& nameAc, const std::string& nameIcon);
    static void setupLocalNotifyNotify(const std::string& dataNoti);
    static void switchFlash(bool isOn);
    static void ScreenInfo();
    static std::int64_t CurrentTimeMilisReal();
    static bool checkPackageAppIsPresent(const std::string& pkg);
    static void Share(const std::string& body, const std::string& subject, const std::string& url,
                      const std::vector<std::string>& filePaths, const std::string& mimeType, bool chooser,
                      const std::string& chooserText);
};

}  // namespace davazi::plugin::Android
