#pragma once
// Checked reading of the game's authored JSON files. A `DataNode` is one value
// of a file together with its place in it ("fighters[3].stats"); every read
// that finds something other than what it needs throws a `DataError` that names
// the file and that place, so a bad file is reported, never crashes the game.
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Math.h"

namespace Tovu::data {

// "assets/game/fighters.json: fighters[3].stats.attackRange: expected a number > 0"
class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string field, const std::string& problem);
    const std::string& file() const { return file_; }
    const std::string& field() const { return field_; }

private:
    std::string file_;
    std::string field_;
};

// The text of a data file by its resource path ("game/fighters"); nothing when
// there is none.
using TextSource = std::function<std::optional<std::string>(const std::string& path)>;

// The shown name of the file behind a resource path: "assets/game/fighters.json".
std::string fileNameOf(const std::string& resourcePath);

class DataNode {
public:
    DataNode(const nlohmann::json& value, const std::string& file, std::string path);

    // Parses a whole file; text that is not JSON, or whose top level is not an
    // object, is an error naming the file.
    static nlohmann::json parse(const std::string& text, const std::string& file);

    const std::string& file() const { return *file_; }
    const std::string& path() const { return path_; }
    const nlohmann::json& json() const { return *value_; }

    [[noreturn]] void fail(const std::string& problem) const;
    // An error about member `key` of this object.
    [[noreturn]] void failAt(std::string_view key, const std::string& problem) const;

    bool has(std::string_view key) const;
    DataNode at(std::string_view key) const;  // a required member of an object
    std::optional<DataNode> find(std::string_view key) const;
    std::vector<DataNode> items() const;  // the elements of an array
    std::vector<DataNode> items(std::string_view key) const { return at(key).items(); }
    // An array member that may be absent (no elements then).
    std::vector<DataNode> itemsOr(std::string_view key) const;

    float number() const;  // a finite number that fits a 32-bit float
    int integer() const;   // a whole number that fits 32 bits
    bool boolean() const;
    std::string string() const;
    std::string nonEmptyString() const;
    platform::Vector3 vector3() const;  // [x, y, z]
    platform::Color color() const;      // [r, g, b, a], each 0 to 1

    float number(std::string_view key) const { return at(key).number(); }
    float numberOr(std::string_view key, float fallback) const;
    float positive(std::string_view key) const;     // > 0
    float nonNegative(std::string_view key) const;  // >= 0
    // The same where the member may be absent (`fallback` then).
    float positiveOr(std::string_view key, float fallback) const;
    float nonNegativeOr(std::string_view key, float fallback) const;
    // Durations, speeds and sizes: also at most `highest`, the most the game can play.
    float positiveUpTo(std::string_view key, float highest) const;
    float nonNegativeUpTo(std::string_view key, float highest) const;
    float positiveUpToOr(std::string_view key, float highest, float fallback) const;
    float nonNegativeUpToOr(std::string_view key, float highest, float fallback) const;
    // From `lowest` to `highest`, `fallback` where absent.
    float numberInOr(std::string_view key, float lowest, float highest, float fallback) const;
    int integer(std::string_view key) const { return at(key).integer(); }
    int integerOr(std::string_view key, int fallback) const;
    int integerAtLeast(std::string_view key, int minimum) const;
    int integerIn(std::string_view key, int lowest, int highest) const;
    bool boolean(std::string_view key) const { return at(key).boolean(); }
    bool booleanOr(std::string_view key, bool fallback) const;
    std::string string(std::string_view key) const { return at(key).string(); }
    std::string stringOr(std::string_view key, const std::string& fallback) const;
    std::string nonEmptyString(std::string_view key) const { return at(key).nonEmptyString(); }
    platform::Vector3 vector3(std::string_view key) const { return at(key).vector3(); }
    platform::Color color(std::string_view key) const { return at(key).color(); }

private:
    const nlohmann::json* value_;
    const std::string* file_;
    std::string path_;
};

// Fails at `items[i].<member>` when two elements share a name; `nameOf` gives
// an element's name.
void requireUnique(const std::vector<DataNode>& items, std::string_view member,
                   const std::function<std::string(const DataNode&)>& nameOf);

}  // namespace Tovu::data
