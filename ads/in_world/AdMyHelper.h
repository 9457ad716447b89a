#pragma once
// The house billboard adapter: the maker's own in-world ads, shown as faces on
// world-space UI canvases. Like the Google immersive adapter it keeps a
// billboard pool and the open-ad hold-back of a tapped billboard and answers
// every request with no billboard, so the hub's rotation goes on to its next
// network. Its own pool take places a billboard only inside its camera's view,
// 7 units above the requested point.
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
#include "platform/ui/Canvas.h"

namespace davazi::sdk {

class AdMyObject;

struct AdMyPlacementId {
    std::vector<std::string> ids;
    std::int32_t idxCurr = 0;
};

using AdMyObjectWithType = AdCanvasObjectWithType;

// One face of a house billboard and its world-space canvas.
struct AdMyInfo : BaseAdInfo {
    platform::Handle<platform::GameObject> face;
    platform::Handle<platform::ui::Canvas> cvAd;
};

class AdMyHelper : public PooledAdCanvas {
public:
    static constexpr const char* kPlaceholder = "cvgd_default";
    static constexpr const char* kClickEvent = "AdMy_onclick";
    // The billboard stands this far above the requested point.
    static constexpr float kLift = 7;

    // The live helper, or null while none exists.
    static AdMyHelper* Instance;

    std::string _gdprString;
    bool AdMy_clicking = false;
    std::int32_t stateClick = 0;
    platform::Vector2 posClick;
    // Created empty; nothing fills it.
    std::vector<AdMyPlacementId> listIds;

    AdMyHelper() { TypeAdCanvas = AdCanvasType::AdMy; }

    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void onAwake() override;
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

    // The click entry point of a bound house ad: logs the click and holds
    // app-open ads back (bit 0x10 of the click mask).
    void onclickAdMy();

    static bool PointInCameraView(const platform::Vector3& point, const platform::Camera* camera);
    static bool Is01(float a);

    // A Size6x5 billboard standing kLift above `pos` and facing its target
    // every frame; nullptr outside the view of mainCamera (while one is set),
    // with 15 in use, or without a Size6x5 template. Not used by genAd.
    AdMyObject* getAdsWithType(AdCanvasSize type, const std::string& placement, const platform::Vector3& pos,
                               const platform::Vector3& forward, platform::Transform* _target, int stateLookat,
                               bool isFloowY);
    AdMyObject* getPrefab(AdCanvasSize type) const;
};

class AdMyObject : public platform::Copyable<AdMyObject, PooledAdCanvasObject> {
public:
    std::vector<AdMyInfo> listAdInfo;
    // Face record (index into listAdInfo) by the grandparent object of each
    // face, in list order; built at the first set-up, dropped at destruction.
    SurfaceMap dicAds;
    bool isAdLoaded = false;
    std::shared_ptr<TTAdCanvas> obTTDefault;
    std::int32_t idxAniDf = 0;
    float tLookAt = 2000;
    std::int64_t tloadFail = 0;
    bool ad_clicking = false;
    std::int32_t stateClick = 0;

    AdMyObject() = default;
    // A copy builds its own face map at its first set-up.
    AdMyObject(const AdMyObject& other);

    void initAds(BaseAdCanvas* adhelper, const std::string& placement,
                 std::shared_ptr<platform::Texture2D> ttdf) override;
    // Every face's canvas takes pointer events through `cam` (once set up).
    void onchangeCamera(platform::Camera* cam) override;
    bool isLoaded() override { return isAdLoaded; }

    // Marks the billboard loaded and shows its faces once it is set up.
    void setAdLoaded();

    void showAds();
    void hideAds();

    void remapReferences(const platform::CloneMap& map) override;
    void OnDestroy() override;

private:
    void setTextDefault() {}
};

// Marks its billboard loaded each time it is enabled.
class AdMyNativeOb : public platform::Copyable<AdMyNativeOb> {
public:
    platform::Handle<AdMyObject> adOb;

    void OnEnable() override;
    void remapReferences(const platform::CloneMap& map) override { adOb = map.remap(adOb); }
};

// Lays out one framed face of w by h from nine pieces: a centre piece 0.5
// units square, corners 0.25 units square and edges 0.5 long, 0.25 thick.
class AdMyFaceSize : public platform::Copyable<AdMyFaceSize> {
public:
    platform::Vector2 sizeAd{1, 1};
    platform::Handle<platform::GameObject> connerTL, connerTR, connerBL, connerBR, center, top, buttom, left, right;

    void Start() override;
    void setSize(const platform::Vector2& size);
    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace davazi::sdk
