/*
 * Keeps the screen manager reachable through a static handle, takes in the screens already under
 * its parent and passes input between the current screen and the popups. Instance returns the live
 * manager or builds one from its resource. Awake records the object, saves the canvas order for
 * ResetOrder and leaves at most one child visible. A process reset clears the handle, then runs
 * each reset function registered here.
 */
#include "foundation/ScreenManager.h"

#include <algorithm>

#include "foundation/PopupManager.h"
#include "foundation/SingletonScreen.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace GamePlugins {

platform::Handle<ScreenManager> ScreenManager::mInstance;

namespace {

std::vector<void (*)()>& instanceResets() {
    // A local static is built on first use, so a registration made during static initialization
    // works whatever order the source files are initialized in.
    static std::vector<void (*)()> resets;
    return resets;
}

}  // namespace

void detail::registerScreenInstanceReset(void (*reset)()) {
    auto& list = instanceResets();
    // A function already listed is skipped, so it runs once per process reset however often it is
    // registered.
    if (std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
}

void ScreenManager::resetInstance() { mInstance.reset(); }

TANDREL_PROCESS_RESET(resetScreenInstances) {
    ScreenManager::resetInstance();
    for (auto* reset : instanceResets()) reset();
}

ScreenManager* ScreenManager::Instance() {
    // A failed load is not remembered; the next call tries again.
    if (!mInstance) {
        platform::GameObject* o = loadResourceCopy(kResourcePath);
        if (!o) return nullptr;
        auto* m = o->GetComponent<ScreenManager>();
        if (!m) {
            platform::Debug::LogError(std::string("mysdk: Screen the resource ") + kResourcePath +
                                      " holds no screen manager");
            return nullptr;
        }
        mInstance = m->handle<ScreenManager>();
    }
    return mInstance.get();
}

ScreenManager* ScreenManager::CheckInstance() { return mInstance.get(); }

void ScreenManager::Awake() {
    mInstance = handle<ScreenManager>();
    if (auto* c = canvas.get()) defaultSortingOrder = c->sortingOrder;
    getExixtScreen();
    platform::GameObject::DontDestroyOnLoad(&gameObject());
}

void ScreenManager::getExixtScreen() {
    ExistScreen.clear();
    platform::GameObject* p = parent.get();
    if (!p) return;
    // A copy: switching children off must not disturb the walk.
    const std::vector<platform::GameObject*> children = p->children();
    int firstActive = -1;
    bool moreActive = false;
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
        platform::GameObject* child = children[i];
        auto* screen = child->GetComponent<BaseScreen>();
        // Children without a BaseScreen count here too, though they are not added to ExistScreen.
        if (child->activeInHierarchy()) {
            if (firstActive < 0)
                firstActive = i;
            else
                moreActive = true;
        }
        if (screen) ExistScreen.push_back(screen->handle<BaseScreen>());
    }
    // Only one screen stays visible: the first active one.
    if (moreActive)
        for (int i = firstActive + 1; i < static_cast<int>(children.size()); ++i) children[i]->SetActive(false);
}

bool ScreenManager::CheckStack(const std::type_info& type) const {
    BaseScreen* top = uistack::top(screenStacks);
    return top && typeid(*top) == type;
}

void ScreenManager::SetSortingOrder(std::int32_t order) {
    if (auto* c = canvas.get()) c->sortingOrder = order;
}

void ScreenManager::ResetOrder() { SetSortingOrder(defaultSortingOrder); }

void ScreenManager::showPopup() {
    if (BaseScreen* s = currentScreen.get()) s->onDisableControl();
}

void ScreenManager::hidePopup() {
    // Input stays with the popups while one is still visible.
    PopupManager* popups = PopupManager::CheckInstance();
    // CheckInstance keeps this question from loading a popup manager. A popup still playing its
    // hide clip, or a live InputHold, also keeps the screen disabled, so hidePopup has to be
    // called again once those end.
    if (popups && popups->hasVisiblePopup()) return;
    if (BaseScreen* s = currentScreen.get()) s->onEnableControl();
}

}  // namespace GamePlugins
