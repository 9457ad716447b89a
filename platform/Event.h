#pragma once
// Events: subscribe, unsubscribe, raise. Handlers are kept in subscription order.
// A raise works on a snapshot, so handlers may subscribe or unsubscribe while it runs.
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

using SubscriptionId = std::uint64_t;

namespace detail {
struct NoLock {
    void lock() {}
    void unlock() {}
};
}  // namespace detail

template <typename Lock, typename... Args>
class BasicEvent {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId subscribe(Handler h) {
        std::lock_guard<Lock> g(lock_);
        const SubscriptionId id = ++last_;
        handlers_.emplace_back(id, std::move(h));
        return id;
    }
    BasicEvent& operator+=(Handler h) {
        subscribe(std::move(h));
        return *this;
    }
    bool unsubscribe(SubscriptionId id) {
        std::lock_guard<Lock> g(lock_);
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == id) {
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }
    void clear() {
        std::lock_guard<Lock> g(lock_);
        handlers_.clear();
    }
    bool empty() const {
        std::lock_guard<Lock> g(lock_);
        return handlers_.empty();
    }
    std::size_t size() const {
        std::lock_guard<Lock> g(lock_);
        return handlers_.size();
    }
    // Raises the event: every handler subscribed at the moment of the call, in order.
    void operator()(Args... args) const { raise(std::forward<Args>(args)...); }
    void raise(Args... args) const {
        std::vector<std::pair<SubscriptionId, Handler>> snapshot;
        {
            std::lock_guard<Lock> g(lock_);
            snapshot = handlers_;
        }
        for (auto& [id, h] : snapshot) {
            if (h) h(args...);
        }
    }

private:
    mutable Lock lock_;
    SubscriptionId last_ = 0;
    std::vector<std::pair<SubscriptionId, Handler>> handlers_;
};

// Main-thread event.
template <typename... Args>
using Event = BasicEvent<detail::NoLock, Args...>;
// Event whose subscription and raise may happen on several threads.
template <typename... Args>
using SharedEvent = BasicEvent<std::mutex, Args...>;

}  // namespace platform
