#pragma once
// Receiver of the messages the Android plugins send to the scene object
// "GameAdsHelperBridge": the plugin's open-ad events and revenue, the answer to
// the tracking-permission request, the app leaving and regaining the front, and
// the consent form's results.
//
// The four open-ad messages ("showOpenAd", "showOpenAdsRe", "onShowOpenNative",
// "onOpenAdPaidEvent") are posted through AdsProcessCB and handled at the next
// frame; the others act at once. Main thread only, except CBRequestGDPR's
// subscription.
#include <string>

#include "ads/orchestration/AdCallBack.h"
#include "platform/Event.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class GameAdsHelperBridge : public platform::Component {
public:
    static constexpr const char* kObjectName = "GameAdsHelperBridge";
    // Ad-format code of open ads in revenue reports.
    static constexpr int kOpenAdFormat = 10;

    // The first bridge created; later copies stay inert (they answer no message).
    static GameAdsHelperBridge* Instance;

    // Consent reports: (0, text) the form was shown, (0, "0") it was not shown,
    // (1, consent string). Subscription is safe from any thread.
    static platform::SharedEvent<int, const std::string&> CBRequestGDPR;

    // The consent form was not shown: logs and raises CBRequestGDPR(0, "0").
    static void unityOnNotShowCMP();

    // Registers the first bridge, renames its object to kObjectName and
    // registers the messages and the delayed call "waitCheckAdsCloseErr".
    void Awake() override;
    void OnDestroy() override;

    // ---- Message handlers (the names the plugins use) ----
    // Posted to the next frame.
    void showOpenAd(const std::string& description);
    void showOpenAdsRe(const std::string& description);
    void onShowOpenNative(const std::string& description);
    void onOpenAdPaidEvent(const std::string& description);
    // At once.
    void requestIDFACallBack(const std::string& description);
    void gameIsBecomeActive(const std::string& description);
    void gameIsResignActive(const std::string& description);
    void onshowCmp();
    void AndroidCBOnShowCMP(const std::string& description);
    void AndroidCBCMP(const std::string& description);
    void iOSCBOnShowCMP(const std::string& description);
    void iOSCBCMP(const std::string& description);

    // ---- The work of the posted messages (main thread) ----
    // The open-ad decision: the splash network's open ad, the interstitial
    // "full_splash" or the plugin's own app-open ad, by OpenAdShowtype. Nothing
    // within 5 s after a full-screen ad closed (AdsHelper::isFullScreenJustClosed).
    void _showOpenAds(const std::string& description);
    // _showOpenAds only without a hub or with OpenAdShowtype 2.
    void _showOpenAdsRe(const std::string& description);
    // "onAdClose" logs "show_ads_open_onAdClose" and counts as a full-screen close;
    // "onFirstAdOpen" ends the launch-ad wait.
    void _onShowOpenNative(const std::string& description);
    // "precision;currency;micros": the open ad's revenue report.
    void _onOpenAdPaid(const std::string& description);

    // Delayed call after a return to the front: answers a show left without its close.
    void waitCheckAdsCloseErr();

    // The game pause of the open-ad flow, and the callback that ends it on
    // AD_CLOSE or AD_SHOW_FAIL (one callback shared by every request).
    static void pauseGame();
    static const AdCallBack& resumeCallBack();

private:
    // Posts `work` through AdsProcessCB; it runs at the next frame while this bridge lives.
    void post(void (GameAdsHelperBridge::*work)(const std::string&), const std::string& description);
    void onShowCmp(const char* logLine, const std::string& description);
    void onCmp(const char* logPrefix, const std::string& description);
};

}  // namespace davazi::sdk
