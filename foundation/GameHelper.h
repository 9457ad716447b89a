#pragma once
// The device helper: the device's id, country, language and advertising id, kept in
// the key-value store across launches, plus the small platform services reached
// through it (vibration, store links and review, consent form, the plugin's
// app-open ad and the choice of the launch ad).
//
// The Android plugin's answers arrive as the messages "HandleGetCountryCode" and
// "HandleGetAdsIdentify" to the scene object carrying this component.
#include <cstdint>
#include <string>
#include <vector>

#include "ads/orchestration/AdCallBack.h"
#include "platform/Scene.h"

namespace davazi::sdk {

enum Type_vibreate : std::int32_t {
    Vib_Max = 0,
    Vib_Error = 1,
    Vib_Success = 2,
    Vib_Waring = 3,
    Vib_Light = 4,
    Vib_Medium = 5,
    Vib_Heavy = 6,
    Vib_Min = 7,
};

class GameHelper : public platform::Component {
public:
    static constexpr const char* CountryDefault = "default";
    static constexpr const char* KeyConfigVibrate = "key_config_vibrate";

    // Address forms; "{0}" stands for the package or page id.
    static std::string urlStoreMarket;    // the store app's page of a package
    static std::string urlStoreWeb;       // the store's web page of a package
    static std::string urlFanpageApp;     // the social network app's page link
    static std::string urlFanpageWeb;     // the social network's web page
    static std::string packageSocialApp;  // package of the social network app

    // The first instance, set at its creation.
    static GameHelper* Instance;
    // The consent form was asked for during this run.
    static bool isShowCMP;

    std::string deviceid;
    std::string countryCode;
    std::string languageCode;
    std::string AdsIdentify;
    // One-shot permission of the launch ad.
    bool isAlowShowOpen = false;

    GameHelper();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Device and plugin answers.
    static std::int64_t CurrentTimeMilisReal();
    void getLanguageCode();
    void getCountryCode();
    void getAdsIdentify();
    void HandleGetCountryCode(const std::string& description);
    void HandleGetAdsIdentify(const std::string& description);

    // Launch ad and the plugin's app-open ad.
    bool showAppOpenAdFirst();
    void loadAppOpenAdFull4First();
    void setFlagAdShowing();
    void setAllowShowOpenAd(bool isShowopen);
    void configAppOpenAd(int typeShow, int showat, int isShowFirstOpen, int deltime, const std::string& adid);
    static void setRemoveAds4OpenAds(int isRemove);
    bool isOpenAdLoaded();
    // The callback of the launch interstitial (one, reused).
    const AdCallBack& launchAdCallBack() const { return cbShowFirst_; }

    // Consent and tracking.
    static bool showCMP();
    static bool isRequestIDFA();
    static void requestIDFA();

    // Store, links, review.
    void gotoStore(const std::string& idapp);
    void gotoLink(const std::string& url);
    std::string getlinkStore();
    std::string getlinkHttpStore();
    void openFanpage(const std::string& pageid);
    bool checkPackageAppIsPresent(const std::string& package);
    bool appReview();
    void rate();

    // Vibration.
    void Vibrate(Type_vibreate type);
    static void ChangeSettingVibrate(bool value);

    // Small services.
    static int getFreeMem();
    static void switchFlash(bool isOn);
    static float getScreenWidth();
    void pushNotify(int when, const std::string& title, const std::string& msg);
    static void fixbugBanner();
    static void ScreenInfo();
    static int getFreeDisk();
    static bool checkLvXaDu();
    static bool deleteImagesFromImessage(const std::vector<std::string>& listNames, const std::string& groupName);
    static bool deleteImageFromImessage(const std::string& listName, const std::string& groupName);
    static bool shareImages2Imessage(const std::vector<std::string>& listNames, const std::vector<int>& lenDatas,
                                     const std::vector<std::uint8_t>& datas, const std::string& nameGroup);
    static bool shareImage2Imessage(const std::vector<std::uint8_t>& data, const std::string& nameImg,
                                    const std::string& nameGroup);
    void checkCountryNoInapp();

private:
    AdCallBack cbShowFirst_;
};

}  // namespace davazi::sdk
