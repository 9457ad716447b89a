#pragma once
// Starts the attribution service and turns its conversion data into the install
// source and campaign that the SDK reads from SDKManager (mediaName, mediaType,
// mediaCampain; the last two also in "mem_mediatype" and "mem_mediacampain").
// The first conversion reports of a process also go to the event-log server.
//
// The service's listener calls arrive as messages to this component's object,
// on the main thread.
#include <cstdint>
#include <map>
#include <string>

#include "platform/Scene.h"

namespace davazi::sdk {

class AppsFlyerHelperScript : public platform::Component {
public:
    // The first instance created in the scene; none until then.
    static AppsFlyerHelperScript* Instance;

    // The attribution account's developer key and the app's id there (from the
    // built-in settings unless the scene sets them; never logged).
    std::string devKey;
    std::string appID;
    std::string UWPAppID;
    bool isDebug = false;
    // Whether to receive conversion data.
    bool getConversionData = true;
    // How many more conversion reports go to the event-log server.
    std::int32_t isLogCon = 1;

    AppsFlyerHelperScript();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The service's listener.
    void onConversionDataSuccess(const std::string& conversionData);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const std::string& attributionData);
    void onAppOpenAttributionFailure(const std::string& error);

    // An in-app event to the attribution service.
    static void logEvent(const std::string& eventName, const std::map<std::string, std::string>& dicPrams = {});
    // "af_purchase" with the product, currency and revenue.
    static void logPurchase(const std::string& sku, const std::string& value, const std::string& currency);
};

}  // namespace davazi::sdk
