#pragma once
// The owner of the screen canvas: the stack of shown screens (top = last shown),
// the finished screens kept for reuse, the screens found in the scene and not yet
// claimed, and the templates typed screens are made from. One per process, kept
// across scene changes; loaded from the resource "Screen/ScreenManager" on first
// use when none exists, and the latest one created wins.
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/BaseScreen.h"
#include "foundation/UiStack.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"

namespace GamePlugins {

class ScreenManager : public platform::Component {
public:
    static constexpr const char* kResourcePath = "Screen/ScreenManager";

    platform::Handle<platform::ui::Canvas> canvas;
    // The object under which all screens live.
    platform::Handle<platform::GameObject> parent;
    platform::Handle<BaseScreen> currentScreen;
    std::vector<UiTemplate<BaseScreen>> prefabs;
    UiStack<BaseScreen> screenStacks;
    std::vector<platform::Handle<BaseScreen>> cacheScreen;
    std::vector<platform::Handle<BaseScreen>> ExistScreen;
    std::int32_t defaultSortingOrder = 0;

    // The manager, loaded from its resource when none exists (nullptr, with a log
    // line, when the resource cannot be built).
    static ScreenManager* Instance();
    // The manager or nullptr; never loads.
    static ScreenManager* CheckInstance();

    template <typename T>
    static T* CreateNewInstance() {
        auto* m = Instance();
        return m ? m->CheckInstanceScreenPrebab<T>() : nullptr;
    }

    template <typename T>
    static T* LoadResource(const std::string& name) {
        platform::GameObject* o = loadResourceCopy(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // The first unclaimed scene screen that is a T, else the first cached one; it
    // leaves the list it was in.
    template <typename T>
    T* CheckExistScreen() {
        if (T* t = takeFirst<T>(ExistScreen)) return t;
        return takeFirst<T>(cacheScreen);
    }

    // A new T made from the first template that is a T, placed under `parent`.
    template <typename T>
    T* CheckInstanceScreenPrebab() {
        return uitemplate::instantiateFirst<T>(prefabs, parent.get());
    }

    template <typename T>
    bool Contains() const {
        return uitemplate::contains<T>(prefabs);
    }

    // Whether the top screen's exact class is `type`.
    bool CheckStack(const std::type_info& type) const;
    void SetSortingOrder(std::int32_t order);
    void ResetOrder();
    void showPopup();
    void hidePopup();

    // Creation step.
    void Awake() override;

    static void resetInstance();

private:
    void getExixtScreen();
    template <typename T>
    static bool IsOfType(const BaseScreen* value) {
        return dynamic_cast<const T*>(value) != nullptr;
    }
    template <typename T>
    static T* takeFirst(std::vector<platform::Handle<BaseScreen>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            BaseScreen* s = it->get();
            if (s && IsOfType<T>(s)) {
                list.erase(it);
                return static_cast<T*>(s);
            }
        }
        return nullptr;
    }
    static platform::Handle<ScreenManager> mInstance;
};

}  // namespace GamePlugins
