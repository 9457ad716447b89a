#pragma once
// The audio-ad scheduler. No audio-ad network is present in this build.
#include <cstdint>

#include "platform/Scene.h"

namespace davazi::sdk {

class AdAudioHelper : public platform::Component {
public:
    // The live scheduler, or null while none exists.
    static AdAudioHelper* Instance;

    // Show count of the audio-ad network, set by the remote game settings.
    std::int32_t CfCountShowAudioMob = 3;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace davazi::sdk
