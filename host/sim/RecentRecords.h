#pragma once
// The last `Capacity` records of a stand-in, oldest first: a process that runs
// for hours keeps a fixed amount. Not locked: its owner's lock guards it.
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace host::sim {

template <typename T, std::size_t Capacity = 512>
class RecentRecords {
    static_assert(Capacity > 0);

public:
    void push_back(T value) {
        if (items_.size() == Capacity) items_.pop_front();
        items_.push_back(std::move(value));
    }
    template <typename... Args>
    void emplace_back(Args&&... args) {
        push_back(T(std::forward<Args>(args)...));
    }
    std::vector<T> snapshot() const { return {items_.begin(), items_.end()}; }
    operator std::vector<T>() const { return snapshot(); }
    std::size_t size() const { return items_.size(); }
    void clear() { items_.clear(); }
    static constexpr std::size_t capacity() { return Capacity; }

private:
    std::deque<T> items_;
};

}  // namespace host::sim
