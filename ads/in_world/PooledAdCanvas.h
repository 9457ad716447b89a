#pragma once
// The adapter mechanisms every billboard network adapter shares: template
// billboards with a placeholder placement, the billboard pool per size (at
// most kMaxInUse in use per size), handing out and returning billboards, and
// stepping the billboards in use.
//
// Pool take (genAdFromPool): the first loaded billboard of the free list, else
// its first; with an empty free list a copy of the size's template under the
// template's parent. Returning (freeAd) moves a billboard of the in-use list
// to the end of the free list; freeAll walks each in-use list from its last
// billboard to its first. Billboards whose object is gone drop out of the
// lists quietly.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/in_world/BaseAdCanvas.h"
#include "ads/in_world/PooledAdCanvasObject.h"
#include "platform/Camera.h"
#include "platform/Scene.h"

namespace davazi::sdk {

// One pool list of one size.
struct AdCanvasObjectWithType {
    std::vector<platform::Handle<BaseAdCanvasObject>> listAds;
};

class PooledAdCanvas : public BaseAdCanvas {
public:
    static constexpr int kMaxInUse = 15;

    // The pool lists of each size.
    std::map<AdCanvasSize, AdCanvasObjectWithType> listAdsFree;
    std::map<AdCanvasSize, AdCanvasObjectWithType> listAdsUse;
    // Created with the adapter, dropped at destruction; nothing reads it.
    std::unique_ptr<std::vector<platform::Vector3>> listMem4Check = std::make_unique<std::vector<platform::Vector3>>();
    platform::Handle<platform::Camera> mainCamera;
    // The template billboards, one per size (scene value).
    std::vector<platform::Handle<BaseAdCanvasObject>> AdsPrefabs;
    platform::Vector3 lastPos;
    platform::Vector3 currPos;
    // Hand-outs so far, and those of them that were shown while in use.
    int billboardsHandedOut = 0;
    int billboardsShown = 0;

    // Sets up every template (initAds with `placeholder` and the hub's default
    // texture), puts it first in the free list of its size and deactivates it.
    void setupPool(const std::string& placeholder);
    // The pool take with the request's fields set, or nullptr (no list of the
    // size, kMaxInUse in use, no template to copy).
    BaseAdCanvasObject* takeFromPool(AdCanvasSize type, const std::string& placement, const platform::Vector3& pos,
                                     const platform::Vector3& forward, platform::Transform* _target, int stateLookat,
                                     bool isFloowY);
    // takeFromPool, then disableObj, setStatusObj(true) when asked, local scale 1.
    BaseAdCanvasObject* genAdFromPool(AdCanvasSize type, const std::string& placement, const platform::Vector3& pos,
                                      bool isDisableObj, const platform::Vector3& forward, platform::Transform* _target,
                                      int stateLookat, bool isFloowY);
    void freeAd(BaseAdCanvasObject* ad) override;
    void freeAll() override;
    // onUpdate of every billboard in use, size by size in template order, each
    // size in hand-out order.
    void stepBillboards();
    // The sizes that have pool lists, in template order.
    const std::vector<AdCanvasSize>& poolSizes() const { return sizes_; }
    // Billboards in use over every size.
    int countInUse() const;

    // mainCamera becomes `cam` (none for nullptr).
    void setMainCamera(platform::Camera* cam);
    // The camera to use: mainCamera, else the engine's main camera.
    platform::Camera* cameraOrMain() const;

    // Clears both pool maps and drops listMem4Check.
    void OnDestroy() override;

private:
    std::vector<AdCanvasSize> sizes_;
};

}  // namespace davazi::sdk
