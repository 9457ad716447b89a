#pragma once
// Handles read and written every frame by every fighter and number: Retarget
// points a handle at a component, as `h = target->handle<T>()` does, without
// making a new handle when `h` already refers to it (fighters re-aim at the
// same opponent every frame); HandleReader reads a handle's live target, as
// `h.get()` does, without taking a reference while the handle still refers
// to what it read last time.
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

template <typename T>
class HandleReader {
public:
    T* get(const platform::Handle<T>& h) {
        const std::weak_ptr<T>& w = h.weak();
        if (!seen_.owner_before(w) && !w.owner_before(seen_) && !seen_.expired())
            return raw_ && !raw_->isDestroyed() ? raw_ : nullptr;
        raw_ = h.get();
        seen_ = w;
        return raw_;
    }

private:
    std::weak_ptr<T> seen_;  // the handle's target when last read
    T* raw_ = nullptr;       // it, or nullptr when it was destroyed then
};

}  // namespace Tovu
