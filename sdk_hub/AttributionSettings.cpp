/*
 * Gives the attribution settings their storage and puts them back to the built-in values when the
 * process state is reset. The initialisers and restoreDefaults name the same fields, so a new
 * setting has to be added to both.
 */
#include "sdk_hub/AttributionSettings.h"

#include "platform/ProcessState.h"

namespace davazi::sdk {

std::string AttributionSettings::devKey = kDefaultDevKey;
std::string AttributionSettings::appID = kDefaultAppID;
std::string AttributionSettings::UWPAppID = kDefaultUWPAppID;
std::string AttributionSettings::hostPrefix = kDefaultHostPrefix;
std::string AttributionSettings::hostName = kDefaultHostName;
std::string AttributionSettings::adjustAppTokenAndroid = kDefaultAdjustAppToken;
// Both platforms' tokens start from the same built-in constant.
std::string AttributionSettings::adjustAppTokeniOS = kDefaultAdjustAppToken;

void AttributionSettings::restoreDefaults() {
    devKey = kDefaultDevKey;
    appID = kDefaultAppID;
    UWPAppID = kDefaultUWPAppID;
    hostPrefix = kDefaultHostPrefix;
    hostName = kDefaultHostName;
    adjustAppTokenAndroid = kDefaultAdjustAppToken;
    adjustAppTokeniOS = kDefaultAdjustAppToken;
}

TANDREL_PROCESS_RESET(resetAttributionSettings) { AttributionSettings::restoreDefaults(); }

}  // namespace davazi::sdk
