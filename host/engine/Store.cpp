// The key-value store: an in-memory table of typed entries, persisted as
// prefs.json in the data folder.
#include "host/Store.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "host/Executor.h"
#include "platform/Files.h"
#include "platform/Json.h"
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
    // prefs.json exists but could not be read (permission, I/O): it is never
    // overwritten; each flush reads it again first. Until then the table holds
    // only this launch's writes, and `deleted` the keys this launch deleted
    // (`deletedAll`: DeleteAll), to lay over the file's entries once it reads.
    bool fileUnread = false;
    std::unordered_map<std::string, bool> deleted;
    bool deletedAll = false;
};

// Copies of unreadable files kept beside prefs.json at most.
constexpr int kCorruptCopies = 3;

State& state() {
    static State s;
    return s;
}

// What the writes report, from the writer thread and the main thread alike.
struct DiskStatus {
    std::mutex m;
    // A write failed and none has succeeded since: further failures are not
    // logged again (each frame retries).
    bool failing = false;
    Store::Writes writes;
    // The newest write in the background failed and none has succeeded since:
    // the next hand-off or flush writes the store again.
    std::atomic<bool> retry{false};
};

DiskStatus& disk() {
    static DiskStatus d;
    return d;
}

// The port's writer thread for the store. The status is made first, so that it
// outlives the worker, whose destruction at exit still writes a waiting snapshot.
LatestJobWorker& writer() {
    disk();
    static LatestJobWorker w;
    return w;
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
// entries, nesting costs no stack, and floats are converted from their own text
// (exactly, not through a double). An entry's value nested however deep is
// skipped and dropped with that entry; anything else nested deeper than
// kMaxJsonDepth is no file of ours and ends the read.
class PrefsReader final : public nlohmann::json_sax<json> {
public:
    std::unordered_map<std::string, Value> entries;
    bool notAnObject = false;
    bool tooDeep = false;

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
            leaveSkipped();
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
        leaveSkipped();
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
        errorId = e.id;
        return false;
    }
    std::string error;
    int errorId = 0;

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
        if (skip_ == 0) {
            inEntry_ = depth_ == 2;
            if (what && !(depth_ == 1 && section_ == Section::Unknown)) {
                if (depth_ == 1)
                    platform::Debug::LogError(std::string("PlayerPrefs: section \"") + sectionName(section_) +
                                              "\" in prefs.json is " + what + ", not an object; dropped");
                else
                    drop(section_ == Section::Ints ? "not a 32-bit integer"
                         : section_ == Section::Floats ? "not a float"
                                                       : "not a string");
            }
        }
        ++skip_;
        if (!inEntry_ && depth_ + skip_ > platform::kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    }
    void leaveSkipped() {
        if (--skip_ == 0) inEntry_ = false;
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
    bool inEntry_ = false;  // the ignored content is an entry's value
    Section section_ = Section::None;
    std::string key_;
};

// ---- Writing ---------------------------------------------------------------

// A JSON string literal as the JSON library writes it: the main thread takes
// one snapshot per changed frame, so plain ASCII text (nearly every key and
// value) is escaped here without building a JSON value; anything else goes
// through the library, which checks the UTF-8. Text that is not UTF-8 cannot go
// into the file as it is, so its bad bytes become U+FFFD (with a log line)
// rather than making the whole file unreadable.
void appendQuoted(std::string& out, const std::string& s, const char* what) {
    if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += '"';
        std::size_t plain = 0;  // start of the run not yet copied
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            out.append(s, plain, i - plain);
            plain = i + 1;
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
            }
        }
        out.append(s, plain, std::string::npos);
        out += '"';
        return;
    }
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

bool retryUnreadFile();

// Replaces the file with one snapshot, on the writer thread or at once on the
// caller's; true when it is on the disk. Touches nothing of the table.
bool writeSnapshot(const std::string& dataDir, const std::string& path, const std::string& text, bool background) {
    auto& d = disk();
    try {
        platform::Files::createDirectories(dataDir);
        platform::Files::writeAtomic(path, text);
    } catch (const std::exception& e) {
        bool first = false;
        {
            std::lock_guard<std::mutex> g(d.m);
            first = !d.failing;
            d.failing = true;
        }
        if (background) d.retry = true;
        if (first)
            platform::Debug::LogError(std::string("PlayerPrefs: could not save ") + path + " (will retry): " +
                                      e.what());
        return false;
    }
    bool recovered = false;
    {
        std::lock_guard<std::mutex> g(d.m);
        recovered = d.failing;
        d.failing = false;
        ++(background ? d.writes.background : d.writes.immediate);
    }
    // Snapshots reach the disk in the order taken: this one holds every change
    // of a failed one before it.
    d.retry = false;
    if (recovered) platform::Debug::Log("PlayerPrefs: saved " + path + " again");
    return true;
}

// Writes the store at once, after the write in flight (a snapshot still
// waiting is older than this one and is dropped).
bool writeNow() {
    auto& s = state();
    writer().dropWaitingAndWait();
    if (s.dataDir.empty()) {
        s.dirty = false;
        return true;
    }
    if (s.fileUnread && !retryUnreadFile()) return false;
    const std::string text = Store::toText();
    s.dirty = false;
    if (writeSnapshot(s.dataDir, prefsPath(s.dataDir), text, false)) return true;
    s.dirty = true;
    return false;
}


// Numbers too large for a double ("1e400") end nlohmann's parse as a whole.
// Each such number outside strings becomes `null` (padded to its length), so
// that only its entry is dropped; a log line names it. False when none was found.
bool blankOutOfRangeNumbers(std::string& text) {
    bool any = false;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !(c >= '0' && c <= '9')) continue;
        std::size_t end = i;
        while (end < text.size() && (std::strchr("0123456789+-.eE", text[end]) != nullptr) && text[end] != '\0') ++end;
        const std::string token = text.substr(i, end - i);
        double d = 0;
        const auto r = std::from_chars(token.data(), token.data() + token.size(), d);
        if (r.ptr == token.data() + token.size() && r.ec == std::errc::result_out_of_range && token.size() >= 4 &&
            std::abs(std::strtod(token.c_str(), nullptr)) == HUGE_VAL) {
            platform::Debug::LogError("PlayerPrefs: number " + token + " in prefs.json is out of range");
            text.replace(i, token.size(), "null" + std::string(token.size() - 4, ' '));
            any = true;
        }
        i = end - 1;
    }
    return any;
}

// Parses a prefs.json text into `reader`; false (logged) when it does not read.
bool parsePrefs(const std::string& original, PrefsReader& reader) {
    std::string text = original;
    bool ok = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        reader = PrefsReader{};
        bool overflow = false;
        try {
            ok = json::sax_parse(text, &reader, json::input_format_t::json, true);
        } catch (const std::exception& e) {
            reader.error = e.what();
            ok = false;
        }
        overflow = !ok && reader.errorId == 406;
        if (!overflow || attempt == 1 || !blankOutOfRangeNumbers(text)) break;
    }
    if (!ok) {
        if (reader.notAnObject)
            platform::Debug::LogError("PlayerPrefs: prefs.json is not a JSON object");
        else if (reader.tooDeep)
            platform::Debug::LogError("PlayerPrefs: prefs.json is not valid JSON: nested deeper than " +
                                      std::to_string(platform::kMaxJsonDepth) + " levels outside its entries");
        else
            platform::Debug::LogError("PlayerPrefs: prefs.json is not valid JSON: " + reader.error);
    }
    return ok;
}

// The unreadable file moves aside under a name no earlier copy has, and only the
// newest kCorruptCopies copies stay.
void setAside(const std::string& path) {
    namespace fs = std::filesystem;
    // The copies already there, named prefs.json.corrupt-<ms>[-<n>].
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".corrupt-";
    struct Copy {
        std::int64_t ms = -1;
        std::int64_t n = 0;
        fs::path path;
    };
    const auto number = [](std::string_view t, std::int64_t& out) {
        const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
        return r.ec == std::errc() && r.ptr == t.data() + t.size();
    };
    std::vector<Copy> copies;
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        Copy c;
        c.path = it->path();
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        const std::size_t dash = rest.find('-', 1);
        if (!number(rest.substr(0, dash), c.ms)) c.ms = -1;
        if (dash != std::string_view::npos && !number(rest.substr(dash + 1), c.n)) c.n = 0;
        copies.push_back(std::move(c));
    }

    // A name after every copy of the same clock reading.
    const std::int64_t ms = platform::Time::utcMillis();
    std::int64_t next = -1;
    for (const auto& c : copies)
        if (c.ms == ms) next = std::max(next, c.n);
    Copy made{ms, next + 1, path + ".corrupt-" + std::to_string(ms)};
    if (made.n > 0) made.path += "-" + std::to_string(made.n);
    while (platform::Files::exists(made.path.string())) {
        ++made.n;
        made.path = path + ".corrupt-" + std::to_string(ms) + "-" + std::to_string(made.n);
    }
    try {
        platform::Files::rename(path, made.path.string());
        platform::Debug::LogError("PlayerPrefs: " + path + " is unreadable; moved to " + made.path.string() +
                                  ", starting with an empty store");
    } catch (const std::exception& e) {
        platform::Debug::LogError("PlayerPrefs: " + path + " is unreadable and could not be moved aside (" +
                                  e.what() + "); starting with an empty store");
        return;
    }

    // Only the newest copies stay: by the clock reading, then by the number.
    copies.push_back(made);
    if (int(copies.size()) <= kCorruptCopies) return;
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.ms != b.ms ? a.ms < b.ms : a.n != b.n ? a.n < b.n : a.path < b.path;
    });
    for (std::size_t i = 0; i + kCorruptCopies < copies.size(); ++i) {
        if (copies[i].path == made.path) continue;  // the copy just made stays
        std::error_code rec;
        fs::remove(copies[i].path, rec);
        if (!rec) platform::Debug::Log("PlayerPrefs: removed the old copy " + copies[i].path.string());
    }
}

// Reads an existing prefs.json: the entries, or none when the text does not
// parse. Throws when the file cannot be read.
std::optional<std::unordered_map<std::string, Value>> readPrefsFile(const std::string& path) {
    const std::string text = platform::Files::readText(path);
    PrefsReader reader;
    if (!parsePrefs(text, reader)) return std::nullopt;
    return std::move(reader.entries);
}

// Reads prefs.json again after a read error; true once the table holds the
// file's entries under this launch's changes (or the file proved unparseable
// and was set aside, or vanished).
bool retryUnreadFile() {
    auto& s = state();
    const std::string path = prefsPath(s.dataDir);
    std::optional<std::unordered_map<std::string, Value>> entries;
    if (platform::Files::exists(path)) {
        try {
            entries = readPrefsFile(path);
        } catch (const std::exception& e) {
            return false;  // still unreadable; logged when it first failed
        }
        if (!entries) setAside(path);
    }
    std::unordered_map<std::string, Value> merged;
    if (entries && !s.deletedAll) merged = std::move(*entries);
    for (const auto& [key, _] : s.deleted) merged.erase(key);
    for (auto& [key, v] : s.table) merged[key] = std::move(v);
    s.table = std::move(merged);
    s.deleted.clear();
    s.deletedAll = false;
    s.fileUnread = false;
    platform::Debug::Log("PlayerPrefs: read " + path + " again");
    return true;
}

}  // namespace

void Store::open(const std::string& dataDir) {
    // What was handed off lands first (a fresh process finds it on the disk).
    writer().hold(false);
    writer().waitIdle();
    {
        auto& d = disk();
        std::lock_guard<std::mutex> g(d.m);
        d.failing = false;
        d.writes = {};
        d.retry = false;
    }
    auto& s = state();
    s.table.clear();
    s.dirty = false;
    s.fileUnread = false;
    s.deleted.clear();
    s.deletedAll = false;
    s.dataDir = dataDir;
    while (s.dataDir.size() > 1 && s.dataDir.back() == '/') s.dataDir.pop_back();
    if (s.dataDir.empty()) return;

    const std::string path = prefsPath(s.dataDir);
    if (!platform::Files::exists(path)) return;  // a fresh install
    std::optional<std::unordered_map<std::string, Value>> entries;
    try {
        entries = readPrefsFile(path);
    } catch (const std::exception& e) {
        // Not corruption: the file stays as it is and is read again at the next flush.
        s.fileUnread = true;
        platform::Debug::LogError(std::string("PlayerPrefs: could not read ") + path +
                                  " (kept as it is; read again before the next save): " + e.what());
        return;
    }
    if (entries) {
        s.table = std::move(*entries);
        return;
    }
    setAside(path);
}

bool Store::dirty() { return state().dirty || disk().retry; }

void Store::flushIfDirty() {
    // A snapshot that was still waiting is dropped here and written below with
    // everything since.
    const bool dropped = writer().dropWaitingAndWait();
    if (state().dirty || dropped || disk().retry) writeNow();
}

void Store::handOffIfDirty() {
    auto& s = state();
    if (!s.dirty && !disk().retry) return;
    if (s.dataDir.empty()) {
        s.dirty = false;
        return;
    }
    // A file that could not be read is read again first, here as at a flush.
    if (s.fileUnread && !retryUnreadFile()) return;
    std::string text = toText();
    s.dirty = false;
    writer().hand([dir = s.dataDir, path = prefsPath(s.dataDir), text = std::move(text)] {
        writeSnapshot(dir, path, text, true);
    });
}

void Store::waitUntilWritten() { writer().waitIdle(); }

Store::Writes Store::writes() {
    auto& d = disk();
    std::lock_guard<std::mutex> g(d.m);
    return d.writes;
}

void Store::holdWriter(bool held) { writer().hold(held); }

bool Store::loadFromText(const std::string& text) {
    auto& s = state();
    s.table.clear();
    s.dirty = false;
    PrefsReader reader;
    if (!parsePrefs(text, reader)) return false;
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
    auto& s = host::state();
    if (s.fileUnread) {
        s.deleted[key] = true;
        s.table.erase(key);
        s.dirty = true;
        return;
    }
    if (s.table.erase(key) != 0) s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    auto& s = host::state();
    if (s.fileUnread) {
        s.deletedAll = true;
        s.deleted.clear();
        s.table.clear();
        s.dirty = true;
        return;
    }
    if (s.table.empty()) return;
    s.table.clear();
    s.dirty = true;
}

void PlayerPrefs::Save() { host::writeNow(); }

}  // namespace platform
