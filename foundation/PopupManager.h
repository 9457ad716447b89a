#pragma once
// The owner of the popup canvas: the stack of visible popups (top = last
// shown), the hidden popups kept for reuse, the dimmer beneath the top popup,
// the popup camera and the templates typed popups are made from. One per
// process, kept across scene changes.
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/BasePopup.h"
#include "foundation/UiStack.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"

namespace GamePlugins {

class PopupManager : public platform::Component {
public:
    // Set in the scene.
    platform::Handle<platform::Camera> camera;
    platform::Handle<platform::ui::Canvas> canvas;
    platform::Handle<platform::GameObject> parent;
    platform::Handle<platform::GameObject> transparent;
    bool isCache = false;
    bool usingDefaultTransparent = true;
    std::vector<UiTemplate<BasePopup>> prefabs;

    platform::Handle<platform::GameObject> mTransparentTrans;
    UiStack<BasePopup> popupStacks;
    UiStack<BasePopup> cachePopup;
    UiStack<BasePopup> ExistPopup;
    int defaultSortingOrder = 0;

    // The manager, loaded from "Popup/PopupManager" when there is none; nullptr
    // when it cannot be loaded.
    static PopupManager* Instance();
    // The manager or nullptr; never loads.
    static PopupManager* CheckInstance();

    template <typename T>
    static T* CreateNewInstance() {
        auto* m = Instance();
        return m ? m->CheckInstancePopupPrebab<T>() : nullptr;
    }
    // Loads the resource `name`, names the copy "[" + name + "]", keeps it across
    // scene changes and returns its T.
    template <typename T>
    static T* LoadResource(const std::string& name) {
        auto* o = loadResourceCopy(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

    static void ActiveCamera();
    static void DisableCamera();

    // The T of the first child of `parent` that carries one.
    template <typename T>
    T* CheckExistPopup() {
        auto* p = parent.get();
        if (!p) return nullptr;
        for (auto* ch : p->children())
            if (auto* t = ch->GetComponent<T>()) return t;
        return nullptr;
    }
    // A copy of the first template that is a T, under `parent`; its T.
    template <typename T>
    T* CheckInstancePopupPrebab() {
        return uitemplate::instantiateFirst<T>(prefabs, parent.get());
    }
    template <typename T>
    bool Contains() const {
        return uitemplate::contains<T>(prefabs);
    }

    // Places the dimmer beneath `topPopupTransform` (active) or switches it off.
    void ChangeTransparentOrder(platform::GameObject* topPopupTransform, bool active);
    // Hides the top popup; whether a popup is still in the stack afterwards.
    bool SequenceHidePopup(BasePopup::Callback cb = nullptr);
    // Whether the top popup's exact class is `type`.
    bool CheckStack(const std::type_info& type) const;
    void SetSortingOrder(int order);
    void ResetOrder();

    // While this is true the screen below has no input: a live popup is in the
    // stack, a popup taken off it by another's Show is still playing its hide
    // clip, a Show is replacing the visible popups, or the completion callback of
    // a popup that has just left is running (it may show the next one).
    bool hasVisiblePopup() const;

    // Keeps the screen below without input for as long as it lives (a Show that
    // replaces the visible popups, a hide callback that may show the next one).
    // One that outlives its manager does nothing.
    class InputHold {
    public:
        InputHold() = default;
        InputHold(InputHold&& other) noexcept : manager_(std::move(other.manager_)) { other.manager_.reset(); }
        InputHold& operator=(InputHold&&) = delete;
        InputHold(const InputHold&) = delete;
        InputHold& operator=(const InputHold&) = delete;
        ~InputHold();

    private:
        friend class PopupManager;
        explicit InputHold(PopupManager& m);
        platform::Handle<PopupManager> manager_;
    };
    [[nodiscard]] InputHold holdScreenInput() { return InputHold(*this); }
    // The same for a manager that may be absent.
    [[nodiscard]] static InputHold holdScreenInput(PopupManager* m) { return m ? m->holdScreenInput() : InputHold(); }

    void Awake() override;

    // Forgets the manager (process reset).
    static void resetInstance();

private:
    friend class BasePopup;
    void getExixtPopup();
    template <typename T>
    static bool IsOfType(const BasePopup* value) {
        return dynamic_cast<const T*>(value) != nullptr;
    }
    // Live InputHold guards.
    int inputHolds_ = 0;
    // Popups taken off the stack by another's Show whose hide has not ended.
    UiStack<BasePopup> leaving_;
    static platform::Handle<PopupManager> mInstance;
    // Set while the manager's resource is being built (no second load from inside).
    static bool loading_;
};

}  // namespace GamePlugins
