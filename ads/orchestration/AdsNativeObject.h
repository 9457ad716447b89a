#pragma once
// The view of one native ad: its image and text slots, filled by the network
// adapter that shows the ad, and a box collider sized to the ad's rectangle so
// that taps on the ad area reach it.
#include <cstdint>
#include <string>
#include <utility>

#include "ads/orchestration/AdCallBack.h"
#include "platform/BoxCollider.h"
#include "platform/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace davazi::sdk {

// What an adapter keeps of the native ad behind a view.
struct AdsNativeAdmob {
    std::string adUnitId;
    bool isLoaded = false;
    bool isLoading = false;
    std::int64_t tLoaded = 0;
};

class AdsNativeObject : public platform::Component {
public:
    bool IsLoaded = false;
    bool isReplaceTxtCallAc = true;
    AdsNativeAdmob adNative;

    // Slots (scene values).
    platform::Handle<platform::ui::Image> contentImg;
    platform::Handle<platform::ui::Image> iconImg;
    platform::Handle<platform::ui::Image> adChoicesLogoImg;
    platform::Handle<platform::ui::Text> headlineTxt;
    platform::Handle<platform::ui::Text> bodyTxt;
    platform::Handle<platform::ui::Text> callActionTxt;
    platform::Handle<platform::ui::Text> advertiserTxt;
    platform::Handle<platform::ui::Text> starRatingTxt;
    platform::Handle<platform::ui::Image> starRatingImg;
    platform::Handle<platform::ui::Text> storeTxt;
    platform::Handle<platform::ui::Text> priceTxt;

    // Takes the object's box collider, its rectangle and its parent's rectangle,
    // and sizes the collider to the rectangle's width and height (depth 1).
    void Start() override;

private:
    platform::Handle<platform::BoxCollider> boxCollider;
    platform::Handle<platform::ui::RectTransform> rectTransform;
    platform::Handle<platform::ui::RectTransform> parentRectTransform;
};

// A native load in flight: the view to fill and the caller to answer.
struct Object4LoadNative {
    Object4LoadNative(AdsNativeObject* adNative, AdCallBack cbLoad)
        : adNative(adNative ? adNative->handle<AdsNativeObject>() : platform::Handle<AdsNativeObject>()),
          cbLoad(std::move(cbLoad)) {}

    platform::Handle<AdsNativeObject> adNative;
    AdCallBack cbLoad;
};

}  // namespace davazi::sdk
