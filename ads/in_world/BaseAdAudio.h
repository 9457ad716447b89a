#pragma once
// The audio-ad adapter base and the network types. An adapter is a scene
// component that the audio-ad scheduler registers by its type.
#include <string>

#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace davazi::sdk {

enum class AdAudioType { Odeeo = 0, Audiomob = 1 };

class BaseAdAudio : public platform::Component {
public:
    AdAudioType typeAdAudio = AdAudioType::Odeeo;
    platform::Handle<platform::ui::Canvas> canvas;
    platform::Handle<platform::ui::RectTransform> rect;

    virtual void onAwake() = 0;
    virtual void onStart() = 0;
    virtual void onShowCmpNative() = 0;
    virtual void onCMPOK(const std::string& iABTCv2String) = 0;
    virtual void onUpdate() = 0;
    // An ad placed at a screen offset with a size; null when none was shown.
    virtual BaseAdAudio* show(int xOffset, int yOffset, int size) = 0;
    // An ad placed on a canvas; null when none was shown.
    virtual BaseAdAudio* show(platform::ui::Canvas* cv, platform::ui::RectTransform* rectTf) = 0;
    virtual BaseAdAudio* updatePos(platform::ui::Canvas* cv, platform::ui::RectTransform* rectTf) = 0;
    virtual void hideAds() = 0;
    virtual void close() = 0;
    // Whether the adapter may show an ad now.
    virtual bool isShow() { return true; }
};

}  // namespace davazi::sdk
