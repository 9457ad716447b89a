#pragma once
// Retarget points a handle at a component, as `h = target->handle<T>()` does,
// without making a new handle when `h` already refers to it (fighters re-aim
// at the same opponent every frame).
#include <memory>

#include "platform/Scene.h"

namespace Tovu {

template <typename T>
void Retarget(platform::Handle<T>& h, T* target) {
    if (!target) {
        h = platform::Handle<T>();
        return;
    }
    const std::weak_ptr<platform::Component> life = target->weak_from_this();
    if (!h.weak().owner_before(life) && !life.owner_before(h.weak()) && !h.weak().expired()) return;
    h = target->template handle<T>();
}

}  // namespace Tovu
