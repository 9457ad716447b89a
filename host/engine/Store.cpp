// The key-value store: an in-memory table of typed entries, persisted as
// prefs.json in the data folder.
#include "host/Store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"

namespace host {

namespace {

using json = nlohmann::json;
using Value = std::variant<std::int32_t, float, std::string>;

struct State {
    std::unordered_map<std::string, Value> table;
    bool dirty = false;
    std::string dataDir;
    // A write failed and has not succeeded since: further failures are not
    // logged again (the frame loop retries every frame).
    bool writeFailing = false;
};

State& state() {
    static State s;
    return s;
}

std::string prefsPath(const std::string& dir) {
    if (dir.empty()) return {};
    if (dir.back() == '/') return dir + "prefs.json";
    return dir + "/prefs.json";
}

// Same kind and the same bits: a float write of the value already held is no
// change (NaN included), while 0 and -0 differ.
bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof(float)) == 0;
    }
    return a == b;
}

void put(const std::string& key, Value v) {
    auto& s = state();
    auto it = s.table.find(key);
    if (it == s.table.end()) {
        s.table.emplace(key, std::move(v));
        s.dirty = true;
    } else if (!sameValue(it->second, v)) {
        it->second = std::move(v);
        s.dirty = true;
    }
}

template <typename T>
const T* lookup(const std::string& key) {
    auto& s = state();
    auto it = s.table.find(key);
    return it == s.table.end() ? nullptr : std::get_if<T>(&it->second);
}

// ---- Reading ---------------------------------------------------------------

enum class Section { None, Ints, Floats, Strings, Unknown };

const char* sectionName(Section s) {
    switch (s) {
        case Section::Ints: return "ints";
        case Section::Floats: return "floats";
        case Section::Strings: return "strings";
        default: return "?";
    }
}

// Reads the file through the streaming interface: nothing is built but the
// entries, nesting of any depth costs no stack, and floats are converted from
// their own text (exactly, not through a double).
class PrefsReader final : public nlohmann::json_sax<json> {
public:
    std::unordered_map<std::string, Value> entries;
    bool notAnObject = false;

    bool null() override { return scalar("null"); }
    bool boolean(bool) override { return scalar("a boolean"); }
    bool number_integer(number_integer_t v) override {
        if (!atEntry()) return scalar("a number");
        if (section_ == Section::Ints) {
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                return drop("not a 32-bit integer");
            return keep(std::int32_t(v));
        }
        if (section_ == Section::Floats) return keep(float(v));
        return drop("not a string");
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (!atEntry()) return scalar("a number");
        if (section_ == Section::Ints) {
            if (v > number_unsigned_t(std::numeric_limits<std::int32_t>::max())) return drop("not a 32-bit integer");
            return keep(std::int32_t(v));
        }
        if (section_ == Section::Floats) return keep(float(v));
        return drop("not a string");
    }
    bool number_float(number_float_t, const string_t& text) override {
        if (!atEntry()) return scalar("a number");
        if (section_ == Section::Floats) return floatFromText(text);
        return drop(section_ == Section::Ints ? "not a 32-bit integer" : "not a string");
    }
    bool string(string_t& v) override {
        if (!atEntry()) return scalar("a string");
        if (section_ == Section::Strings) return keep(std::move(v));
        if (section_ == Section::Floats) {
            if (v == "NaN") return keep(std::numeric_limits<float>::quiet_NaN());
            if (v == "Infinity") return keep(std::numeric_limits<float>::infinity());
            if (v == "-Infinity") return keep(-std::numeric_limits<float>::infinity());
            return drop("not a float");
        }
        return drop("not a 32-bit integer");
    }
    bool binary(binary_t&) override { return scalar("binary data"); }

    bool start_object(std::size_t) override {
        if (skip_ > 0 || depth_ >= 2) return enterSkipped("an object");
        if (depth_ == 0) {
            depth_ = 1;
            return true;
        }
        if (section_ == Section::Unknown) return enterSkipped(nullptr);
        depth_ = 2;
        return true;
    }
    bool end_object() override {
        if (skip_ > 0) {
            --skip_;
            return true;
        }
        --depth_;
        if (depth_ == 1) section_ = Section::None;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0 && skip_ == 0) {
            notAnObject = true;
            return false;
        }
        return enterSkipped("an array");
    }
    bool end_array() override {
        --skip_;
        return true;
    }
    bool key(string_t& k) override {
        if (skip_ > 0) return true;
        if (depth_ == 1) {
            if (k == "ints") section_ = Section::Ints;
            else if (k == "floats") section_ = Section::Floats;
            else if (k == "strings") section_ = Section::Strings;
            else {
                section_ = Section::Unknown;
                platform::Debug::LogWarning("PlayerPrefs: ignoring unknown member \"" + k + "\" in prefs.json");
            }
        }
        key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = e.what();
        return false;
    }
    std::string error;

private:
    // A value that is neither a section's entry nor a section.
    bool scalar(const char* what) {
        if (skip_ > 0) return true;
        if (depth_ == 0) {
            notAnObject = true;
            return false;
        }
        if (depth_ == 1) {
            if (section_ != Section::Unknown)
                platform::Debug::LogError(std::string("PlayerPrefs: section \"") + sectionName(section_) +
                                          "\" in prefs.json is " + what + ", not an object; dropped");
            return true;
        }
        return drop(section_ == Section::Ints ? "not a 32-bit integer"
                    : section_ == Section::Floats ? "not a float"
                                                  : "not a string");
    }
    bool atEntry() const { return skip_ == 0 && depth_ == 2; }
    // An object or array where none belongs: everything inside is ignored.
    bool enterSkipped(const char* what) {
        if (skip_ == 0 && what && !(depth_ == 1 && section_ == Section::Unknown)) {
            if (depth_ == 1)
                platform::Debug::LogError(std::string("PlayerPrefs: section \"") + sectionName(section_) +
                                          "\" in prefs.json is " + what + ", not an object; dropped");
            else
                drop(section_ == Section::Ints ? "not a 32-bit integer"
                     : section_ == Section::Floats ? "not a float"
                                                   : "not a string");
        }
        ++skip_;
        return true;
    }
    bool floatFromText(const std::string& text) {
        float f = 0;
        const char* end = text.data() + text.size();
        auto r = std::from_chars(text.data(), end, f);
        if (r.ec != std::errc() || r.ptr != end || !std::isfinite(f)) return drop("not a float");
        return keep(f);
    }
    bool keep(Value v) {
        if (!entries.emplace(key_, std::move(v)).second)
            platform::Debug::LogError("PlayerPrefs: dropped duplicate entry \"" + key_ + "\" in \"" +
                                      sectionName(section_) + "\" of prefs.json (the key is already stored)");
        return true;
    }
    bool drop(const char* why) {
        platform::Debug::LogError("PlayerPrefs: dropped entry \"" + key_ + "\" in \"" + sectionName(section_) +
                                  "\" of prefs.json: " + why);
        return true;
    }

    int depth_ = 0;  // 1 inside the top object, 2 inside a section
    int skip_ = 0;   // nesting inside ignored content
    Section section_ = Section::None;
    std::string key_;
};

// ---- Writing ---------------------------------------------------------------

// A JSON string literal; text that is not UTF-8 cannot go into the file as it
// is, so its bad bytes become U+FFFD (with a log line) rather than making the
// whole file unreadable.
void appendQuoted(std::string& out, const std::string& s, const char* what) {
    json j = s;
    try {
        out += j.dump();
    } catch (const json::type_error&) {
        platform::Debug::LogError(std::string("PlayerPrefs: ") + what + " \"" + s +
                                  "\" is not UTF-8; bad bytes are saved as U+FFFD");
        out += j.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

void appendFloat(std::string& out, float f) {
    if (std::isnan(f)) {
        out += "\"NaN\"";
    } else if (std::isinf(f)) {
        out += f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else if (f == 0 && std::signbit(f)) {
        out += "-0.0";  // "-0" would read back as the integer 0
    } else {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, f);
        out.append(buf, r.ptr);
    }
}

template <typename T, typename Append>
void appendSection(std::string& out, const char* name, const std::vector<const std::pair<const std::string, Value>*>& all,
                   Append append) {
    out += '"';
    out += name;
    out += "\":{";
    bool first = true;
    for (auto* e : all) {
        const T* v = std::get_if<T>(&e->second);
        if (!v) continue;
        if (!first) out += ',';
        first = false;
        appendQuoted(out, e->first, "key");
        out += ':';
        append(out, *v);
    }
    out += '}';
}

bool writeNow() {
    auto& s = state();
    if (s.dataDir.empty()) {
        s.dirty = false;
        return true;
    }
    const std::string path = prefsPath(s.dataDir);
    try {
        const std::string text = Store::toText();
        platform::Files::createDirectories(s.dataDir);
        platform::Files::writeAtomic(path, text);
        s.dirty = false;
        if (s.writeFailing) platform::Debug::Log("PlayerPrefs: saved " + path + " again");
        s.writeFailing = false;
        return true;
    } catch (const std::exception& e) {
        if (!s.writeFailing)
            platform::Debug::LogError(std::string("PlayerPrefs: could not save ") + path + " (will retry): " +
                                      e.what());
        s.writeFailing = true;
        return false;
    }
}

}  // namespace

void Store::open(const std::string& dataDir) {
    auto& s = state();
    s.table.clear();
    s.dirty = false;
    s.writeFailing = false;
    s.dataDir = dataDir;
    while (s.dataDir.size() > 1 && s.dataDir.back() == '/') s.dataDir.pop_back();
    if (s.dataDir.empty()) return;

    const std::string path = prefsPath(s.dataDir);
    if (!platform::Files::exists(path)) return;  // a fresh install
    std::string text;
    bool readable = false;
    try {
        text = platform::Files::readText(path);
        readable = loadFromText(text);
    } catch (const std::exception& e) {
        platform::Debug::LogError(std::string("PlayerPrefs: ") + e.what());
    }
    if (readable) return;
    s.table.clear();
    const std::string aside = path + ".corrupt-" + std::to_string(platform::Time::utcMillis());
    try {
        platform::Files::rename(path, aside);
        platform::Debug::LogError("PlayerPrefs: " + path + " is unreadable; moved to " + aside +
                                  ", starting with an empty store");
    } catch (const std::exception& e) {
        platform::Debug::LogError("PlayerPrefs: " + path + " is unreadable and could not be moved aside (" +
                                  e.what() + "); starting with an empty store");
    }
}

bool Store::dirty() { return state().dirty; }

void Store::flushIfDirty() {
    if (state().dirty) writeNow();
}

bool Store::loadFromText(const std::string& text) {
    auto& s = state();
    s.table.clear();
    s.dirty = false;
    PrefsReader reader;
    bool ok = false;
    try {
        ok = json::sax_parse(text, &reader, json::input_format_t::json, true);
    } catch (const std::exception& e) {
        reader.error = e.what();
        ok = false;
    }
    if (!ok) {
        if (reader.notAnObject)
            platform::Debug::LogError("PlayerPrefs: prefs.json is not a JSON object");
        else
            platform::Debug::LogError("PlayerPrefs: prefs.json is not valid JSON: " + reader.error);
        return false;
    }
    s.table = std::move(reader.entries);
    s.dirty = false;
    return true;
}

std::string Store::toText() {
    auto& s = state();
    // Members sorted by key, so the file does not depend on hashing.
    std::vector<const std::pair<const std::string, Value>*> all;
    all.reserve(s.table.size());
    for (auto& e : s.table) all.push_back(&e);
    std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->first < b->first; });

    std::string out;
    out.reserve(32 + s.table.size() * 24);
    out += '{';
    appendSection<std::int32_t>(out, "ints", all, [](std::string& o, std::int32_t v) { o += std::to_string(v); });
    out += ',';
    appendSection<float>(out, "floats", all, appendFloat);
    out += ',';
    appendSection<std::string>(out, "strings", all,
                               [](std::string& o, const std::string& v) { appendQuoted(o, v, "value"); });
    out += '}';
    return out;
}

std::string Store::filePath() { return prefsPath(state().dataDir); }

}  // namespace host

namespace platform {

using host::lookup;
using host::put;

std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
    const std::int32_t* v = lookup<std::int32_t>(key);
    return v ? *v : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, std::int32_t value) { put(key, value); }

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    const float* v = lookup<float>(key);
    return v ? *v : defaultValue;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) { put(key, value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string* v = lookup<std::string>(key);
    return v ? *v : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { put(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) { return host::state().table.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    if (host::state().table.erase(key) != 0) host::state().dirty = true;
}

void PlayerPrefs::DeleteAll() {
    auto& s = host::state();
    if (s.table.empty()) return;
    s.table.clear();
    s.dirty = true;
}

void PlayerPrefs::Save() { host::writeNow(); }

}  // namespace platform
