/*
 * Registers four listener messages by name in the constructor, then gives the attribution service
 * its host, keys and this object's name in Start, so that replies arrive at those handlers.
 * Conversion data does the real work: the handler starts from the last known source and campaign,
 * held by SDKManager or, without a manager, by PlayerPrefs, and overwrites them with what the
 * reply holds. The resulting source decides whether an ad-logic flag is cleared, and the reply may
 * be passed on to the event log. The static event methods need no instance.
 */
#include "sdk_hub/AppsFlyerHelperScript.h"

#include "ads/orchestration/AdsHelper.h"
#include "platform/AppsFlyer.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"
#include "sdk_hub/AttributionSettings.h"
#include "sdk_hub/LogEventApi.h"
#include "sdk_hub/MediaSourceType.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

namespace af = platform::appsflyer;
using platform::Debug;
using platform::PlayerPrefs;

AppsFlyerHelperScript* AppsFlyerHelperScript::Instance = nullptr;

// Awake keeps a pointer that is already set, so a stale one would stop the next instance from
// registering.
TANDREL_PROCESS_RESET(resetAppsFlyerHelperScriptStatics) { AppsFlyerHelperScript::Instance = nullptr; }

AppsFlyerHelperScript::AppsFlyerHelperScript()
    : devKey(AttributionSettings::devKey),
      appID(AttributionSettings::appID),
      UWPAppID(AttributionSettings::UWPAppID) {
    // Registered here rather than in Start, so the handlers exist before the service is started
    // and can answer.
    registerMessage(af::kOnConversionDataSuccess, [this](const std::string& s) { onConversionDataSuccess(s); });
    registerMessage(af::kOnConversionDataFail, [this](const std::string& s) { onConversionDataFail(s); });
    registerMessage(af::kOnAppOpenAttribution, [this](const std::string& s) { onAppOpenAttribution(s); });
    registerMessage(af::kOnAppOpenAttributionFailure,
                    [this](const std::string& s) { onAppOpenAttributionFailure(s); });
}

void AppsFlyerHelperScript::Awake() {
    if (!Instance) Instance = this;
}

void AppsFlyerHelperScript::OnDestroy() {
    // A duplicate that never registered must not clear the pointer of the one that did.
    if (Instance == this) Instance = nullptr;
}

// Starts the service; the keys go to the service only.
void AppsFlyerHelperScript::Start() {
    // The host goes first and startSDK last, so the service starts with its settings in place.
    af::AppsFlyer::setHost(AttributionSettings::hostPrefix, AttributionSettings::hostName);
    af::AdRevenue::start();
    af::AdRevenue::setIsDebug(isDebug);
    // With conversion data off, the empty name leaves the service no object to report to.
    af::AppsFlyer::initSDK(devKey, appID, getConversionData ? gameObject().name() : std::string());
    af::AppsFlyer::setIsDebug(isDebug);
    af::AppsFlyer::startSDK();
}

void AppsFlyerHelperScript::onConversionDataSuccess(const std::string& conversionData) {
    const auto data = af::AppsFlyer::CallbackStringToDictionary(conversionData);
    // Leaves before any state changes, so the saved source, the campaign and the report count
    // survive an unreadable reply.
    if (!data) {
        af::AppsFlyer::AFLog("onConversionDataSuccess", "unreadable conversion data");
        return;
    }
    SDKManager* manager = SDKManager::Instance;
    // Only the name is reset; a reply without "media_source" keeps the earlier type and campaign.
    if (manager) manager->mediaName = "UnKnown";
    MediaSourceType mediaType =
        manager ? manager->mediaType
                : static_cast<MediaSourceType>(PlayerPrefs::GetInt("mem_mediatype", int(MediaSourceType::UnKnown)));
    std::string campaign = manager ? manager->mediaCampain : PlayerPrefs::GetString("mem_mediacampain", "");

    std::string report = "{";
    bool first = true;
    for (const auto& [key, value] : *data) {
        // A null value counts as empty text, so a null "campaign" overwrites the saved one with
        // "".
        const std::string text = value.value_or(std::string());
        if (key == "media_source") {
            mediaType = mediaSourceTypeOf(text);
            if (manager) {
                manager->mediaName = text;
                manager->mediaType = mediaType;
            }
            PlayerPrefs::SetInt("mem_mediatype", static_cast<std::int32_t>(mediaType));
        } else if (key == "campaign") {
            campaign = text;
            if (manager) manager->mediaCampain = text;
            PlayerPrefs::SetString("mem_mediacampain", text);
        }
        if (isLogCon > 0) {
            Debug::Log("mysdk: AF data conversion key=" + key + ", value=" + text);
            if (!first) report += ',';
            report += '"' + key + " \":\"" + text + '"';
            first = false;
        }
    }
    // Also judges a type carried over from an earlier reply, not just one found in this reply.
    if (mediaType != MediaSourceType::ironsource_int && AdsHelper::Instance) AdsHelper::Instance->statusLogicIron = 0;
    if (isLogCon > 0) {
        report += '}';
        Myapi::LogEventApi::Instance().LogEvent(Myapi::MyEventLog::AdsMaxConversionData, report);
        // Lowered after the loop, so one report covers the whole reply: starting at 1, the first
        // readable reply is sent and later ones are not.
        --isLogCon;
    }
    Debug::Log("mysdk: AF mediaType=" + toString(mediaType) + ", meiaCampain=" + campaign);
}

void AppsFlyerHelperScript::onConversionDataFail(const std::string& error) {
    af::AppsFlyer::AFLog("didReceiveConversionDataWithError", error);
}

void AppsFlyerHelperScript::onAppOpenAttribution(const std::string& attributionData) {
    af::AppsFlyer::AFLog("onAppOpenAttribution", attributionData);
    (void)af::AppsFlyer::CallbackStringToDictionary(attributionData);
}

void AppsFlyerHelperScript::onAppOpenAttributionFailure(const std::string& error) {
    af::AppsFlyer::AFLog("onAppOpenAttributionFailure", error);
}

void AppsFlyerHelperScript::logEvent(const std::string& eventName,
                                     const std::map<std::string, std::string>& dicPrams) {
    af::AppsFlyer::sendEvent(eventName, dicPrams);
}

void AppsFlyerHelperScript::logPurchase(const std::string& sku, const std::string& value,
                                        const std::string& currency) {
    logEvent("af_purchase", {{"af_content_id", sku}, {"af_currency", currency}, {"af_revenue", value}});
}

}  // namespace davazi::sdk
