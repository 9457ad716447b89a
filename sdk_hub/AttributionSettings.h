#pragma once
// Built-in settings of the attribution services: the attribution account's
// developer key and app ids, the service's host, and the second attribution
// service's app tokens. The values below are placeholders; a deployment puts
// its own in place at start-up, after the engine reset (the reset restores
// these built-in values). None of them is ever written to a log.
//
// Defined in AttributionSettings.cpp, next to the reset, so that every reader
// links the reset in.
#include <string>

namespace davazi::sdk {

struct AttributionSettings {
    static constexpr const char* kDefaultDevKey = "0000000000000000000000";
    static constexpr const char* kDefaultAppID = "id0000000000";
    static constexpr const char* kDefaultUWPAppID = "";
    static constexpr const char* kDefaultHostPrefix = "";
    static constexpr const char* kDefaultHostName = "attribution.invalid";
    static constexpr const char* kDefaultAdjustAppToken = "app_token_placeholder";

    // Developer key of the attribution account, and the app's ids there.
    static std::string devKey;
    static std::string appID;
    static std::string UWPAppID;
    // Host of the attribution service: a prefix and a host name.
    static std::string hostPrefix;
    static std::string hostName;
    // App tokens of the second attribution service.
    static std::string adjustAppTokenAndroid;
    static std::string adjustAppTokeniOS;

    // Puts every setting above back to its built-in value.
    static void restoreDefaults();
};

}  // namespace davazi::sdk
