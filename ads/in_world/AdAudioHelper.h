#pragma once
// The audio-ad scheduler: one adapter per audio-ad network, a switch, a
// minimum gap and a count of interstitials already shown gate every request,
// and the network is picked by walking a configurable rotation of network
// types. It also relays the user's consent to every adapter. No audio-ad
// network is present in this build.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ads/in_world/BaseAdAudio.h"
#include "platform/Event.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class AdAudioHelper : public platform::Component {
public:
    // The first scheduler created, or null while none exists.
    static AdAudioHelper* Instance;

    // The adapters the scene gives, in scene order.
    std::vector<platform::Handle<BaseAdAudio>> listAdRes;
    // The rotation of network types (rebuilt at start).
    std::vector<int> ListTypeAdUse;
    // Time (UTC ms) of the last audio ad shown or closed; 0 before any.
    std::int64_t tShowAd = 0;
    // The next position in the rotation.
    int idxShow = 0;
    // Most Audiomob ads one run may show: the stored "cf_count_show_aodiomob"
    // at start, and the remote value whenever the game settings bring one.
    std::int32_t CfCountShowAudioMob = 3;

    bool isPlayAudioMob() const { return isPlayAudioMob_; }
    void isPlayAudioMob(bool v) { isPlayAudioMob_ = v; }
    // One adapter per network type.
    const std::map<int, platform::Handle<BaseAdAudio>>& listAdUse() const { return listAdUse_; }
    void listAdUse(std::map<int, platform::Handle<BaseAdAudio>> v) { listAdUse_ = std::move(v); }

    // Gated requests of an audio ad, on a canvas or at a screen offset.
    static void show(platform::ui::Canvas* cv, platform::ui::RectTransform* rectTf);
    static void show(int xOffset, int yOffset, int size);
    // Every registered adapter's hideAds / close; nothing while no scheduler exists.
    static void hide();
    static void close();

    // Rebuilds the rotation from ','-separated network types.
    void initListAdAu(const std::string& datalist);
    // The time of the last audio ad shown or closed becomes now; `ad` is not read.
    void onShowAd(BaseAdAudio* ad);
    void onCloseAd(BaseAdAudio* ad);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The next adapter of the rotation able to show, or null.
    BaseAdAudio* getAd();
    void addRes2Use();
    bool isOverTimeShow() const;
    void onShowCmp(int state, const std::string& des);
    void onShowCmpNative();
    void onCMPOK(const std::string& iABTCv2String);
    // Whether the gates of a request pass, with cofull's default.
    template <typename ShowFn>
    static void request(int cofullDefault, ShowFn&& showOn);

    std::map<int, platform::Handle<BaseAdAudio>> listAdUse_;
    bool isPlayAudioMob_ = false;
    platform::SubscriptionId gdprSub_ = 0;
    bool subscribed_ = false;
};

}  // namespace davazi::sdk
