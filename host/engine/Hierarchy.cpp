// Sibling order of scene objects (the drawing order of UI children).
#include <algorithm>

#include <fmt/format.h>

#include "host/engine/EngineInternal.h"
#include "platform/Log.h"
#include "platform/ui/EventSystem.h"

namespace platform::ui {

// Counts from 0 and gives -1 when the object is not in the list. Among roots the destroyed ones
// take no number: with A, a destroyed B, then C, the index of C is 1.
int siblingIndex(const GameObject& obj) {
    if (auto* p = obj.parent()) {
        const auto& kids = p->children();
        auto it = std::find(kids.begin(), kids.end(), &obj);
        return it == kids.end() ? -1 : int(it - kids.begin());
    }
    // Among the live roots.
    int i = 0;
    for (auto* o : host::engine::sceneRoots()) {
        if (o->isDestroyed()) continue;
        if (o == &obj) return i;
        ++i;
    }
    return -1;
}

// Only an object with a parent can be moved; the index goes on to the engine unchecked.
void setSiblingIndex(GameObject& obj, int index) {
    if (!obj.parent()) {
        Debug::LogWarning(fmt::format("setSiblingIndex: '{}' is a root object; left in place", obj.name()));
        return;
    }
    host::engine::moveToSiblingIndex(obj, index);
}

}  // namespace platform::ui
