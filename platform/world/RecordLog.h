#pragma once
// The recent entries of something that happens over and over (a sound played,
// an effect fired): what tests and the app read instead of a rendered picture
// or an audible sound. Holds the newest `capacity` entries; older ones are
// dropped and counted, so a long run cannot grow it without end.
#include <cstddef>
#include <cstdint>
#include <deque>

namespace platform {

template <typename T>
class RecordLog {
public:
    explicit RecordLog(std::size_t capacity = 128) : capacity_(capacity ? capacity : 1) {}

    // Appends an entry; returns its sequence number (0 for the first ever).
    std::uint64_t add(T entry) {
        entries_.push_back(std::move(entry));
        if (entries_.size() > capacity_) {
            entries_.pop_front();
            ++dropped_;
        }
        return next_++;
    }
    // The entry of that sequence number while it is still held, else nullptr.
    T* find(std::uint64_t seq) {
        if (seq < dropped_ || seq >= next_) return nullptr;
        return &entries_[std::size_t(seq - dropped_)];
    }
    const std::deque<T>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const T& front() const { return entries_.front(); }
    const T& back() const { return entries_.back(); }
    // Entries ever added, held or dropped.
    std::uint64_t total() const { return next_; }
    std::uint64_t dropped() const { return dropped_; }
    void clear() {
        dropped_ = next_;
        entries_.clear();
    }

private:
    std::size_t capacity_;
    std::deque<T> entries_;
    std::uint64_t dropped_ = 0;  // also the sequence number of entries_.front()
    std::uint64_t next_ = 0;
};

}  // namespace platform
