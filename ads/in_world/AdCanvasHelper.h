#pragma once
// The billboard ad hub: the registry of billboard network adapters, the
// network rotation and the video rotation that requests walk, tap set-up,
// consent and camera fan-out, and the house default creatives.
//
// The game reaches it through the static operations only; each does nothing,
// or answers nullptr, while no hub exists.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/in_world/AdCanvasSize.h"
#include "ads/in_world/BaseAdCanvas.h"
#include "ads/in_world/BaseAdCanvasObject.h"
#include "platform/Camera.h"
#include "platform/Event.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace davazi::sdk {

// One default creative: image URLs in order, the store link ("" when none)
// and the downloaded textures, index-aligned with the URLs.
struct TTAdCanvas {
    std::vector<std::string> urlImgs;
    std::string urlStore;
    std::vector<std::shared_ptr<platform::Texture2D>> textures;
};

// The default creatives of one size and their rotation index.
struct TTWithTypeAdcanvas {
    int idx = 0;
    std::vector<std::shared_ptr<TTAdCanvas>> list;
};

class AdCanvasHelper : public platform::Component {
public:
    static constexpr const char* kKeyEnable = "cf_adcanvas_enable";
    static constexpr const char* kKeyList = "cf_list_adcanvas";
    static constexpr const char* kKeyVideo = "cf_adcanvas_video";
    static constexpr const char* kKeyClick = "cf_adcanvas_click";
    static constexpr const char* kKeyAlwaysShow = "cf_adcanvas_alshow";
    static constexpr const char* kKeyDefault6x5 = "adcanvas_v1_6x5";
    static constexpr const char* kKeyDefault6x5Idx = "adcanvas_6x5_idx";
    static constexpr const char* kKeyConsent = "mem_iab_tcv2";
    static constexpr const char* kListDefault = "0,1,4,0";
    static constexpr const char* kVideoDefault = "3,0,1";
    static constexpr const char* kTextureName = "adcanvasttdefault";

    // The live hub, or null while none exists.
    static AdCanvasHelper* Instance;
    // The always-show switch: 1 shows a billboard at set-up before content arrives.
    static int cf_adcanvas_alshow;

    // Scene values.
    platform::Handle<platform::Camera> mainCam;
    bool useMyDefault = true;
    std::shared_ptr<platform::Texture2D> textureDefault;
    std::vector<platform::Handle<BaseAdCanvas>> listAdRes;

    // The network rotation and the video rotation, with their cursors.
    std::vector<int> ListTypeAdUse;
    std::vector<int> listVideo;
    int idxListUse = 0;
    bool isDeviceStrong = false;
    int idxVideo = 0;
    std::map<AdCanvasSize, TTWithTypeAdcanvas> dicDefault;

    // Registry by TypeAdCanvas, in registration order.
    const std::vector<std::pair<int, platform::Handle<BaseAdCanvas>>>& listAdUse() const { return listAdUse_; }
    // The registered adapter of that type, or nullptr.
    BaseAdCanvas* adapterOf(int type) const;
    bool isEnableClick() const { return isEnableClick_; }
    float lenghtRayClick() const { return lenghtRayClick_; }
    const std::string& nameUiObIgnore() const { return nameUiObIgnore_; }

    // ---- The game's entry points ----
    static BaseAdCanvasObject* GenAd(AdCanvasSize type, const std::string& placement, const platform::Vector3& pos,
                                     bool isDisableObj, const platform::Vector3& forward, platform::Transform* _target,
                                     int stateLookat, bool isFloowY, int typeExcluse);
    static void InitClick(bool isClick, float lenghtRay, const std::string& nameUiIgnore);
    static void FreeAd(BaseAdCanvasObject* adrm);
    static void FreeAll();
    static void OnChangeCamera(platform::Camera* newCamera);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Rebuilds the house billboard creatives from "adcanvas_v1_6x5".
    void configDefault();
    // Rebuilds the network rotation from ','-separated network types.
    void initListAdcanvas(const std::string& datalist);
    // Rebuilds the video rotation from ','-separated codes.
    void initListVideo(const std::string& datalist);

    // Consent fan-out.
    void onShowCmp(int state, const std::string& des);
    void onShowCmpNative();
    void onCMPOK(const std::string& iABTCv2String);

    // The current default creative of `type` (nullptr when none); `cb` gets it
    // and its first texture once that is there.
    using DefaultCallback = std::function<void(std::shared_ptr<TTAdCanvas>, std::shared_ptr<platform::Texture2D>)>;
    std::shared_ptr<TTAdCanvas> getTTDefault(BaseAdCanvas* adcvhelper, AdCanvasSize type, DefaultCallback cb);

private:
    BaseAdCanvasObject* genAd(AdCanvasSize type, const std::string& placement, const platform::Vector3& pos,
                              bool isDisableObj, const platform::Vector3& forward, platform::Transform* _target,
                              int stateLookat, bool isFloowY, int typeExcluse);
    std::vector<std::pair<int, platform::Handle<BaseAdCanvas>>> listAdUse_;
    bool isEnableClick_ = false;
    float lenghtRayClick_ = 0;
    std::string nameUiObIgnore_;
    platform::SubscriptionId cmpSub_ = 0;
    bool subscribed_ = false;
};

}  // namespace davazi::sdk
