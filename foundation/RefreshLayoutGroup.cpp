#include "foundation/RefreshLayoutGroup.h"

#include <fmt/format.h>

#include "platform/Log.h"

namespace davazi::sdk {

void RefreshLayoutGroup::Awake() {
    if (auto* g = gameObject().GetComponent<platform::ui::LayoutGroup>()) group = g->handle<platform::ui::LayoutGroup>();
}

void RefreshLayoutGroup::OnEnable() {
    if (refreshOnEnable) StartCoroutine(Refresh(delay));
}

// The routine belongs to this component: it ends when the component's object is
// deactivated or destroyed, so `this` is live whenever it resumes.
platform::Routine RefreshLayoutGroup::Refresh(float wait) {
    co_await platform::WaitForSeconds{wait};
    auto* g = group.get();
    if (!g) {
        platform::Debug::LogWarning(fmt::format("RefreshLayoutGroup '{}': no layout group to rebuild", name()));
        co_return;
    }
    g->calculateLayoutInputHorizontal();
    g->calculateLayoutInputVertical();
    g->setLayoutVertical();
    g->setLayoutHorizontal();
}

}  // namespace davazi::sdk
