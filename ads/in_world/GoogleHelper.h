#pragma once
// The Google immersive billboard adapter. The network's ad library is not part
// of this build: the adapter keeps the placement-id groups that remote
// configuration sends, a billboard pool of GoogleObject and the open-ad
// hold-back of a tapped billboard, but answers every request with no
// billboard, so the hub's rotation goes on to its next network. A GoogleObject
// shows its surfaces only when told that an ad has loaded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/PooledAdCanvas.h"
#include "ads/in_world/PooledAdCanvasObject.h"
#include "ads/in_world/SurfaceAdInfo.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class GoogleObject;

// The immersive ad-unit ids of one placement, in text order.
struct GooglePlacementId {
    std::vector<std::string> ids;
    std::int32_t idxCurr = 0;
};

using GoogleObjectWithType = AdCanvasObjectWithType;
using GoogleInfo = BaseAdInfo;

class GoogleHelper : public PooledAdCanvas {
public:
    static constexpr const char* kPlaceholder = "cvgg_default";
    // Where the remote-configuration parser keeps the id list.
    static constexpr const char* kKeyIdList = "mem_list_immirsive";
    static constexpr const char* kClickEvent = "Google_onclick";

    // The live helper, or null while none exists.
    static GoogleHelper* Instance;

    std::string _gdprString;
    // The open-ad hold-back of a followed click.
    bool Google_clicking = false;
    std::int32_t stateClick = 0;
    platform::Vector2 posClick;
    // The placement-id groups of the last id list.
    std::vector<GooglePlacementId> listIds;

    GoogleHelper() { TypeAdCanvas = AdCanvasType::Google; }

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void onAwake() override;
    // Reads the stored id list.
    void onStart() override;
    void onChangeCamera(platform::Camera* newCamera) override;
    void onShowCmpNative() override;
    void onCMPOK(const std::string& iABTCv2String) override;
    void onUpdate() override;
    // No billboard, for every request; the pool is not touched.
    BaseAdCanvasObject* genAd(AdCanvasSize type, const std::string& placement, const platform::Vector3& pos,
                              bool isDisableObj, const platform::Vector3& forward, platform::Transform* _target,
                              int stateLookat, bool isFloowY) override;
    void initClick(bool isClick) override;

    // Rebuilds listIds from '#'-separated groups, each split at ';' into the
    // ids of one placement; empty parts are kept.
    void initListIds(const std::string& slist);

    // The click entry point of a bound ad component: logs the click and holds
    // app-open ads back (bit 0x10 of the click mask).
    void onclickGoogle();

    // The point lies strictly inside the camera's viewport and in front of it.
    static bool PointInCameraView(const platform::Vector3& point, const platform::Camera* camera);
    static bool Is01(float a);

    // The one billboard this adapter may have in use, always of Size6x5,
    // facing its target every frame; nullptr when one is in use already or no
    // Size6x5 template exists. Not used by genAd.
    GoogleObject* getAdsWithType(AdCanvasSize type, const std::string& placement, const platform::Vector3& pos,
                                 const platform::Vector3& forward, platform::Transform* _target, int stateLookat,
                                 bool isFloowY);
    // The first template of that size, or nullptr.
    GoogleObject* getPrefab(AdCanvasSize type) const;
};

class GoogleObject : public platform::Copyable<GoogleObject, PooledAdCanvasObject> {
public:
    // A new load is tried at most this often.
    static constexpr std::int64_t kLoadRetryMs = 15000;
    static constexpr const char* kKeyLoadOther = "cf_adcanvas_loadotherfgg";

    std::vector<GoogleInfo> listAdInfo;
    // Surface record (index into listAdInfo) by the object that carries its
    // `mesh`, in list order; built at the first set-up, dropped at destruction.
    SurfaceMap dicAds;
    bool isAdLoaded = false;
    std::shared_ptr<TTAdCanvas> obTTDefault;
    std::int32_t idxAniDf = 0;
    float tLookAt = 2000;
    std::int64_t tloadFail = 0;
    bool isCallStart = false;
    bool isLoading = false;
    std::int32_t isLoadOther = 1;
    std::int32_t idxFloor = 0;

    GoogleObject() = default;
    // A copy builds its own surface map at its first set-up.
    GoogleObject(const GoogleObject& other);

    void initAds(BaseAdCanvas* adhelper, const std::string& placement,
                 std::shared_ptr<platform::Texture2D> ttdf) override;
    bool isLoaded() override { return isAdLoaded; }

    // Entry points of the network's ad component.
    void OnAdLoaded();
    void OnAdLoadFail();
    void OnAdImplession();
    void OnAdClick();

    void showAds();
    void hideAds();

    void OnEnable() override;
    void Start() override;
    void remapReferences(const platform::CloneMap& map) override;
    void OnDestroy() override;

private:
    void loadAd(bool isStart) {}
    void setTextDefault() {}
};

}  // namespace davazi::sdk
