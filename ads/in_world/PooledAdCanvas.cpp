/*
 * Lends billboards out of per-size pools and takes them back, moving handles between listAdsFree
 * and listAdsUse. setupPool has to run first, because it creates the in-use entry without which
 * takeFromPool refuses a size. From there a billboard passes through takeFromPool, is stepped by
 * stepBillboards while in use, and returns through freeAd or freeAll. Its countedThisUse_ flag is
 * opened on hand-out and closed on return, so one hand-out adds at most one to billboardsShown.
 */
#include "ads/in_world/PooledAdCanvas.h"

#include <algorithm>

#include "ads/in_world/AdCanvasHelper.h"
#include "foundation/SdkUtil.h"

namespace davazi::sdk {
namespace {

std::shared_ptr<platform::Texture2D> hubTexture() {
    return AdCanvasHelper::Instance ? AdCanvasHelper::Instance->textureDefault : nullptr;
}

// Drops the billboards whose object is gone.
void prune(AdCanvasObjectWithType& list) {
    std::erase_if(list.listAds, [](const platform::Handle<BaseAdCanvasObject>& h) { return !h; });
}

}  // namespace

void PooledAdCanvas::setupPool(const std::string& placeholder) {
    for (auto& h : AdsPrefabs) {
        BaseAdCanvasObject* tpl = h.get();
        if (!tpl) continue;
        tpl->initAds(this, placeholder, hubTexture());
        const AdCanvasSize size = tpl->adType;
        // A size is entered once even if several templates share it; a duplicate would make
        // stepBillboards step that size twice per call.
        if (std::find(sizes_.begin(), sizes_.end(), size) == sizes_.end()) sizes_.push_back(size);
        // Assigning replaces the whole list, so after a repeated set-up the free list again holds
        // just the template.
        listAdsFree[size].listAds = {h};
        tpl->gameObject().SetActive(false);
        // operator[] also creates the entry that takeFromPool, freeAd and stepBillboards look up
        // with find.
        listAdsUse[size].listAds.clear();
    }
}

BaseAdCanvasObject* PooledAdCanvas::takeFromPool(AdCanvasSize type, const std::string& placement,
                                                 const platform::Vector3& pos, const platform::Vector3& forward,
                                                 platform::Transform* _target, int stateLookat, bool isFloowY) {
    auto useIt = listAdsUse.find(type);
    if (useIt == listAdsUse.end()) return nullptr;
    AdCanvasObjectWithType& inUse = useIt->second;
    // Pruned before the size check so that destroyed billboards don't use up places: 15 handles
    // with 2 dead ones leave 13, and the take goes ahead.
    prune(inUse);
    if (static_cast<int>(inUse.listAds.size()) >= kMaxInUse) return nullptr;
    AdCanvasObjectWithType& free = listAdsFree[type];
    // The search below dereferences each handle without a test, so dead ones must be gone by then.
    prune(free);

    auto place = [&](BaseAdCanvasObject* ad) {
        ad->transform().setPosition(pos);
        ad->pos = pos;
        ad->forward = forward;
        ad->target = _target && _target->gameObject() ? _target->gameObject()->handle()
                                                      : platform::Handle<platform::GameObject>();
        ad->stateLoockat = stateLookat;
        // Listed as in use before activation, so code that runs on activation already finds the
        // billboard in its list.
        inUse.listAds.push_back(ad->handle<BaseAdCanvasObject>());
        ad->gameObject().SetActive(true);
    };

    BaseAdCanvasObject* ad = nullptr;
    if (!free.listAds.empty()) {
        auto it = std::find_if(free.listAds.begin(), free.listAds.end(),
                               [](const platform::Handle<BaseAdCanvasObject>& h) { return h->isLoaded(); });
        if (it == free.listAds.end()) it = free.listAds.begin();
        ad = it->get();
        free.listAds.erase(it);
        // Opened before place and setPlacement, so a show reported during either one counts for
        // this hand-out.
        if (auto* pooled = dynamic_cast<PooledAdCanvasObject*>(ad)) pooled->countedThisUse_ = false;
        place(ad);
        ad->setPlacement(placement);
    } else {
        BaseAdCanvasObject* tpl = nullptr;
        // The template itself may be handed out by now, since setupPool put it in the free list;
        // it still serves as the source of the copy.
        for (auto& h : AdsPrefabs)
            if (h && h->adType == type) {
                tpl = h.get();
                break;
            }
        if (!tpl) return nullptr;
        ad = platform::GameObject::Instantiate(tpl, pos, platform::Quaternion::identity(),
                                               tpl->gameObject().parent());
        if (!ad) return nullptr;
        if (auto* pooled = dynamic_cast<PooledAdCanvasObject*>(ad)) pooled->countedThisUse_ = false;
        ad->initAds(this, placement, hubTexture());
        if (auto* pooled = dynamic_cast<PooledAdCanvasObject*>(ad)) pooled->onPoolCopy();
        place(ad);
    }
    // Has to follow place, which sets the target; kTakeTargetHeight makes the target's current
    // height the reference for the follow.
    ad->setFollowY(isFloowY, PooledAdCanvasObject::kTakeTargetHeight);
    // Drops a height offset still pending from the previous use, which would otherwise move the
    // billboard away from pos.
    ad->enableMesh();
    ++billboardsHandedOut;
    // A billboard keeps its look of its last use: shown already counts now.
    if (auto* pooled = dynamic_cast<PooledAdCanvasObject*>(ad); pooled && pooled->shown_) pooled->markShown(true);
    return ad;
}

BaseAdCanvasObject* PooledAdCanvas::genAdFromPool(AdCanvasSize type, const std::string& placement,
                                                  const platform::Vector3& pos, bool isDisableObj,
                                                  const platform::Vector3& forward, platform::Transform* _target,
                                                  int stateLookat, bool isFloowY) {
    BaseAdCanvasObject* ad = takeFromPool(type, placement, pos, forward, _target, stateLookat, isFloowY);
    if (!ad) return nullptr;
    ad->disableObj = isDisableObj;
    if (isDisableObj) ad->setStatusObj(true);
    ad->transform().setLocalScale(platform::Vector3{1, 1, 1});
    return ad;
}

void PooledAdCanvas::freeAd(BaseAdCanvasObject* ad) {
    if (!ad || ad->isDestroyed()) return;
    auto useIt = listAdsUse.find(ad->adType);
    if (useIt == listAdsUse.end()) return;
    auto& list = useIt->second.listAds;
    auto it = std::find_if(list.begin(), list.end(),
                           [ad](const platform::Handle<BaseAdCanvasObject>& h) { return h.get() == ad; });
    // A billboard that isn't in use is ignored, so returning it twice can't put it in the free
    // list twice.
    if (it == list.end()) return;
    list.erase(it);
    if (auto* pooled = dynamic_cast<PooledAdCanvasObject*>(ad)) pooled->countedThisUse_ = true;
    listAdsFree[ad->adType].listAds.push_back(ad->handle<BaseAdCanvasObject>());
    ad->gameObject().SetActive(false);
}

void PooledAdCanvas::freeAll() {
    for (auto& [size, inUse] : listAdsUse) {
        auto& list = inUse.listAds;
        while (!list.empty()) {
            // The handle is copied because pop_back destroys the element. In-use A, B, C reach the
            // free list as C, B, A.
            platform::Handle<BaseAdCanvasObject> h = list.back();
            list.pop_back();
            BaseAdCanvasObject* ad = h.get();
            if (!ad) continue;
            if (auto* pooled = dynamic_cast<PooledAdCanvasObject*>(ad)) pooled->countedThisUse_ = true;
            listAdsFree[ad->adType].listAds.push_back(h);
            ad->gameObject().SetActive(false);
        }
    }
}

void PooledAdCanvas::stepBillboards() {
    // Walks sizes_ because the map would give the order of the enum values instead.
    for (AdCanvasSize size : sizes_) {
        auto it = listAdsUse.find(size);
        if (it == listAdsUse.end()) continue;
        prune(it->second);
        // A step may return billboards; walk a snapshot.
        const auto snapshot = it->second.listAds;
        // A billboard returned by an earlier step is still stepped in this pass; one destroyed
        // meanwhile gives null and is skipped.
        for (const auto& h : snapshot)
            if (BaseAdCanvasObject* ad = h.get()) ad->onUpdate();
    }
}

int PooledAdCanvas::countInUse() const {
    int n = 0;
    // Being const, this can't prune, so dead handles are passed over one by one.
    for (const auto& [size, list] : listAdsUse)
        for (const auto& h : list.listAds)
            if (h) ++n;
    return n;
}

void PooledAdCanvas::setMainCamera(platform::Camera* cam) {
    mainCamera = cam ? cam->handle<platform::Camera>() : platform::Handle<platform::Camera>();
}

platform::Camera* PooledAdCanvas::cameraOrMain() const {
    if (platform::Camera* c = mainCamera.get()) return c;
    return platform::Camera::main();
}

void PooledAdCanvas::OnDestroy() {
    // sizes_ stays filled, but with the maps empty stepBillboards finds no entry and takeFromPool
    // returns nullptr.
    listAdsFree.clear();
    listAdsUse.clear();
    listMem4Check.reset();
}

}  // namespace davazi::sdk
