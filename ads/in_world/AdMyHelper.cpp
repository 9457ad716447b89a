/*
 * Keeps pooled billboards whose faces are scene objects with their own UI canvases, and lays out
 * the frame pieces of a face. A billboard becomes visible once two things have happened, in either
 * order: initAds has built the face map, and AdMyNativeOb has been enabled and set the loaded
 * flag. Whichever comes second shows the faces. The helper's click and pause handlers share one
 * pair of hold-back fields.
 */
#include "ads/in_world/AdMyHelper.h"

#include "ads/in_world/GoogleHelper.h"
#include "ads/in_world/OpenAdHoldBack.h"
#include "foundation/SdkUtil.h"
#include "platform/Camera.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

AdMyHelper* AdMyHelper::Instance = nullptr;

TANDREL_PROCESS_RESET(resetAdMyHelperStatics) { AdMyHelper::Instance = nullptr; }

// ---- AdMyHelper ----

void AdMyHelper::OnDestroy() {
    PooledAdCanvas::OnDestroy();
    // A newer helper may have put itself into Instance in its onAwake; the test keeps this one's
    // late destruction from clearing that pointer.
    if (Instance == this) Instance = nullptr;
}

void AdMyHelper::OnApplicationPause(bool paused) { OpenAdHoldBack::onPause(*this, paused, AdMy_clicking, stateClick); }

void AdMyHelper::onAwake() {
    Instance = this;
    setupPool(kPlaceholder);
}

void AdMyHelper::onStart() {}

void AdMyHelper::onChangeCamera(platform::Camera* newCamera) {
    setMainCamera(newCamera);
}

void AdMyHelper::onShowCmpNative() { SdkUtil::logd("adcv AdMy onShowCmpNative"); }
void AdMyHelper::onCMPOK(const std::string& iABTCv2String) { SdkUtil::logd("adcv AdMy onCMPOK=", iABTCv2String); }
void AdMyHelper::onUpdate() {}

BaseAdCanvasObject* AdMyHelper::genAd(AdCanvasSize, const std::string&, const platform::Vector3&, bool,
                                      const platform::Vector3&, platform::Transform*, int, bool) {
    return nullptr;
}

void AdMyHelper::initClick(bool) {}

void AdMyHelper::onclickAdMy() {
    OpenAdHoldBack::onClick(*this, kClickEvent, OpenAdHoldBack::kBitOthers, AdMy_clicking, stateClick);
}

bool AdMyHelper::PointInCameraView(const platform::Vector3& point, const platform::Camera* camera) {
    return GoogleHelper::PointInCameraView(point, camera);
}

bool AdMyHelper::Is01(float a) { return GoogleHelper::Is01(a); }

AdMyObject* AdMyHelper::getPrefab(AdCanvasSize type) const {
    for (const auto& h : AdsPrefabs)
        if (auto* t = dynamic_cast<AdMyObject*>(h.get()); t && t->adType == type) return t;
    return nullptr;
}

AdMyObject* AdMyHelper::getAdsWithType(AdCanvasSize, const std::string& placement, const platform::Vector3& pos,
                                       const platform::Vector3& forward, platform::Transform* _target, int,
                                       bool isFloowY) {
    platform::Camera* cam = mainCamera.get();
    // The view test comes before the pool take, so a refused point uses up no billboard. With no
    // mainCamera set the test is skipped and any point passes.
    if (cam && !PointInCameraView(pos, cam)) return nullptr;
    constexpr AdCanvasSize kSize = AdCanvasSize::Size6x5;
    auto* ob = dynamic_cast<AdMyObject*>(
        takeFromPool(kSize, placement, pos, forward, _target, BaseAdCanvasObject::kLookAtEveryFrame, isFloowY));
    if (!ob) return nullptr;
    // The billboard stands above the point; its `pos` keeps the point asked.
    ob->transform().setPosition(pos + platform::Vector3{0, kLift, 0});
    if (cam) ob->onchangeCamera(platform::Camera::main());
    return ob;
}

// ---- AdMyObject ----

AdMyObject::AdMyObject(const AdMyObject& other)
    : platform::Copyable<AdMyObject, PooledAdCanvasObject>(other),
      listAdInfo(other.listAdInfo),
      isAdLoaded(other.isAdLoaded),
      obTTDefault(other.obTTDefault),
      idxAniDf(other.idxAniDf),
      tLookAt(other.tLookAt),
      tloadFail(other.tloadFail),
      ad_clicking(other.ad_clicking),
      stateClick(other.stateClick) {}

void AdMyObject::remapReferences(const platform::CloneMap& map) {
    PooledAdCanvasObject::remapReferences(map);
    surfaces::remap(listAdInfo, map);
    // The copied records still hold the source's handles. face and cvAd are AdMyInfo's own fields,
    // so they are remapped here; otherwise a clone would switch the faces of the billboard it was
    // copied from.
    for (auto& info : listAdInfo) {
        info.face = map.remap(info.face);
        info.cvAd = map.remap(info.cvAd);
    }
}

void AdMyObject::initAds(BaseAdCanvas* adhelper, const std::string& placement_,
                         std::shared_ptr<platform::Texture2D> ttdf) {
    BaseAdCanvasObject::initAds(adhelper, placement_, ttdf);
    // A pooled billboard can be set up many times, but its map is built once; later calls skip to
    // the placement and the show or hide step.
    if (!dicAds) {
        isFollowY = false;
        dicAds.emplace();
        for (std::size_t i = 0; i < listAdInfo.size(); ++i) {
            platform::GameObject* face = listAdInfo[i].face.get();
            platform::GameObject* up = face ? face->parent() : nullptr;
            // A face without a parent or grandparent still gets an entry, under a null key,
            // because showing and hiding go through the map and use only the index.
            dicAds->emplace_back(up ? up->parent() : nullptr, i);
        }
        hideAds();
    }
    setPlacement(placement_);
    if (isAdLoaded)
        showAds();
    else
        hideAds();
}

void AdMyObject::hideAds() {
    if (dicAds)
        for (const auto& [key, idx] : *dicAds)
            if (platform::GameObject* face = listAdInfo[idx].face.get()) face->SetActive(false);
    hideBoards();
}

void AdMyObject::showAds() {
    setStatusObj(disableObj);
    if (!dicAds) return;
    for (const auto& [key, idx] : *dicAds)
        if (platform::GameObject* face = listAdInfo[idx].face.get()) face->SetActive(true);
}

void AdMyObject::onchangeCamera(platform::Camera* cam) {
    if (!dicAds) return;
    for (const auto& [key, idx] : *dicAds)
        if (platform::ui::Canvas* cv = listAdInfo[idx].cvAd.get())
            cv->worldCamera = cam ? cam->handle<platform::Camera>() : platform::Handle<platform::Camera>();
}

void AdMyObject::setAdLoaded() {
    // The flag is set even before set-up; initAds then reads it and shows the faces itself.
    isAdLoaded = true;
    if (dicAds) showAds();
}

void AdMyObject::OnDestroy() {
    surfaces::dropMap(dicAds);
}

// ---- AdMyNativeOb ----

void AdMyNativeOb::OnEnable() {
    if (AdMyObject* ob = adOb.get()) ob->setAdLoaded();
}

// ---- AdMyFaceSize ----

void AdMyFaceSize::Start() { setSize(sizeAd); }

void AdMyFaceSize::remapReferences(const platform::CloneMap& map) {
    for (auto* h : {&connerTL, &connerTR, &connerBL, &connerBR, &center, &top, &buttom, &left, &right})
        *h = map.remap(*h);
}

// Scales are twice the wanted length because the pieces are 0.5 long: for 4 by 3, edgeW is (4 -
// 0.5) * 2 = 7, which spans 3.5 units and leaves 0.25 at each end for a corner. The corners then
// sit 2 - 0.125 = 1.875 from the middle in x and 1.375 in y, their outer sides on the edge of the
// face. Width and height must both be above 0.5, or a scale becomes zero or negative.
void AdMyFaceSize::setSize(const platform::Vector2& size) {
    using platform::Vector3;
    sizeAd = size;
    const float w = size.x;
    const float h = size.y;
    const float edgeW = (w - 0.5f) * 2;
    const float edgeH = (h - 0.5f) * 2;
    auto place = [](const platform::Handle<platform::GameObject>& piece, const Vector3& p) {
        if (platform::GameObject* o = piece.get()) o->transform().setLocalPosition(p);
    };
    auto scale = [](const platform::Handle<platform::GameObject>& piece, const Vector3& s) {
        if (platform::GameObject* o = piece.get()) o->transform().setLocalScale(s);
    };
    place(center, Vector3{0, 0, 0});
    scale(center, Vector3{edgeW, edgeH, 0.2f});
    place(connerTL, Vector3{w / 2 - 0.125f, h / 2 - 0.125f, 0});
    place(connerTR, Vector3{0.125f - w / 2, h / 2 - 0.125f, 0});
    place(connerBL, Vector3{w / 2 - 0.125f, 0.125f - h / 2, 0});
    place(connerBR, Vector3{0.125f - w / 2, 0.125f - h / 2, 0});
    place(top, Vector3{0, h / 2 - 0.125f, 0});
    scale(top, Vector3{edgeW, 1, 0.2f});
    place(buttom, Vector3{0, 0.125f - h / 2, 0});
    scale(buttom, Vector3{edgeW, 1, 0.2f});
    place(left, Vector3{w / 2 - 0.125f, 0, 0});
    // The length of a side edge goes into its x scale, as for top and buttom; rotation is not set
    // here, so the piece must already be turned upright.
    scale(left, Vector3{edgeH, 1, 0.2f});
    place(right, Vector3{0.125f - w / 2, 0, 0});
    scale(right, Vector3{edgeH, 1, 0.2f});
}

}  // namespace davazi::sdk
