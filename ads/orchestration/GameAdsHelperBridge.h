#pragma once
// Receiver of the Android plugins' messages about open ads and consent.
#include <string>

#include "platform/Event.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class GameAdsHelperBridge : public platform::Component {
public:
    // Consent reports: (0, text) the form was shown, (0, "0") it was not shown,
    // (1, consent string). Subscription is safe from any thread.
    static platform::SharedEvent<int, const std::string&> CBRequestGDPR;

    // The consent form was not shown: logs and raises CBRequestGDPR(0, "0").
    static void unityOnNotShowCMP();
};

}  // namespace davazi::sdk
