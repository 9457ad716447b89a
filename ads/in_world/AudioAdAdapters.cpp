/*
 * Tags each of the two audio-ad adapters with its network type on awake and answers both show
 * calls with null, so a caller learns that no ad was placed. Hiding clears stateShowAd in both,
 * but Odeeo deactivates its own object while Audiomob deactivates the event system it holds, if
 * any.
 */
#include "ads/in_world/AdAudioHelper.h"
#include "ads/in_world/AudiomobAd.h"
#include "ads/in_world/OdeeoAd.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

using platform::Debug;

int AudiomobAd::CountShow = 0;

TANDREL_PROCESS_RESET(resetAudiomobAdStatics) { AudiomobAd::CountShow = 0; }

void OdeeoAd::onAwake() { typeAdAudio = AdAudioType::Odeeo; }

BaseAdAudio* OdeeoAd::show(platform::ui::Canvas*, platform::ui::RectTransform*) {
    Debug::Log("mysdk: adau RaziReZazo show1");
    return nullptr;
}

BaseAdAudio* OdeeoAd::show(int, int, int) {
    Debug::Log("mysdk: adau RaziReZazo show2");
    return nullptr;
}

void OdeeoAd::hideAds() {
    gameObject().SetActive(false);
    stateShowAd = 0;
}

void AudiomobAd::onAwake() { typeAdAudio = AdAudioType::Audiomob; }

BaseAdAudio* AudiomobAd::show(platform::ui::Canvas*, platform::ui::RectTransform*) {
    Debug::Log("mysdk: adau AudiomobAd show1");
    return nullptr;
}

BaseAdAudio* AudiomobAd::show(int, int, int) {
    Debug::Log("mysdk: adau AudiomobAd show2");
    return nullptr;
}

void AudiomobAd::hideAds() {
    stateShowAd = 0;
    if (platform::ui::EventSystem* es = eventSys.get()) es->gameObject().SetActive(false);
}

// Without a scheduler instance the answer is no. The limit is exclusive: with a cap of 3, counts 0
// to 2 pass and 3 does not.
bool AudiomobAd::isShow() {
    const AdAudioHelper* helper = AdAudioHelper::Instance;
    return helper && CountShow < helper->CfCountShowAudioMob;
}

}  // namespace davazi::sdk
