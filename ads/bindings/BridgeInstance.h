#pragma once
// The registration of a plugin bridge (its static Instance): the first bridge
// created takes it, and one whose scene object was destroyed counts as absent.
//
// The plugin's threads read it through lockFromAnyThread: one atomic read of a
// weak reference, which keeps the bridge alive while the callback uses it, so the
// main thread can never free it under their feet. The scene's destroy mark is
// main-thread state; another thread sees a destroyed bridge as gone once its
// removal at the end of that frame clears the registration.
#include <atomic>
#include <memory>

namespace davazi::sdk {

template <typename T>
class BridgeInstance {
public:
    // Main thread: the registered bridge while its object lives, else nullptr.
    T* get() const {
        std::shared_ptr<T> p = ref_.load(std::memory_order_acquire).lock();
        if (!p || p->isDestroyed()) return nullptr;
        return p.get();
    }
    // Any thread: the registered bridge, held for the caller; empty when none.
    std::shared_ptr<T> lockFromAnyThread() const { return ref_.load(std::memory_order_acquire).lock(); }

    // At creation (main thread): registers `self` unless a live bridge holds the
    // registration. True when `self` became the registered bridge.
    bool tryRegister(T& self) {
        if (get() != nullptr) return false;
        ref_.store(std::weak_ptr<T>(std::static_pointer_cast<T>(self.shared_from_this())), std::memory_order_release);
        return true;
    }
    // At destruction (main thread): clears the registration if `self` holds it.
    void unregister(const T& self) {
        if (ref_.load(std::memory_order_acquire).lock().get() == &self) reset();
    }
    void reset() { ref_.store(std::weak_ptr<T>(), std::memory_order_release); }

private:
    std::atomic<std::weak_ptr<T>> ref_;
};

}  // namespace davazi::sdk
