/*
 * Keeps one helper registered in a static slot across scene loads; Awake claims the slot or
 * destroys the newcomer's object, and OnDestroy frees it.
 */
#include "foundation/FBHelper.h"

#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

FBHelper* FBHelper::Instance = nullptr;

TANDREL_PROCESS_RESET(resetFBHelperStatics) { FBHelper::Instance = nullptr; }

void FBHelper::Awake() {
    if (Instance == nullptr) {
        platform::Debug::Log("mysdk FB helper Awake 1");
        Instance = this;
        platform::GameObject::DontDestroyOnLoad(&gameObject());
        return;
    }
    platform::Debug::Log("mysdk FB helper Awake 2");
    if (Instance != this) {
        platform::Debug::Log("mysdk FB helper Awake 3");
        platform::GameObject::Destroy(&gameObject());
    }
}

void FBHelper::OnDestroy() {
    // A rejected duplicate is destroyed too, and must not clear the registered helper's slot.
    if (Instance == this) Instance = nullptr;
}

}  // namespace davazi::sdk
