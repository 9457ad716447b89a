#include "game/core/data/DataReader.h"

#include <cmath>
#include <limits>
#include <set>

#include <fmt/format.h>

namespace Tovu::data {



DataError::DataError(std::string file, std::string field, const std::string& problem)
    : std::runtime_error(field.empty() ? fmt::format("{}: {}", file, problem)
                                       : fmt::format("{}: {}: {}", file, field, problem)),
      file_(std::move(file)),
      field_(std::move(field)) {}

std::string fileNameOf(const std::string& resourcePath) { return "assets/" + resourcePath + ".json"; }

DataNode::DataNode(const nlohmann::json& value, const std::string& file, std::string path)
    : value_(&value), file_(&file), path_(std::move(path)) {}

nlohmann::json DataNode::parse(const std::string& text, const std::string& file) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) throw DataError(file, "", "not a readable JSON document");
    if (!doc.is_object()) throw DataError(file, "", "expected a JSON object at the top level");
    return doc;
}

void DataNode::fail(const std::string& problem) const { throw DataError(*file_, path_, problem); }

namespace {
std::string memberPath(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
}  // namespace

void DataNode::failAt(std::string_view key, const std::string& problem) const {
    throw DataError(*file_, memberPath(path_, key), problem);
}

bool DataNode::has(std::string_view key) const { return value_->is_object() && value_->contains(key); }

std::optional<DataNode> DataNode::find(std::string_view key) const {
    if (!value_->is_object()) fail("expected an object");
    auto it = value_->find(key);
    if (it == value_->end()) return std::nullopt;
    return DataNode(*it, *file_, memberPath(path_, key));
}

DataNode DataNode::at(std::string_view key) const {
    std::optional<DataNode> member = find(key);
    if (!member) failAt(key, "missing required member");
    return *member;
}

std::vector<DataNode> DataNode::items() const {
    if (!value_->is_array()) fail("expected an array");
    std::vector<DataNode> out;
    out.reserve(value_->size());
    for (std::size_t i = 0; i < value_->size(); ++i)
        out.emplace_back((*value_)[i], *file_, fmt::format("{}[{}]", path_, i));
    return out;
}

std::vector<DataNode> DataNode::itemsOr(std::string_view key) const {
    std::optional<DataNode> member = find(key);
    return member ? member->items() : std::vector<DataNode>{};
}

float DataNode::number() const {
    if (!value_->is_number()) fail("expected a number");
    const double d = value_->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) fail("expected a finite number");
    return static_cast<float>(d);
}

int DataNode::integer() const {
    if (value_->is_number_integer()) {
        if (value_->is_number_unsigned()) {
            if (value_->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return static_cast<int>(value_->get<std::uint64_t>());
        } else {
            const std::int64_t v = value_->get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return static_cast<int>(v);
        }
        fail("expected an integer that fits 32 bits");
    }
    fail("expected an integer");
}

bool DataNode::boolean() const {
    if (!value_->is_boolean()) fail("expected true or false");
    return value_->get<bool>();
}

std::string DataNode::string() const {
    if (!value_->is_string()) fail("expected a string");
    return value_->get<std::string>();
}

std::string DataNode::nonEmptyString() const {
    std::string s = string();
    if (s.empty()) fail("expected a non-empty string");
    return s;
}

platform::Vector3 DataNode::vector3() const {
    if (!value_->is_array() || value_->size() != 3) fail("expected [x, y, z]");
    const auto e = items();
    return {e[0].number(), e[1].number(), e[2].number()};
}

platform::Color DataNode::color() const {
    if (!value_->is_array() || value_->size() != 4) fail("expected [r, g, b, a]");
    float c[4];
    const auto e = items();
    for (int i = 0; i < 4; ++i) {
        c[i] = e[i].number();
        if (c[i] < 0 || c[i] > 1) e[i].fail("expected a colour component from 0 to 1");
    }
    return {c[0], c[1], c[2], c[3]};
}

float DataNode::numberOr(std::string_view key, float fallback) const {
    std::optional<DataNode> member = find(key);
    return member ? member->number() : fallback;
}

float DataNode::positive(std::string_view key) const {
    const DataNode member = at(key);
    if (!member.value_->is_number() || member.number() <= 0) member.fail("expected a number > 0");
    return member.number();
}

float DataNode::nonNegative(std::string_view key) const {
    const DataNode member = at(key);
    if (!member.value_->is_number() || member.number() < 0) member.fail("expected a number >= 0");
    return member.number();
}

float DataNode::positiveOr(std::string_view key, float fallback) const {
    return has(key) ? positive(key) : fallback;
}

float DataNode::nonNegativeOr(std::string_view key, float fallback) const {
    return has(key) ? nonNegative(key) : fallback;
}

int DataNode::integerOr(std::string_view key, int fallback) const {
    std::optional<DataNode> member = find(key);
    return member ? member->integer() : fallback;
}

int DataNode::integerAtLeast(std::string_view key, int minimum) const {
    const DataNode member = at(key);
    const int v = member.integer();
    if (v < minimum) member.fail(fmt::format("expected an integer >= {}", minimum));
    return v;
}

int DataNode::integerIn(std::string_view key, int lowest, int highest) const {
    const DataNode member = at(key);
    const int v = member.integer();
    if (v < lowest || v > highest) member.fail(fmt::format("expected an integer from {} to {}", lowest, highest));
    return v;
}

bool DataNode::booleanOr(std::string_view key, bool fallback) const {
    std::optional<DataNode> member = find(key);
    return member ? member->boolean() : fallback;
}

std::string DataNode::stringOr(std::string_view key, const std::string& fallback) const {
    std::optional<DataNode> member = find(key);
    return member ? member->string() : fallback;
}

void requireUnique(const std::vector<DataNode>& items, std::string_view member,
                   const std::function<std::string(const DataNode&)>& nameOf) {
    std::set<std::string> seen;
    for (const DataNode& item : items) {
        const std::string name = nameOf(item);
        if (!seen.insert(name).second) item.failAt(member, fmt::format("duplicate \"{}\"", name));
    }
}

}  // namespace Tovu::data
