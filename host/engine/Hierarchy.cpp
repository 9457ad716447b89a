// Sibling order of scene objects (the drawing order of UI children).
#include <algorithm>

#include <fmt/format.h>

#include "host/engine/EngineInternal.h"
#include "platform/Log.h"
#include "platform/ui/EventSystem.h"

namespace platform::ui {

int siblingIndex(const GameObject& obj) {
    if (auto* p = obj.parent()) {
        const auto& kids = p->children();
        auto it = std::find(kids.begin(), kids.end(), &obj);
        return it == kids.end() ? -1 : int(it - kids.begin());
    }
    int i = 0;
    for (auto* o : Scene::objects()) {
        if (o->parent()) continue;
        if (o == &obj) return i;
        ++i;
    }
    return -1;
}

void setSiblingIndex(GameObject& obj, int index) {
    auto* p = obj.parent();
    if (!p) {
        Debug::LogWarning(fmt::format("setSiblingIndex: '{}' is a root object; left in place", obj.name()));
        return;
    }
    auto& kids = SceneAccess::children(*p);
    auto it = std::find(kids.begin(), kids.end(), &obj);
    if (it == kids.end()) return;
    kids.erase(it);
    index = std::clamp(index, 0, int(kids.size()));
    kids.insert(kids.begin() + index, &obj);
}

}  // namespace platform::ui
