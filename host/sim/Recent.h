#pragma once
// A stand-in's record that stays bounded over a long run: it keeps the last
// `limit` items (oldest first) and counts every item ever added, so a test can
// read both what happened lately and how often. Not locked: its owner's lock
// guards it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace host::sim {

// Enough for any test to read back what it caused; small enough that a long
// run of the app does not carry megabytes of vendor records.
inline constexpr std::size_t kRecordLimit = 1024;

template <typename T>
class Recent {
public:
    Recent() = default;
    explicit Recent(std::size_t limit) : limit_(limit == 0 ? 1 : limit) {}

    template <typename... A>
    void emplace_back(A&&... args) {
        if (items_.size() == limit_) items_.pop_front();
        items_.emplace_back(std::forward<A>(args)...);
        ++total_;
    }
    void push_back(T item) { emplace_back(std::move(item)); }
    void clear() {
        items_.clear();
        total_ = 0;
    }

    // The items kept, oldest first.
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    // Every item added since the last clear, kept or not.
    std::uint64_t total() const { return total_; }
    std::size_t limit() const { return limit_; }
    operator std::vector<T>() const { return std::vector<T>(items_.begin(), items_.end()); }

private:
    std::size_t limit_ = kRecordLimit;
    std::deque<T> items_;
    std::uint64_t total_ = 0;
};

}  // namespace host::sim
