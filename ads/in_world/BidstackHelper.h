#pragma once
// The Bidstack billboard adapter. The network's library is not part of this
// build: the adapter keeps a billboard pool of BidstackObject like the other
// adapters, but answers every request with no billboard, so the hub moves on
// to its next network. It also keeps per-format lists of placement ids with a
// lookup that hands them out in turn.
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

namespace davazi::sdk {

enum class BidstackPlacementType : std::int32_t { P_300x250 = 0, P_300x50 = 1, P_V4x3 = 2, P_300x600 = 3, P_960x540 = 4 };

// The placement ids of one format, in rotation order, and the next to hand out.
struct BidstackPlacementIdWithType {
    BidstackPlacementType type = BidstackPlacementType::P_300x250;
    std::vector<std::string> listPlacements;
    int idx = 0;
};

using BidstackObjectWithType = AdCanvasObjectWithType;
using BidstackInfo = BaseAdInfo;

class BidstackHelper : public PooledAdCanvas {
public:
    static constexpr const char* kPlaceholder = "cvbt_default";

    // Scene value; empty when the scene gives none.
    std::vector<BidstackPlacementIdWithType> listPlacementsWithType;
    std::string _gdprString;
    bool Bidstack_clicking = false;

    BidstackHelper() { TypeAdCanvas = AdCanvasType::Bidstack; }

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

    // The next placement id of the first entry of that format, or none (no
    // entry of the format, or its first entry has no ids).
    std::optional<std::string> getPlacementId(BidstackPlacementType type);
};

class BidstackObject : public platform::Copyable<BidstackObject, PooledAdCanvasObject> {
public:
    BidstackPlacementType placementType = BidstackPlacementType::P_300x250;
    std::vector<BidstackInfo> listAdInfo;
    // Surface record (index into listAdInfo) by the object that carries its
    // `mesh`, in list order; built at the first set-up, dropped at destruction.
    SurfaceMap dicAds;
    bool isAdLoaded = false;

    BidstackObject() = default;
    // A copy builds its own surface map at its first set-up.
    BidstackObject(const BidstackObject& other);

    void initAds(BaseAdCanvas* adhelper, const std::string& placement,
                 std::shared_ptr<platform::Texture2D> ttdf) override;
    bool isLoaded() override;

    void showAds();
    void hideAds();

    void remapReferences(const platform::CloneMap& map) override;
    void OnDestroy() override;
};

}  // namespace davazi::sdk
