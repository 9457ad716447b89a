#pragma once
// A read-only view of a dictionary: lookups, key and pair tests, the key and
// value collections, the copy into an array, the count and enumeration pass
// through to the wrapped dictionary; every change throws
// std::logic_error("This dictionary is read-only").
#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace davazi::sdk {

template <typename TKey, typename TValue, typename Map = std::map<TKey, TValue>>
class ReadOnlyDictionary {
public:
    using value_type = std::pair<const TKey, TValue>;
    using const_iterator = typename Map::const_iterator;

    // Views `dictionary`: later changes made through the shared owner show through.
    explicit ReadOnlyDictionary(std::shared_ptr<const Map> dictionary) : dict_(std::move(dictionary)) {
        if (!dict_) throw std::invalid_argument("dictionary");
    }
    // Wraps its own copy of `dictionary`.
    explicit ReadOnlyDictionary(Map dictionary) : dict_(std::make_shared<const Map>(std::move(dictionary))) {}

    // Lookups: throws std::out_of_range for an absent key.
    const TValue& operator[](const TKey& key) const { return dict_->at(key); }
    const TValue& at(const TKey& key) const { return dict_->at(key); }
    bool TryGetValue(const TKey& key, TValue& value) const {
        auto it = dict_->find(key);
        if (it == dict_->end()) return false;
        value = it->second;
        return true;
    }
    bool ContainsKey(const TKey& key) const { return dict_->find(key) != dict_->end(); }
    bool Contains(const std::pair<TKey, TValue>& item) const {
        auto it = dict_->find(item.first);
        return it != dict_->end() && it->second == item.second;
    }
    std::vector<TKey> Keys() const {
        std::vector<TKey> out;
        out.reserve(dict_->size());
        for (const auto& kv : *dict_) out.push_back(kv.first);
        return out;
    }
    std::vector<TValue> Values() const {
        std::vector<TValue> out;
        out.reserve(dict_->size());
        for (const auto& kv : *dict_) out.push_back(kv.second);
        return out;
    }
    // Copies the pairs into `array` from `arrayIndex` on; throws std::out_of_range
    // when they do not fit.
    void CopyTo(std::vector<std::pair<TKey, TValue>>& array, std::size_t arrayIndex) const {
        if (arrayIndex > array.size() || array.size() - arrayIndex < dict_->size())
            throw std::out_of_range("CopyTo: the array is too small");
        for (const auto& kv : *dict_) array[arrayIndex++] = {kv.first, kv.second};
    }
    std::size_t Count() const { return dict_->size(); }
    bool IsReadOnly() const { return true; }
    const_iterator begin() const { return dict_->begin(); }
    const_iterator end() const { return dict_->end(); }

    // Changes: every one throws.
    [[noreturn]] void Add(const TKey&, const TValue&) { readOnly(); }
    [[noreturn]] void Add(const std::pair<TKey, TValue>&) { readOnly(); }
    [[noreturn]] void Set(const TKey&, const TValue&) { readOnly(); }
    [[noreturn]] bool Remove(const TKey&) { readOnly(); }
    [[noreturn]] bool Remove(const std::pair<TKey, TValue>&) { readOnly(); }
    [[noreturn]] void Clear() { readOnly(); }

private:
    [[noreturn]] static void readOnly() { throw std::logic_error("This dictionary is read-only"); }
    std::shared_ptr<const Map> dict_;
};

}  // namespace davazi::sdk
