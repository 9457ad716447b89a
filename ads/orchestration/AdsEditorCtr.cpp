#include "ads/orchestration/AdsEditorCtr.h"

#include <fmt/format.h>

#include "foundation/SdkUtil.h"
#include "platform/Log.h"
#include "platform/ui/EventSystem.h"

namespace davazi::sdk {

using platform::Debug;
using platform::GameObject;

void AdsEditorCtr::Start() {
    if (platform::ui::EventSystem::current()) return;
    // Searches direct children only, and activates the first live one of that name.
    for (GameObject* child : gameObject().children())
        if (!child->isDestroyed() && child->name() == "EventSystem") {
            child->SetActive(true);
            return;
        }
    Debug::LogWarning(fmt::format("AdsEditorCtr '{}': the scene has no event system and no child 'EventSystem'", name()));
}

void AdsEditorCtr::loadFullEditor() {}

void AdsEditorCtr::showFullEditor() { showPanel(0); }

void AdsEditorCtr::loadGiftEditor() { SdkUtil::logd("ads helper RequestRewardBasedVideo editor"); }

void AdsEditorCtr::showGiftEditor() { showPanel(1); }

void AdsEditorCtr::showPanel(int shown) {
    GameObject* panels = adsEditor.get();
    if (!panels) {
        Debug::LogWarning(fmt::format("AdsEditorCtr '{}': no adsEditor to show", name()));
        return;
    }
    panels->SetActive(true);
    const auto& children = panels->children();
    // Sets both children on each call, so the panel shown earlier is hidden: showPanel(1) turns
    // child 0 off and child 1 on. A missing child is logged and the other is still set.
    for (int i = 0; i < 2; ++i) {
        if (i >= int(children.size())) {
            Debug::LogWarning(fmt::format("AdsEditorCtr '{}': adsEditor '{}' has no child {}", name(),
                                          panels->name(), i));
            continue;
        }
        children[std::size_t(i)]->SetActive(i == shown);
    }
}

}  // namespace davazi::sdk
