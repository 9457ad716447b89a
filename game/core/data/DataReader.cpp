/*
 * Parses JSON text and hands out its values through nodes that hold a pointer to the value, a
 * pointer to the file name and their own path. Each step down to a member or element makes a new
 * node with a longer path, and the typed readers throw with that path when the value does not fit.
 * Nodes own neither the document nor the file name, so both must outlive them. The readers with a
 * fallback use it for an absent member; one that is present but wrong still throws.
 */
#include "game/core/data/DataReader.h"

#include <cmath>
#include <limits>
#include <set>

#include <fmt/format.h>

namespace Tovu::data {

// The base class is initialised before the members, so the message is formatted while `file` and
// `field` still hold their text; they are moved from only afterwards.
DataError::DataError(std::string file, std::string field, const std::string& problem)
    : std::runtime_error(field.empty() ? fmt::format("{}: {}", file, problem)
                                       : fmt::format("{}: {}: {}", file, field, problem)),
      file_(std::move(file)),
      field_(std::move(field)) {}

std::string fileNameOf(const std::string& resourcePath) { return "assets/" + resourcePath + ".json"; }

DataNode::DataNode(const nlohmann::json& value, const std::string& file, std::string path)
    : value_(&value), file_(&file), path_(std::move(path)) {}

namespace {

// Walks a document that failed to parse and answers the place ("a.b[2].c") of
// the value it failed on, in the form DataNode paths take.
class FailurePlace : public nlohmann::json_sax<nlohmann::json> {
public:
    // Runs the text through the parser a second time with this object as its listener. The
    // parser's result is ignored because the text is already known to fail. An empty place means
    // that the failing value is the document itself.
    static std::string of(const std::string& text) {
        FailurePlace walk;
        nlohmann::json::sax_parse(text, &walk);
        return walk.place_;
    }

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    // An object is itself a value of the array around it, so it is counted before its own frame is
    // pushed.
    bool start_object(std::size_t) override {
        value();
        frames_.push_back({false, 0, {}});
        return true;
    }
    bool key(string_t& k) override {
        frames_.back().key = k;
        return true;
    }
    bool end_object() override { return close(); }
    // Counting comes first here too: in the other order the array would count itself as its own
    // first element.
    bool start_array(std::size_t) override {
        value();
        frames_.push_back({true, 0, {}});
        return true;
    }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // The innermost frame's failing value has not started: it is the next element, or the last key's value.
        std::string out;
        // Outer arrays have already counted the container being walked, hence the minus one. For
        // {"a": {"b": [1, 2, {"c": 1e999}]}} the array has begun 3 elements, so it gives [2] and
        // the whole place is "a.b[2].c". For {"a": [1, 1e999]} the innermost array has begun 1,
        // which is already the index of the failing element.
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            const bool innermost = i + 1 == frames_.size();
            if (f.array)
                out += fmt::format("[{}]", innermost ? f.started : f.started - 1);
            else
                out += (out.empty() ? "" : ".") + f.key;
        }
        place_ = std::move(out);
        // Returning false stops the parser.
        return false;
    }

private:
    // One object or array that is still open; an array is placed by its count, an object by its
    // last key.
    struct Frame {
        bool array;
        std::size_t started;  // elements begun (arrays)
        std::string key;      // the last key (objects)
    };
    // Only array elements need counting, since a member is placed by its key and a top-level value
    // has no frame.
    bool value() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().started;
        return true;
    }
    // Removing the frame makes the parent innermost again, with its count and key as they were.
    bool close() {
        frames_.pop_back();
        return true;
    }
    std::vector<Frame> frames_;
    std::string place_;
};

// nlohmann's code for a number too large for a double.
constexpr int kNumberOverflow = 406;

}  // namespace

// The out_of_range handler must stand before the general one, because that type derives from
// nlohmann's exception and would otherwise be caught there. Only a number overflow is walked again
// for its place; other failures name just the file.
nlohmann::json DataNode::parse(const std::string& text, const std::string& file) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::out_of_range& e) {
        if (e.id != kNumberOverflow) throw DataError(file, "", "not a readable JSON document");
        throw DataError(file, FailurePlace::of(text), "expected a finite number");
    } catch (const nlohmann::json::exception&) {
        throw DataError(file, "", "not a readable JSON document");
    }
    if (!doc.is_object()) throw DataError(file, "", "expected a JSON object at the top level");
    return doc;
}

void DataNode::fail(const std::string& problem) const { throw DataError(*file_, path_, problem); }

namespace {
// The root's path is empty, so its members get no leading dot: "fighters", then "fighters[3].id".
std::string memberPath(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
}  // namespace

void DataNode::failAt(std::string_view key, const std::string& problem) const {
    throw DataError(*file_, memberPath(path_, key), problem);
}

// Answers false for a value that is not an object, where `find` throws.
bool DataNode::has(std::string_view key) const { return value_->is_object() && value_->contains(key); }

// Only a missing key gives nothing. A member written as null is found, so a typed read of it fails
// instead of taking a fallback.
std::optional<DataNode> DataNode::find(std::string_view key) const {
    if (!value_->is_object()) fail("expected an object");
    auto it = value_->find(key);
    if (it == value_->end()) return std::nullopt;
    return DataNode(*it, *file_, memberPath(path_, key));
}

// `failAt` never returns, so the dereference is reached only with a member present.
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

// The range is tested on the double before it is narrowed: 1e39 is finite as a double but exceeds
// the largest float, about 3.4e38, and converting it would be undefined.
float DataNode::number() const {
    if (!value_->is_number()) fail("expected a number");
    const double d = value_->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) fail("expected a finite number");
    return static_cast<float>(d);
}

int DataNode::integer() const {
    if (value_->is_number_integer()) {
        // The parser stores non-negative literals as unsigned and negative ones as signed, so each
        // is compared in its own type. 3000000000 fails the first test and -3000000000 the second,
        // and both reach the shared error. A literal such as 5.0 is a float to the parser and is
        // refused below.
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

// The size is checked first, so the three indexed reads below have their elements.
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
        // The element's own node reports the error, so the place includes the component's index.
        c[i] = e[i].number();
        if (c[i] < 0 || c[i] > 1) e[i].fail("expected a colour component from 0 to 1");
    }
    return {c[0], c[1], c[2], c[3]};
}

float DataNode::numberOr(std::string_view key, float fallback) const {
    std::optional<DataNode> member = find(key);
    return member ? member->number() : fallback;
}

// Testing the type first makes a string or null report the full requirement rather than the plain
// "expected a number". A number beyond the float range still fails inside `number`.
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

// The fallback is returned as given, without the check for being positive.
float DataNode::positiveOr(std::string_view key, float fallback) const {
    return has(key) ? positive(key) : fallback;
}

float DataNode::nonNegativeOr(std::string_view key, float fallback) const {
    return has(key) ? nonNegative(key) : fallback;
}

namespace {
// "10", "0.5", "3600": the bound as the data would write it.
std::string bound(float v) { return fmt::format("{}", v); }
}  // namespace

// The lower bound is checked first; the member is looked up again only to report a value above
// `highest`.
float DataNode::positiveUpTo(std::string_view key, float highest) const {
    const float v = positive(key);
    if (v > highest) at(key).fail("expected a number <= " + bound(highest));
    return v;
}

float DataNode::nonNegativeUpTo(std::string_view key, float highest) const {
    const float v = nonNegative(key);
    if (v > highest) at(key).fail("expected a number <= " + bound(highest));
    return v;
}

float DataNode::positiveUpToOr(std::string_view key, float highest, float fallback) const {
    return has(key) ? positiveUpTo(key, highest) : fallback;
}

float DataNode::nonNegativeUpToOr(std::string_view key, float highest, float fallback) const {
    return has(key) ? nonNegativeUpTo(key, highest) : fallback;
}

// Both bounds are allowed values, and the fallback is not tested against them.
float DataNode::numberInOr(std::string_view key, float lowest, float highest, float fallback) const {
    std::optional<DataNode> member = find(key);
    if (!member) return fallback;
    const float v = member->number();
    if (v < lowest || v > highest) member->fail(fmt::format("expected a number from {} to {}", bound(lowest), bound(highest)));
    return v;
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

// Both bounds are allowed values. Callers cast some results to an enum, so the bounds they pass
// must stay in step with its enumerators.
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

// The first holder of a name is accepted and the error points at the later one: the names a, b, a
// fail at the element with index 2.
void requireUnique(const std::vector<DataNode>& items, std::string_view member,
                   const std::function<std::string(const DataNode&)>& nameOf) {
    std::set<std::string> seen;
    for (const DataNode& item : items) {
        const std::string name = nameOf(item);
        if (!seen.insert(name).second) item.failAt(member, fmt::format("duplicate \"{}\"", name));
    }
}

}  // namespace Tovu::data
