/*
 * Keeps a billboard's placement and its links to the owning adapter and the target as handles,
 * which the accessors resolve at each call, so callers must check for null.
 */
#include "ads/in_world/BaseAdCanvasObject.h"

#include "ads/in_world/BaseAdCanvas.h"

namespace davazi::sdk {

void BaseAdCanvasObject::initAds(BaseAdCanvas* adhelper, const std::string& placement_,
                                 std::shared_ptr<platform::Texture2D>) {
    placement = placement_;
    // A null adapter leaves an empty handle, so owner() then returns nullptr.
    adCanvasHelper = adhelper ? adhelper->handle<BaseAdCanvas>() : platform::Handle<BaseAdCanvas>();
}

void BaseAdCanvasObject::setPlacement(const std::string& placement_) { placement = placement_; }

BaseAdCanvas* BaseAdCanvasObject::owner() const { return adCanvasHelper.get(); }

platform::Transform* BaseAdCanvasObject::targetTransform() const {
    platform::GameObject* t = target.get();
    return t ? &t->transform() : nullptr;
}

}  // namespace davazi::sdk
