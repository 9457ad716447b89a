#pragma once
// The Audiomob audio-ad adapter. The network is not present in this build: a
// show logs one line and shows nothing. It may show while this run's count of
// its ads is below the scheduler's CfCountShowAudioMob.
#include <cstdint>

#include "ads/in_world/BaseAdAudio.h"
#include "platform/ui/EventSystem.h"

namespace davazi::sdk {

class AudiomobAd : public BaseAdAudio {
public:
    // Audiomob ads shown in this run (nothing raises it while no network is present).
    static int CountShow;

    int stateShowAd = 0;
    bool isAdOk = false;
    std::int64_t tShowAds = 0;
    bool adRequested = false;
    bool adPauseState = false;
    platform::Handle<platform::ui::Canvas> cvCurrAd;
    platform::Handle<platform::ui::RectTransform> mediumRectangleBanner;
    platform::Handle<platform::ui::EventSystem> eventSys;

    void onAwake() override;
    void onStart() override {}
    void onShowCmpNative() override {}
    void onCMPOK(const std::string&) override {}
    void onUpdate() override {}
    BaseAdAudio* show(int xOffset, int yOffset, int size) override;
    BaseAdAudio* show(platform::ui::Canvas* cv, platform::ui::RectTransform* rectTf) override;
    BaseAdAudio* updatePos(platform::ui::Canvas*, platform::ui::RectTransform*) override { return this; }
    // Hides the event system's object.
    void hideAds() override;
    void close() override {}
    bool isShow() override;

private:
    void OnInitialized() {}
    void OnInitializationFailed(int, const std::string&) {}
    void _show() {}
    void _showWithPos(int, int, int) {}
};

}  // namespace davazi::sdk
