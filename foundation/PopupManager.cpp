/*
 * Keeps one popup manager reachable through a static handle and runs what popups share: the
 * camera, the dimmer, the sorting order and the test that blocks input below. Instance loads the
 * manager on demand, while Awake records the object itself, so one placed in a scene is found
 * without a load. Scene objects are held by handle and checked at each use, since a handle can
 * come back null. The input test combines the popup stack, the popups still leaving and a count of
 * live InputHold guards.
 */
#include "foundation/PopupManager.h"

#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/UI.h"

namespace GamePlugins {

using platform::GameObject;
namespace ui = platform::ui;

namespace {
constexpr const char* kResourcePath = "Popup/PopupManager";
}

platform::Handle<PopupManager> PopupManager::mInstance;
bool PopupManager::loading_ = false;

// The loading flag is cleared too; left set, it would make Instance return nullptr for as long as
// no manager exists.
void PopupManager::resetInstance() {
    mInstance.reset();
    loading_ = false;
}

TANDREL_PROCESS_RESET(resetPopupManager) { PopupManager::resetInstance(); }

PopupManager* PopupManager::Instance() {
    if (auto* m = mInstance.get()) return m;
    // A popup made while the manager's own resource is being built finds it later.
    if (loading_) return nullptr;
    loading_ = true;
    GameObject* o = loadResourceCopy(kResourcePath);
    // Cleared before the result is checked, so a failed load does not block later calls: the next
    // one tries again.
    loading_ = false;
    if (!o) return nullptr;
    auto* m = o->GetComponent<PopupManager>();
    if (!m) {
        platform::Debug::LogWarning(std::string("mysdk: popup no PopupManager in ") + kResourcePath);
        return nullptr;
    }
    mInstance = m->handle<PopupManager>();
    return m;
}

PopupManager* PopupManager::CheckInstance() { return mInstance.get(); }

void PopupManager::Awake() {
    // Unconditional, so the manager that wakes last replaces an earlier one.
    mInstance = handle<PopupManager>();
    mTransparentTrans = transparent;
    // Saved before SetSortingOrder can change it, because ResetOrder returns to this value: a
    // canvas built at 50 and raised to 80 goes back to 50.
    if (auto* c = canvas.get()) defaultSortingOrder = c->sortingOrder;
    if (auto* cam = camera.get()) {
        cam->gameObject().SetActive(false);
        if (auto* main = platform::Camera::main()) cam->orthographicSize = main->orthographicSize;
    }
    getExixtPopup();
    GameObject::DontDestroyOnLoad(&gameObject());
}

// Looks at direct children only and skips those without a BasePopup, such as the dimmer. Clearing
// first keeps a repeated call from listing a popup twice.
void PopupManager::getExixtPopup() {
    ExistPopup.clear();
    auto* p = parent.get();
    if (!p) return;
    for (auto* ch : p->children())
        if (auto* bp = ch->GetComponent<BasePopup>()) ExistPopup.push_back(bp->handle<BasePopup>());
}

// Goes through Instance, as DisableCamera does, so calling either can load the manager.
void PopupManager::ActiveCamera() {
    auto* m = Instance();
    if (!m) return;
    auto* cam = m->camera.get();
    if (cam) cam->gameObject().SetActive(true);
    if (auto* c = m->canvas.get()) {
        c->worldCamera = m->camera;
        // Camera mode needs a camera to draw with, so a missing one falls back to overlay.
        c->renderMode = cam ? ui::RenderMode::ScreenSpaceCamera : ui::RenderMode::ScreenSpaceOverlay;
    }
}

void PopupManager::DisableCamera() {
    auto* m = Instance();
    if (!m) return;
    if (auto* cam = m->camera.get()) cam->gameObject().SetActive(false);
    if (auto* c = m->canvas.get()) {
        c->worldCamera.reset();
        c->renderMode = ui::RenderMode::ScreenSpaceOverlay;
    }
}

void PopupManager::ChangeTransparentOrder(GameObject* topPopupTransform, bool active) {
    GameObject* dim = mTransparentTrans.get();
    if (!dim) dim = transparent.get();
    if (!dim) return;
    GameObject* top = topPopupTransform;
    bool sameParent = top && top != dim && top->parent() && top->parent() == dim->parent();
    if (active) {
        if (sameParent) {
            // Directly beneath the popup, whichever side of it the dimmer was on.
            int ti = ui::siblingIndex(*top);
            int di = ui::siblingIndex(*dim);
            // Moving the dimmer up from below shifts the popup down one place. With the dimmer at
            // 1 and the popup at 4, index 3 puts it just beneath; with the dimmer at 5 and the
            // popup at 2, index 2 pushes the popup to 3.
            ui::setSiblingIndex(*dim, di < ti ? ti - 1 : ti);
        }
        dim->SetActive(usingDefaultTransparent);
        return;
    }
    auto* p = parent.get();
    if (sameParent && p && p->children().size() > 2) ui::setSiblingIndex(*dim, ui::siblingIndex(*top) - 2);
    dim->SetActive(false);
}

bool PopupManager::SequenceHidePopup(BasePopup::Callback cb) {
    uistack::compact(popupStacks);
    BasePopup* top = uistack::top(popupStacks);
    // With nothing to hide, the callback is dropped without being called.
    if (!top) {
        GameObject* dim = mTransparentTrans.get();
        if (!dim) dim = transparent.get();
        if (dim) dim->SetActive(false);
        return false;
    }
    top->Hide(std::move(cb), false);
    // Counted after Hide returns, so the answer includes any change made to the stack during that
    // call.
    return uistack::count(popupStacks) > 0;
}

bool PopupManager::CheckStack(const std::type_info& type) const {
    BasePopup* top = uistack::top(popupStacks);
    // Dereferencing makes typeid report the popup's real class; a class derived from `type` does
    // not match.
    return top && typeid(*top) == type;
}

void PopupManager::SetSortingOrder(int order) {
    if (auto* c = canvas.get()) c->sortingOrder = order;
}

void PopupManager::ResetOrder() {
    if (auto* c = canvas.get()) c->sortingOrder = defaultSortingOrder;
}

bool PopupManager::hasVisiblePopup() const {
    return inputHolds_ > 0 || uistack::count(popupStacks) > 0 || uistack::count(leaving_) > 0;
}

// A count, not a flag, lets holds overlap: two live holds make 2, and input stays blocked until
// both are gone.
PopupManager::InputHold::InputHold(PopupManager& m) : manager_(m.handle<PopupManager>()) { ++m.inputHolds_; }

PopupManager::InputHold::~InputHold() {
    // The handle is empty after a move, so a hold that was passed on is released once.
    if (auto* m = manager_.get()) --m->inputHolds_;
}

}  // namespace GamePlugins
