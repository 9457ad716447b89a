#pragma once
// Loosely typed values ("object") as analytics parameters carry them, and an
// ordered string-to-object dictionary (members keep their insertion order).
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

using ObjectValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string>;

// The value's text form: booleans "True"/"False", integers in decimal, floats
// in their shortest round-trip form (exponent as "E", "NaN", "Infinity",
// "-Infinity"), strings as they are, nothing as the empty text.
std::string toText(const ObjectValue& v);

class ObjectDictionary {
public:
    using Entry = std::pair<std::string, ObjectValue>;
    ObjectDictionary() = default;
    ObjectDictionary(std::initializer_list<Entry> init) {
        for (auto& e : init) set(e.first, e.second);
    }
    // Adds or replaces (a replaced member keeps its place).
    void set(const std::string& key, ObjectValue v) {
        for (auto& e : entries_)
            if (e.first == key) {
                e.second = std::move(v);
                return;
            }
        entries_.emplace_back(key, std::move(v));
    }
    const ObjectValue* find(const std::string& key) const {
        for (auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool erase(const std::string& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace platform
