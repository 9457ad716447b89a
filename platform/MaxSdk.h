#pragma once
// The AppLovin MAX mediation SDK as the ad adapters use it: the SDK key and the
// start, banners, interstitials and rewarded ads by ad-unit id, the tablet test
// and the country code of the SDK's configuration.
//
// One SDK per process: every subscriber of a notification hears every
// notification, whichever ad-unit id it carries, and filters by id itself.
//
// Threads: the SDK works on its own thread; its engine package hands every
// notification to the main thread, where the events below are raised (in the
// order the SDK sent them, at the start of a frame). Commands are main-thread
// calls. The SDK key is a secret of the account: nothing here prints or logs it.
#include <cstdint>
#include <string>

#include "platform/Event.h"
#include "platform/Math.h"

namespace platform::max {

// Banner position codes.
enum BannerPosition : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

// What the SDK tells about the ad of a notification.
struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;          // "BANNER", "INTER", "REWARDED"
    std::string NetworkName;       // the network that filled the ad
    std::string NetworkPlacement;  // that network's own placement
    double Revenue = 0;            // of this impression, as the SDK reports it
};

struct ErrorInfo {
    std::int32_t Code = 0;
    std::string Message;
};

struct Reward {
    std::string Label;
    std::int32_t Amount = 0;
};

struct SdkConfiguration {
    bool IsSuccessfullyInitialized = false;
    std::string CountryCode;
};

using AdInfoEvent = Event<const std::string& /*adUnitId*/, const AdInfo&>;
using ErrorEvent = Event<const std::string& /*adUnitId*/, const ErrorInfo&>;
using DisplayFailedEvent = Event<const std::string& /*adUnitId*/, const ErrorInfo&, const AdInfo&>;
using RewardEvent = Event<const std::string& /*adUnitId*/, const Reward&, const AdInfo&>;

struct MaxSdk {
    // ---- Start ----
    static void SetSdkKey(const std::string& sdkKey);
    // Starts the SDK; it reports OnSdkInitializedEvent in a later frame.
    static void InitializeSdk();
    static bool IsInitialized();
    static SdkConfiguration GetSdkConfiguration();
    static bool IsTablet();

    // ---- Banners (width in density-independent pixels) ----
    static void CreateBanner(const std::string& adUnitId, std::int32_t position);
    static void SetBannerWidth(const std::string& adUnitId, float width);
    static void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value);
    static void UpdateBannerPosition(const std::string& adUnitId, std::int32_t position);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static void DestroyBanner(const std::string& adUnitId);
    // The banner's rectangle on screen in pixels (zero for an unknown banner).
    static Rect GetBannerLayout(const std::string& adUnitId);

    // ---- Interstitials and rewarded ads ----
    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId);
    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId);
};

// Notifications, raised on the main thread.
struct MaxSdkCallbacks {
    static Event<const SdkConfiguration&>& OnSdkInitializedEvent();

    struct Banner {
        static AdInfoEvent& OnAdLoadedEvent();
        static ErrorEvent& OnAdLoadFailedEvent();
        static AdInfoEvent& OnAdClickedEvent();
        static AdInfoEvent& OnAdRevenuePaidEvent();
    };
    struct Interstitial {
        static AdInfoEvent& OnAdLoadedEvent();
        static ErrorEvent& OnAdLoadFailedEvent();
        static AdInfoEvent& OnAdDisplayedEvent();
        static DisplayFailedEvent& OnAdDisplayFailedEvent();
        static AdInfoEvent& OnAdHiddenEvent();
        static AdInfoEvent& OnAdRevenuePaidEvent();
    };
    struct Rewarded {
        static AdInfoEvent& OnAdLoadedEvent();
        static ErrorEvent& OnAdLoadFailedEvent();
        static DisplayFailedEvent& OnAdDisplayFailedEvent();
        static AdInfoEvent& OnAdDisplayedEvent();
        static AdInfoEvent& OnAdClickedEvent();
        static RewardEvent& OnAdReceivedRewardEvent();
        static AdInfoEvent& OnAdHiddenEvent();
        static AdInfoEvent& OnAdRevenuePaidEvent();
    };
};

}  // namespace platform::max
