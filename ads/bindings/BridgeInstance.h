#pragma once
// The registration of a plugin bridge (its static Instance): the first bridge
// created takes it, and one whose scene object was destroyed counts as absent.
//
// The plugin's threads read it through lockFromAnyThread: a weak reference,
// copied under a short lock of its own and locked, which keeps the bridge alive
// while the callback uses it, so the main thread can never free it under their
// feet. (The standard library's atomic weak pointer is built on a lock bit that
// ThreadSanitizer cannot follow; a plain mutex gives the same guarantee.) The
// scene's destroy mark is main-thread state; another thread sees a destroyed
// bridge as gone once its removal at the end of that frame clears the registration.
#include <memory>
#include <mutex>

namespace davazi::sdk {

template <typename T>
class BridgeInstance {
public:
    // Main thread: the registered bridge while its object lives, else nullptr.
    T* get() const {
        std::shared_ptr<T> p = lockFromAnyThread();
        if (!p || p->isDestroyed()) return nullptr;
        return p.get();
    }
    // Any thread: the registered bridge, held for the caller; empty when none.
    std::shared_ptr<T> lockFromAnyThread() const {
        std::weak_ptr<T> ref;
        {
            std::lock_guard<std::mutex> g(m_);
            ref = ref_;
        }
        return ref.lock();
    }

    // At creation (main thread): registers `self` unless a live bridge holds the
    // registration. True when `self` became the registered bridge.
    bool tryRegister(T& self) {
        if (get() != nullptr) return false;
        set(std::weak_ptr<T>(std::static_pointer_cast<T>(self.shared_from_this())));
        return true;
    }
    // At destruction (main thread): clears the registration if `self` holds it.
    void unregister(const T& self) {
        if (lockFromAnyThread().get() == &self) reset();
    }
    void reset() { set(std::weak_ptr<T>()); }

private:
    void set(std::weak_ptr<T> ref) {
        {
            std::lock_guard<std::mutex> g(m_);
            ref_.swap(ref);
        }
        // The old weak reference is released here, outside the lock.
    }

    mutable std::mutex m_;
    std::weak_ptr<T> ref_;
};

}  // namespace davazi::sdk
