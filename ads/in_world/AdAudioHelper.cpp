#include "ads/in_world/AdAudioHelper.h"

#include "platform/ProcessState.h"

namespace davazi::sdk {

AdAudioHelper* AdAudioHelper::Instance = nullptr;

TANDREL_PROCESS_RESET(resetAdAudioHelperStatics) { AdAudioHelper::Instance = nullptr; }

void AdAudioHelper::Awake() {
    if (!Instance) Instance = this;
}

void AdAudioHelper::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace davazi::sdk
