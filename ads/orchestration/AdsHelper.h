#pragma once
// The ads hub: the scene component through which the game and the SDK ask for ads.
//
// It owns the registry of network adapters (AdsBase), the ads display
// configuration in force (ObjectAdsCf), the per-kind network lists the load and
// show waterfalls walk, the per-placement show rules (AdCfPlacement), and the
// state all ad kinds share (busy flag, daily counters, first-open time, special
// condition, total-show counter).
//
// The implementation is split by pipeline:
//   AdsHelper.cpp           creation, start, registry, lists, rules, shared state
//   AdsHelperFull.cpp       interstitials
//   AdsHelperFull2.cpp      second interstitial
//   AdsHelperGift.cpp       rewarded ads
//   AdsHelperBanner.cpp     bottom, collapsible and rectangle banners
//   AdsHelperNative.cpp     native and open ads
//   AdsHelperRemoveAds.cpp  remove-ads word and ad-free windows
//
// Main thread only. "now" is GameHelper::CurrentTimeMilisReal() (milliseconds).
// Adapter slots are scene values: set them before the first frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/orchestration/AdCallBack.h"
#include "ads/orchestration/AdPlacement.h"
#include "ads/orchestration/AdsBase.h"
#include "ads/orchestration/ObjectAdsCf.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class AdsNativeObject;

class AdsHelper : public platform::Component {
public:
    using AdsRef = platform::Handle<AdsBase>;

    // ---- Statics ----
    // The first instance created; later instances leave it unchanged and stay idle.
    static AdsHelper* Instance;
    // Full-screen ads shown over the app's lifetime ("mem_count_to_show").
    static int countTotalShowAds;
    // Raised with 1 after an interstitial show starts, 2 after a rewarded show starts.
    static platform::Event<int> CBShowFullGift;
    // Raised when an adapter reports a banner's screen rectangle (network id, rectangle).
    static platform::Event<int, platform::Rect> CBGetHighBanner;

    // ---- Scene values ----
    // Adapter slots. Network 0 is always adsAdmobMy, network 10 adsAdmobMyLower;
    // adsAdmob and adsAdmobLower are carried but not used on their own.
    AdsRef adsAdmob;
    AdsRef adsAdmobMy;
    AdsRef adsAdmobLower;
    AdsRef adsAdmobMyLower;
    AdsRef adsIron;
    AdsRef adsApplovinMax;
    AdsRef adsApplovinMaxLow;
    AdsRef adsMyTarget;
    AdsRef adsMyYandex;
    AdsRef adsToponMe;
    // The slots by the network id the hub registers each under, in registration
    // order: 0 adsAdmobMy, 10 adsAdmobMyLower, 3 adsIron, 6 adsApplovinMax,
    // 11 adsApplovinMaxLow, 8 adsMyTarget, 9 adsMyYandex, 12 adsToponMe.
    struct NetworkSlot {
        int id;
        AdsRef AdsHelper::*slot;
    };
    static const NetworkSlot kNetworkSlots[8];
    // The slot of a network id, or nullptr for an id without one.
    AdsRef* slotOf(int networkId);

    std::string OpenAdIdAndroid;   // fallback app-open ad-unit id
    int LowPoint4LogVipAds = 15;   // threshold of the high-value-user log
    int StepPoint4LogVipAds = 5;   // step of the high-value-user log
    // Full-screen backdrop of interstitials and rewarded ads (first child: second layer).
    platform::Handle<platform::GameObject> bgFullGift;
    // Banner backdrop image.
    platform::Handle<platform::GameObject> ImgBgBanner;
    bool isFullLoadStart = false;      // preload an interstitial 1.1 s after the adapters start
    bool isGiftLoadStart = false;      // preload a rewarded ad 1.1 s after the adapters start
    bool isFullLoadWhenClose = false;  // the adapter base reloads after an interstitial closed
    bool isGiftLoadWhenClose = false;  // the adapter base reloads after a rewarded ad closed
    std::string AdmobAppID4Android;
    std::string AdmobAppID4iOS;
    std::string OpenAdIdiOS;
    std::string AdsVersion;
    std::string AdsIdentifierVersion;
    bool iSCommentAndroidSupport = false;
    std::string gradleVersion = "4.0.1";

    // ---- Registry, configuration, lists ----
    // Network id -> adapter, in registry order (0, 10, 3, 6, 11, 8, 9, 12 as present).
    std::vector<std::pair<int, AdsRef>> listAds;
    // The configuration in force.
    ObjectAdsCf currConfig{"default"};
    // Placement name -> show rule. Rules are added or updated, never removed.
    std::map<std::string, std::shared_ptr<AdCfPlacement>> listAdCf;

    std::vector<AdsRef> listStepShowBNCircle;
    std::vector<AdsRef> listStepShowBNRe;
    std::vector<AdsRef> listStepShowGiftCircle;
    std::vector<AdsRef> listStepShowGiftRe;
    std::vector<AdsRef> listStepShowNative;

    int idxBNShowCircle = 0;
    int idxFullShowCircle = 0;
    int idxGiftShowCircle = 0;
    int idxFull2ShowCircle = 0;

    // ---- Shared state ----
    bool isAdsShowing = false;              // a full-screen ad is on screen (plain property)
    std::int64_t tShowAdsCheckContinue = 0; // ms: when the current full-screen ad started
    bool isShowFulled = false;              // an interstitial was shown during this run
    int typeFullGift = 0;                   // 0 interstitial on screen, 1 rewarded
    int countFullShowOfDay = 0;             // interstitial shows left today
    int countGiftShowOfDay = 0;             // rewarded shows left today
    std::int64_t timeOpenGame = 0;          // ms: first open of the app
    bool isinitCall = false;                // the adapters were started
    bool isInitSuc = false;                 // the networks are ready
    bool isWaitShowBanner = false;
    bool isWaitShowCollapseBanner = false;
    bool isWaitShowRectBanner = false;
    int specialTypeCurr = 0;
    int specialStartCurr = 0;
    int specialEndCurr = 0;
    bool isApplySpec = false;
    int fullDeltalTimeCurr = 0;             // ms: gap between interstitials in force
    int statusLogicIron = 0;
    int cfStatusRemoveAdsInterval = 1;
    int isNewlogFirtOpen = 1;
    int level4ApplovinFull = 0;
    int level4ApplovinGift = 0;
    int levelCurr4Full = 0;
    int levelCurr4Gift = 0;
    bool isShowBanner = false;
    bool isBannerClExpand = false;  // the collapsible banner is expanded (set by its adapter)
    App_Open_ad_Orien bnOrien = App_Open_ad_Orien::Orien_Portraid;
    int deltaloverCountFull = 100;
    int deltaloverCountFull2 = 100;
    int deltaloverCountCl = 100;
    int lvFullStepStart = -1;
    int lvFullStepEnd = -1;
    int bnCurrShow = -1;
    int typeBn = -1;
    int typeBnShowing = -1;
    int stepShowMyAdOpen = 10000;
    std::string imgBanner;
    std::string actionBanner;
    std::string memPlacementBn;
    std::string memPlacementCl;
    std::string memPlacementRect;

    // ---- Interstitial state ----
    std::int64_t tFullShow = 0;     // ms: start, and again end, of the last interstitial
    bool fullIsloadWhenErr = false;
    bool isFullCallMissCB = false;
    AdCallBack _cbFullLoad;
    AdCallBack _cbFullShow;
    // Who the running interstitial or second-interstitial show reports a missing
    // callback (or a forced end) to: the caller of the request that started it;
    // for a second interstitial after a rewarded ad, nobody. Set at each show.
    AdCallBack _cbFullShowWatch;
    int idxFullLoad = 0;
    int stepFullLoad = 0;
    int countFullLoad = 0;
    int statuschekAdsFullErr = 0;
    int statuschekAdsGiftErr = 0;

    // ---- Second interstitial state ----
    std::int64_t tFull2Show = 0;
    int idxFull2Load = 0;
    // (second-interstitial pipeline) Where the end of the second interstitial that
    // showFull2 is starting goes: set only during that call.
    AdCallBack _cbFull2Relay;

    // ---- Rewarded state ----
    int idxGiftLoad = 0;
    int stepGiftLoad = 0;
    int countGiftLoad = 0;
    std::int64_t tGiftShow = 0;
    bool giftIsloadWhenErr = false;
    bool isGiftCallMissCB = false;
    AdCallBack _cbGiftLoad;
    AdCallBack _cbGiftShow;

    // ---- Any full-screen kind ----
    // Monotonic ms of the last close (noteFullScreenClosed); none before the first.
    std::optional<std::int64_t> tFullScreenClosed;

    // ---- Banner state ----
    bool bnIsCl = false;
    bool bnNmIsCl = false;
    AD_BANNER_POS bnPos = AD_BANNER_POS::TOP;
    AD_BANNER_POS bnCollapsePos = AD_BANNER_POS::TOP;
    AD_BANNER_POS bnRectPos = AD_BANNER_POS::TOP;
    int bnWidth = 0;
    int bnClWidth = 0;
    float bnRectWidth = 0;
    float bnDxCenter = 0;
    float bnClDxCenter = 0;
    float bnRectDxCenter = 0;
    float bnRectDyVertical = 0;
    int idxBNLoad = 0;
    int stepBNLoad = 0;
    int countBNLoad = 0;
    bool isCallReloadBanner = false;
    int statusLoadBanner = 0;
    bool isLoadBannerok = false;
    std::int64_t tbnLoadOk = 0;
    std::int64_t tbnLoadFail = 0;
    // Bottom-banner requests are numbered (bnWalkCurr: the latest). The request
    // standing in for the collapsible banner (bnWalkStandIn, 0 none) keeps its
    // banner when it loads while the collapsible is still awaited.
    std::uint64_t bnWalkCurr = 0;
    std::uint64_t bnWalkStandIn = 0;

    // ---- Remove-ads state ----
    int countTryCheckRemoveInterval = 0;

    // ---- Lifecycle ----
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- Frame (AdsHelper.cpp) ----
    // The adapter of `type` when registered and enabled; 20 and 21 map to network 0.
    AdsBase* getAdsFromId(int type);
    // The rule of `pl`; else none when dfValue < 0; else a new rule with flagShow = dfValue.
    AdCfPlacement* getCfAdsPlacement(const std::string& pl, int dfValue);
    void parserConfigAdsPlacement(const std::string& data);
    void resetCfAdsPlacement();
    // Stores the showing flag and tells GameHelper, which holds back the plugin's app-open ad meanwhile.
    void setIsAdsShowing(bool isshow);
    // flag 0 banners, 1 interstitials, 2 rewarded: true when the mask disables the kind.
    bool isDisableAds(int flag);
    void checkTotalShowGiftFull();
    bool checkSpecialCon(bool isForceNew);
    void checkChangeSpecialCon();
    void initListBN();
    void initListNative();
    void initListFull();
    void initListFull2();
    void initListGift();
    void wrapperInitAds();
    void initAds();
    void onAdsInitSuc();
    void configWithRegion(bool iSFromFir);
    void initECPMFloorAdMobMy(bool iSFromFir);
    void subCountShowFull();
    void subCountShowGift();
    void checkLogVipAds();
    static void logCountTotal();
    void showTransFullGift();
    void clearCurrAds(const std::string& placement);
    void reinit();
    void checkUseAds() {}
    void checkResumeAudio() {}
    void initECPMFloorMytarget() {}
    void loadFullEditor() {}
    void showFullEditor() {}
    void loadGiftEditor() {}
    void showGiftEditor() {}

    // Shared helpers of the pipelines.
    // `placement` with `prefix` in front unless it already begins with it.
    static std::string addPrefix(const std::string& placement, std::string_view prefix);
    // The busy rule of full-screen requests: true (refuse) while another full-screen
    // ad started less than 30000 ms ago (a negative difference counts as less);
    // a flag older than that is cleared and false is returned.
    bool checkBusyShowing();
    // A full-screen ad (interstitial, second interstitial, rewarded or open ad)
    // left the screen now. Within kOpenAdAfterCloseMillis of that, on the
    // monotonic clock, the app coming back to the front shows no open ad: on a
    // device that return is the closing ad's own activity ending.
    static constexpr std::int64_t kOpenAdAfterCloseMillis = 5000;
    void noteFullScreenClosed();
    bool isFullScreenJustClosed() const;
    // Show-start steps: isShowFulled (type 0 only), setIsAdsShowing(true),
    // typeFullGift = type, showTransFullGift(), tShowAdsCheckContinue = now.
    // Returns that now, for the kind's own time stamp.
    std::int64_t markShowStart(int type);
    // The registered adapter of a network id (enabled or not), or nullptr.
    AdsBase* findRegistered(int type) const;
    // Whether `type` is registered and its adapter enabled.
    bool isUsable(int type) const;

    // ---- Interstitials (AdsHelperFull.cpp) ----
    bool showFull(const std::string& placement, int level, int typeShowImg, bool isShowOnPlaying, bool isShowLoad,
                  bool ischecknumover = true, AdCallBack cb = nullptr, bool isCheckDeltaTime = true,
                  bool isAllowShow2 = true);
    void loadFull4ThisTurn(const std::string& placement, bool isSplash, int level, bool ischecknumover = true,
                           AdCallBack cb = nullptr);
    int checkShowFull(const std::string& placement, bool isSplash, int level, bool isCheckDeltaTIme);
    bool isFull4Show(const std::string& placement, bool isOpenAds, bool isAll);
    bool hasFullLoaded(const std::string& placement, bool incluseImg);
    bool checkFullWillShow(const std::string& placement, bool isSplash, int level, bool isShowOnPlaying,
                           bool ischecknumover);
    void setTimeShowFull();
    void onclickCloseFullGift(bool isCallCb, bool isFull, bool isFull2);
    void waitCheckCbFullErr();
    void waitStatusAdsCloseErr();
    void waitStatusAdsShowErr();
    bool showFullCircle(const std::string& placement, int typeShowImg, const StepLevelShowfull* slvf,
                        bool isShowOnPlaying, bool isShowLoad, bool ischecknumover, bool isAllowShow2);
    void loadFullCircle(const std::string& placement, bool isSplash, int lv);
    // Bookkeeping after an interstitial (or second interstitial) started: counters,
    // show logs, the missing-callback check (reporting to `watch`) and CBShowFullGift(1).
    void countFullShown(const std::string& placement, AdCallBack watch);

    // ---- Second interstitial (AdsHelperFull2.cpp) ----
    bool showFull2(const std::string& placement, int level, bool isShowOnPlaying, bool isShowLoad,
                   bool ischecknumover, AdCallBack cb);
    int checkShowFull2(const std::string& placement, int level);
    bool showFull2Circle(const std::string& placement, bool isShowLoad);
    void loadFull2(const std::string& placement, int level, AdCallBack cb);
    bool isFull24Show(const std::string& placement);
    void loadFull2Circle(const std::string& placement, int lv, int countLoad2, AdCallBack cb);

    // ---- Rewarded ads (AdsHelperGift.cpp) ----
    // 0 shown (or granted), -1 cap or gap, -2 nothing loaded, -3 busy, -4 disabled.
    int showGift(const std::string& placement, int lv, AdCallBack cb, bool isAllowShow2);
    void loadGift4ThisTurn(const std::string& placement, int lv, AdCallBack cb);
    int checkShowGift();
    bool showGiftCircle(const std::string& placement, bool isAllowShow2);
    void loadGiftCircle(const std::string& placement, int lv);
    bool isGift4Show(const std::string& placement, bool isAll);
    void waitCheckCbGiftErr();

    // ---- Banners (AdsHelperBanner.cpp) ----
    void showBanner(const std::string& placement, AD_BANNER_POS location, App_Open_ad_Orien orien, bool isCollapse,
                    int width, float dxCenter);
    void showBNCircle(const std::string& placement, bool isCollapse);
    void hideBanner(int type = 0);
    void destroyBanner();
    void hideOtherBanner(int typeAdsShow);
    bool showBannerCollapse(const std::string& placement, const std::string& bnPlReplace, AD_BANNER_POS location,
                            App_Open_ad_Orien orien, int width, float dxCenter, int dfFlagShow, int lvShow);
    void loadBannerCollapse(const std::string& placement, App_Open_ad_Orien orien, int width, float dxCenter,
                            int dfFlagShow, int lvShow);
    void hideBannerCollapse(bool isDestroy);
    void showBannerRect(const std::string& placement, AD_BANNER_POS location, float width, float dxCenter,
                        float dyVertical, int dfFlagShow);
    void hideBannerRect();
    void onBannerLoadOk(int adsType);
    void onBannerLoadFail(int adsType);
    void onGetBanner(int adType, platform::Rect r);
    float getBannerSize(int bannersize);

    // ---- Native and open ads (AdsHelperNative.cpp) ----
    // Whether open ads are allowed now; 0 means no.
    int isShowOpenAds(bool isShowFirst);
    bool showOpenAds();
    void showNative(const std::string& placement, AdsNativeObject* obAds, AdCallBack cb);
    void loadNative(const std::string& placement);
    void freeNative(AdsNativeObject* ad);

    // ---- Remove-ads word and ad-free windows (AdsHelperRemoveAds.cpp) ----
    // With 1 whether the rewarded-ads bits (2 or 4) are set, else whether any bit is.
    static bool isRemoveAds(int flagCheckGift);
    static void setRemoveAds(int flag);
    // Keeps only the permanent remove-ads bits (word & 3).
    static void resetAdsSub();
    void removeAdsWithTimeInterval(int timeIntervalInHour, std::function<void(bool)> result);
    void checkRemoveAdsInterval();
    bool isRemoveAdsInterval();
    void setStartTimeNoAds();
    bool isNoAdsTime();

private:
    platform::Routine waitInitSuc();
    platform::Routine waitInitAdsAfterIDFA();
    platform::Routine preloadAfterInit();
    // The registered adapters of `ids`, in order (disabled ones too with
    // `withDisabled`); when none, every enabled adapter if `allEnabledIfEmpty`.
    void buildAdsList(const std::vector<std::int32_t>& ids, std::vector<AdsRef>& out, bool withDisabled,
                      bool allEnabledIfEmpty);
    // Every network list: banner, native, interstitial, second interstitial, rewarded.
    void initLists();
};

}  // namespace davazi::sdk
