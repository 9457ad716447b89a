#pragma once
// The Odeeo audio-ad adapter. The network is not present in this build: a show
// logs one line and shows nothing.
#include <cstdint>

#include "ads/in_world/BaseAdAudio.h"

namespace davazi::sdk {

class OdeeoAd : public BaseAdAudio {
public:
    int stateShowAd = 0;
    bool isAdOk = false;
    std::int64_t tShowAds = 0;

    void onAwake() override;
    void onStart() override {}
    void onShowCmpNative() override {}
    void onCMPOK(const std::string&) override {}
    void onUpdate() override {}
    BaseAdAudio* show(int xOffset, int yOffset, int size) override;
    BaseAdAudio* show(platform::ui::Canvas* cv, platform::ui::RectTransform* rectTf) override;
    BaseAdAudio* updatePos(platform::ui::Canvas*, platform::ui::RectTransform*) override { return this; }
    // Hides its own object.
    void hideAds() override;
    void close() override {}

private:
    void OnInitialized() {}
    void OnInitializationFailed(int, const std::string&) {}
    void _show() {}
};

}  // namespace davazi::sdk
