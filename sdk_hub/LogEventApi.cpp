/*
 * Posts game events as JSON to a web API and keeps those not yet accepted in a queue, mirrored in
 * a text file so that they outlive the process. A body builder makes the JSON; LogEvent queues the
 * record, writes it to the file and posts it. An accepted answer removes the record and lets
 * pushMemLog resend the head of the queue, one record at a time, until a post fails, the queue is
 * empty or the head still waits for its first answer. The file is a journal: a later line updates
 * or removes an earlier record, and now and then the whole queue is written afresh. Callbacks find
 * their record by serial, because positions in the queue shift while a post is pending.
 */
#include "sdk_hub/LogEventApi.h"

#include <fmt/format.h>

#include <cmath>
#include <algorithm>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_map>

#include "foundation/GameHelper.h"
#include "foundation/GameRes.h"
#include "foundation/SaturatingInt.h"
#include "foundation/TextUtil.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"
#include "platform/Web.h"
#include "sdk_hub/ApiManager.h"
#include "sdk_hub/AppConfig.h"

namespace Myapi {

using ::platform::Debug;
using ::platform::PlayerPrefs;
using Json = nlohmann::ordered_json;

namespace {

// Stands between the four fields of a line. An escaped field cannot contain it, since
// appendEscaped turns each ";" into "%3B".
constexpr std::string_view kSep = ";s;";

// The shared_ptr is what makes weak_from_this work: pending callbacks hold weak pointers, so once
// the slot is reset they no longer find the old object.
std::shared_ptr<LogEventApi>& instanceSlot() {
    static std::shared_ptr<LogEventApi> instance;
    return instance;
}

void logEx(const std::exception& e) { Debug::Log(std::string("mysdk: ex=") + e.what()); }

// Compact JSON; texts escaped, invalid UTF-8 replaced rather than thrown on.
std::string dumpBody(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Query values: unreserved characters (letters, digits, "-._~") stay, every
// other byte becomes "%XX".
std::string escapeQuery(const std::string& s) {
    static constexpr platform::Web::PercentRule kQueryRule{[](unsigned char c) {
        return platform::Web::isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
    }};
    return platform::Web::percentEncode(s, kQueryRule);
}

// Null both when there is no helper and when it is destroyed, so callers need to test only the
// pointer.
davazi::sdk::GameHelper* helper() {
    auto* g = davazi::sdk::GameHelper::Instance;
    return (g && !g->isDestroyed()) ? g : nullptr;
}

// A successful transfer is not enough: the answer's text must contain kAccepted somewhere, or the
// record counts as refused and stays queued.
bool accepted(bool ok, const std::string& text) {
    return ok && text.find(LogEventApi::kAccepted) != std::string::npos;
}

}  // namespace

// Clears the resend flag when the callback of a resend is dropped without an
// answer (its manager went away), so a later resend can start.
struct ChainToken {
    std::weak_ptr<LogEventApi> api;
    // The token also dies after a normal answer, when the next resend may already run. If chain 5
    // is answered and starts chain 6, token 5 finds 5 != 6 and leaves the flag of chain 6 alone.
    std::uint64_t chain = 0;
    ~ChainToken() {
        if (auto a = api.lock())
            if (a->chain_ == chain) a->resending_ = false;
    }
};

// Clears the first-post mark of a record when the callback of its post is
// dropped without an answer (its manager went away), so a resend can take it.
struct SendToken {
    std::weak_ptr<LogEventApi> api;
    // A serial instead of a pointer, as the record may have moved or been removed by the time the
    // token dies; find then gives null and nothing happens.
    std::uint64_t serial = 0;
    ~SendToken() {
        if (auto a = api.lock())
            if (ObjectLog* r = a->find(serial)) r->sending = false;
    }
};

// ---- Names ----

std::string toString(MyEventLog v) {
    switch (v) {
        case MyEventLog::login: return "login";
        case MyEventLog::logLevel: return "logLevel";
        case MyEventLog::logInApp: return "logInApp";
        case MyEventLog::logResource: return "logResource";
        case MyEventLog::logSessionMode: return "logSessionMode";
        case MyEventLog::logAd: return "logAd";
        case MyEventLog::logDie: return "logDie";
        case MyEventLog::AdsMaxConversionData: return "AdsMaxConversionData";
    }
    // Reached by a value outside the enumerators, which is sent as its number.
    return std::to_string(std::int32_t(v));
}

// The table is indexed by the enum's numeric value, so its order has to follow the enum. A value
// outside it, such as 10, gives "10".
std::string toString(LevelPassStatus v) {
    static const char* names[] = {"Play",     "PlayRe",    "PlayAgain", "Win",   "WinAgain",
                                  "Lose",     "LoseAgain", "Skip",      "End4Re", "EndOther"};
    const auto i = std::int32_t(v);
    return (i >= 0 && i < 10) ? names[i] : std::to_string(i);
}

std::string toString(TypeDif v) {
    static const char* names[] = {"Easy", "Normal", "Hard"};
    const auto i = std::int32_t(v);
    return (i >= 0 && i < 3) ? names[i] : std::to_string(i);
}

std::string toString(AdsTypeLog v) {
    static const char* names[] = {"Interstitial", "Reward"};
    const auto i = std::int32_t(v);
    return (i >= 0 && i < 2) ? names[i] : std::to_string(i);
}

// ---- ObjectLog ----

namespace {

// The bytes that would break a line or be taken for part of a separator. "%" is not among them: a
// line without these bytes is written plain, and fromLine leaves its "%" untouched.
bool isSpecial(char c) { return c == ';' || c == '\r' || c == '\n'; }

// Whether a field holds a byte that a line cannot carry as it stands.
bool needsEscape(std::string_view s) {
    for (char c : s)
        if (isSpecial(c)) return true;
    return false;
}

// "%" is escaped too, so that a field which already holds "%3B" survives the round trip: it is
// written as "%253B" and read back as "%3B", not as ";".
void appendEscaped(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
            case '%': out += "%25"; break;
            case ';': out += "%3B"; break;
            case '\r': out += "%0D"; break;
            case '\n': out += "%0A"; break;
            default: out += c;
        }
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The inverse of appendEscaped. Any other "%" sequence stays as it is.
void assignUnescaped(std::string& out, std::string_view s) {
    out.clear();
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Two characters must follow the "%", so a "%3" at the very end is copied as it stands.
        if (c == '%' && i + 2 < s.size()) {
            const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            const int v = (hi < 0 || lo < 0) ? -1 : hi * 16 + lo;
            // Only the four bytes that appendEscaped writes are decoded: "%3b" becomes ";", while
            // "%41" stays "%41".
            if (v == '%' || v == ';' || v == '\r' || v == '\n') {
                out += char(v);
                // Steps over both digits, so a decoded "%" is not read again as the start of
                // another sequence.
                i += 2;
                continue;
            }
        }
        out += c;
    }
}

}  // namespace

// Writes the plain form if no field needs escaping, else the escaped one with its leading "+". Id
// 17, 2 tries, url "u" and body "x;y" give "+17;s;2;s;u;s;x%3By".
std::string ObjectLog::toString() const {
    if (!needsEscape(url) && !needsEscape(jsonData))
        return fmt::format("{};s;{};s;{};s;{}", logId, tryCount, url, jsonData);
    std::string out = fmt::format("+{};s;{};s;", logId, tryCount);
    out.reserve(out.size() + url.size() + jsonData.size() + 16);
    appendEscaped(out, url);
    out += kSep;
    appendEscaped(out, jsonData);
    return out;
}

bool ObjectLog::fromData(const std::string& sdata) { return fromLine(sdata); }

// Parses everything before it assigns anything, so a refused line leaves the object as it was.
bool ObjectLog::fromLine(std::string_view s) {
    // Split at every separator, left to right: a record has exactly four parts.
    std::size_t at[3];
    std::size_t start = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t pos = s.find(kSep, start);
        if (pos == std::string_view::npos) return false;
        at[k] = pos;
        start = pos + kSep.size();
    }
    // A fourth separator would mean a fifth part, and there is no telling which field it belongs
    // to, so the line is refused.
    if (s.find(kSep, start) != std::string_view::npos) return false;
    const std::string_view idText = s.substr(0, at[0]);
    // For "12;s;3;s;u;s;b" the separators lie at 2, 6 and 10: the tries start at 2 + 3 = 5 and are
    // 6 - 2 - 3 = 1 character long.
    const std::string_view triesText = s.substr(at[0] + kSep.size(), at[1] - at[0] - kSep.size());
    const std::string_view urlText = s.substr(at[1] + kSep.size(), at[2] - at[1] - kSep.size());
    const std::string_view bodyText = s.substr(at[2] + kSep.size());
    // A "+" before the id marks a line whose fields are escaped; the id itself
    // may carry its own sign after it.
    const bool escaped = !idText.empty() && idText.front() == '+';
    const auto id = davazi::sdk::text::parseInteger<std::int64_t>(escaped ? idText.substr(1) : idText);
    const auto tries = davazi::sdk::text::parseInteger<std::int32_t>(triesText);
    if (!id || !tries) {
        Debug::Log("mysdk: ex=Input string was not in a correct format: \"" + std::string(!id ? idText : triesText) +
                   "\"");
        return false;
    }
    logId = *id;
    tryCount = *tries;
    if (escaped) {
        assignUnescaped(url, urlText);
        assignUnescaped(jsonData, bodyText);
    } else {
        url.assign(urlText);
        jsonData.assign(bodyText);
    }
    return true;
}

// ---- Instance and queue ----

LogEventApi& LogEventApi::Instance() {
    // The file is loaded before the caller gets the reference, so new events queue up behind those
    // of earlier runs. readLog catches its exceptions, so a bad file still yields an instance.
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_shared<LogEventApi>();
        slot->readLog();
    }
    return *slot;
}

// Empty if there is no data directory. Loading, appending and rewriting then report success
// without touching a file, and the queue lives in memory only.
std::string LogEventApi::logFilePath() {
    const std::string dir = ::platform::Application::persistentDataPath();
    return dir.empty() ? std::string() : dir + "/log.dat";
}

// The last record gets its line break too: parseLogText ignores a last line without one.
std::string LogEventApi::serialize(const std::vector<ObjectLog>& records) {
    std::string out;
    for (const auto& r : records) {
        out += r.toString();
        out += '\n';
    }
    return out;
}

namespace {

// Earlier versions wrote ";" of an address as "%3B" and of a body as "\u003b"
// (line breaks as "%0D", "%0A" and spaces), and the oldest wrote it as it was:
// a record's first line and the lines that later change it name it alike in
// any of these forms.
std::string legacyUrl(std::string_view url) {
    // Leaves "%" alone, so a text already in the old form maps to itself: "a;b" and "a%3Bb" both
    // give "a%3Bb".
    std::string out;
    out.reserve(url.size() + 8);
    for (char c : url) {
        if (c == ';') out += "%3B";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}

std::string legacyBody(std::string_view body) {
    std::string out;
    out.reserve(body.size() + 8);
    for (char c : body) {
        if (c == ';') out += "\\u003b";
        else if (c == '\r' || c == '\n') out += ' ';
        else out += c;
    }
    return out;
}

// tryCount is left out on purpose, since it is what a later line of the same record changes. The
// exact comparison comes first and saves building the old forms in the usual case.
bool sameRecord(const ObjectLog& a, const ObjectLog& b) {
    if (a.logId != b.logId) return false;
    if (a.url == b.url && a.jsonData == b.jsonData) return true;
    return legacyUrl(a.url) == legacyUrl(b.url) && legacyBody(a.jsonData) == legacyBody(b.jsonData);
}

// What names a record in the file, in the form that matches as sameRecord does.
std::string recordKey(const ObjectLog& r) {
    // The line breaks between the parts keep keys unambiguous, as neither old form contains one.
    // Fields without special bytes are used directly because the conversion would not alter them.
    std::string k = std::to_string(r.logId);
    k += '\n';
    k += needsEscape(r.url) ? legacyUrl(r.url) : r.url;
    k += '\n';
    k += needsEscape(r.jsonData) ? legacyBody(r.jsonData) : r.jsonData;
    return k;
}

// Whether `logId` lies more than `maxAge` ms before `now` (any 64-bit values).
bool olderThan(std::int64_t logId, std::int64_t now, std::int64_t maxAge) {
    // The subtraction is unsigned because a signed one could overflow for ids far apart; the first
    // test ensures that the distance is positive. An id later than `now` counts as not old.
    return logId < now && std::uint64_t(now) - std::uint64_t(logId) > std::uint64_t(maxAge);
}

}  // namespace

// Replays the journal from top to bottom. The lines "5;s;0;s;u;s;b" and "5;s;1;s;u;s;b" yield one
// record with tryCount 1, in the place of the first line; a further line with kRemoved as its
// tries takes it out again.
std::vector<ObjectLog> LogEventApi::parseLogText(const std::string& text, std::int64_t now, LoadStats* stats) {
    std::vector<ObjectLog> records;
    // Removed records are only marked here, as erasing them would shift the positions kept in
    // `index`.
    std::vector<char> live;
    // A multimap, because records with different contents may share an id; sameRecord tells them
    // apart.
    std::unordered_multimap<std::int64_t, std::size_t> index;  // logId -> live record
    LoadStats st;
    const std::string_view all(text);
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find('\n', start);
        // Counts blank and unreadable lines as well, because compactIfDue compares the length of
        // the file with that of the queue.
        ++st.lines;
        if (end == std::string_view::npos) {
            // A write cut short: what it holds may be a part of a record.
            Debug::LogWarning(fmt::format("mysdk: LogEventApi ignored the unterminated last line {} of log.dat",
                                          st.lines));
            ++st.unreadLines;
            break;
        }
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        ObjectLog r;
        if (!r.fromLine(line)) {
            Debug::LogWarning(fmt::format("mysdk: LogEventApi skipped line {} of log.dat: not a record", st.lines));
            ++st.unreadLines;
            continue;
        }
        auto hit = index.end();
        for (auto [it, last] = index.equal_range(r.logId); it != last; ++it)
            if (sameRecord(records[it->second], r)) {
                hit = it;
                break;
            }
        // A removal without a matching record is ignored. If the same record turns up again after
        // its removal, it enters as a new one at the end.
        if (r.tryCount == kRemoved) {
            if (hit != index.end()) {
                live[hit->second] = false;
                index.erase(hit);
            }
            continue;
        }
        if (hit != index.end()) {
            records[hit->second].tryCount = r.tryCount;
            continue;
        }
        index.emplace(r.logId, records.size());
        records.push_back(std::move(r));
        live.push_back(true);
    }
    std::vector<ObjectLog> out;
    out.reserve(index.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!live[i]) continue;
        ObjectLog& r = records[i];
        // Both conditions must hold: a record with many tries stays while it is young, and an old
        // one stays while it has few tries.
        if (r.tryCount > kMaxTries && olderThan(r.logId, now, kMaxAgeMs)) continue;
        out.push_back(std::move(r));
    }
    if (out.size() > kMaxQueue) {
        const std::size_t drop = out.size() - kMaxQueue;
        Debug::LogWarning(fmt::format("mysdk: LogEventApi retry queue over {} records, dropped the {} oldest",
                                      kMaxQueue, drop));
        // Records keep the order of the file, so the oldest are at the front.
        out.erase(out.begin(), out.begin() + std::ptrdiff_t(drop));
        st.overCap = true;
    }
    if (stats) *stats = st;
    return out;
}

// False only when the file exists but cannot be read. fileUnread_ then bars any rewrite, which
// would wipe out records that this process has not seen.
bool LogEventApi::loadFile() {
    const std::string path = logFilePath();
    if (path.empty() || !::platform::Files::exists(path)) {
        fileUnread_ = false;
        return true;
    }
    std::string text;
    try {
        text = ::platform::Files::readText(path);
    } catch (const std::exception& e) {
        // Logged at the first failure only; the flag is still set when later attempts fail.
        if (!fileUnread_)
            Debug::LogError(std::string("mysdk: LogEventApi could not read the retry file (kept as it is, new "
                                        "records are appended; read again at the next resend): ") +
                            e.what());
        fileUnread_ = true;
        // How the unread file ends is unknown, so the next append begins with a line break. At
        // worst this leaves a blank line, which parseLogText skips.
        needsNewline_ = true;
        return false;
    }
    LoadStats stats;
    std::vector<ObjectLog> loaded = parseLogText(text, davazi::sdk::GameHelper::CurrentTimeMilisReal(), &stats);
    if (fileUnread_) {
        // Records queued while the file could not be read were appended to it:
        // they keep their place in this process; any the file lacks go last.
        std::unordered_map<std::string, std::size_t> at;
        for (std::size_t i = 0; i < loaded.size(); ++i) at.emplace(recordKey(loaded[i]), i);
        for (auto& r : listQueueLog) {
            const auto it = at.find(recordKey(r));
            if (it != at.end()) {
                // The copy in memory wins, because it carries the serial and the sending mark that
                // pending callbacks rely on.
                loaded[it->second] = r;
                // Each loaded record is matched once; another queued record with the same key goes
                // to the end instead of overwriting this one.
                at.erase(it);
            } else {
                loaded.push_back(r);
            }
        }
        Debug::Log("mysdk: LogEventApi read the retry file again");
    }
    listQueueLog = std::move(loaded);
    // Serials are not in the file, so loaded records get theirs here. Merged records keep the ones
    // they have, or the answers to their posts would find nothing.
    for (auto& r : listQueueLog)
        if (r.serial == 0) r.serial = ++nextSerial_;
    fileLines_ = stats.lines;
    needsNewline_ = !text.empty() && text.back() != '\n';
    // What was logged as unread or dropped leaves the file at the next write,
    // so the next launch does not log it again.
    if (stats.unreadLines > 0 || stats.overCap) rewriteDue_ = true;
    fileUnread_ = false;
    return true;
}

void LogEventApi::readLog() {
    try {
        loadFile();
    } catch (const std::exception& e) {
        logEx(e);
    }
}

// Callers change listQueueLog before they call this, since a due rewrite writes the whole queue in
// place of `line`. A change made afterwards would be missing from the file.
bool LogEventApi::appendLine(const std::string& line) {
    const std::string path = logFilePath();
    if (path.empty()) return true;
    // An earlier change did not reach the file: the whole queue goes there now.
    if (rewriteDue_ && !fileUnread_) return rewriteFile();
    try {
        std::string text;
        text.reserve(line.size() + 2);
        if (needsNewline_) text += '\n';
        text += line;
        text += '\n';
        ::platform::Files::append(path, text);
        fileLines_ += needsNewline_ ? 2 : 1;
        needsNewline_ = false;
        return true;
    } catch (const std::exception& e) {
        logEx(e);
        needsNewline_ = true;  // part of the line may be there
        rewriteDue_ = true;
        return false;
    }
}

// Only the tries differ from the queued record; id, url and body must stay the same, or the replay
// would not recognise the record to remove.
void LogEventApi::appendRemoval(const ObjectLog& r) {
    ObjectLog gone = r;
    gone.tryCount = kRemoved;
    appendLine(gone.toString());
}

void LogEventApi::compactIfDue() {
    if (fileUnread_ || fileLines_ <= 2 * listQueueLog.size() + 64) return;
    saveListLog();
}

// The pointer holds only until the queue changes: adding, erasing or reloading may move the
// records.
ObjectLog* LogEventApi::find(std::uint64_t serial) {
    for (auto& r : listQueueLog)
        if (r.serial == serial) return &r;
    return nullptr;
}

// Appends the whole record again; on replay the later line only replaces the tries of the first.
void LogEventApi::saveTryCount(const ObjectLog& r) {
    appendLine(r.toString());
}

// `room` is the number of records about to be added: with a full queue and a room of 1, one record
// goes.
void LogEventApi::dropOldestOverCap(std::size_t room) {
    while (!listQueueLog.empty() && listQueueLog.size() + room > kMaxQueue) {
        const ObjectLog& old = listQueueLog.front();
        Debug::LogWarning(fmt::format("mysdk: LogEventApi retry queue full, dropped logId={} url={}", old.logId,
                                      old.url));
        // `old` refers into the queue and is no longer valid after the erase, so the removal line
        // is made from a copy.
        const ObjectLog gone = old;
        listQueueLog.erase(listQueueLog.begin());
        appendRemoval(gone);
    }
}

ObjectLog LogEventApi::saveLog(const std::string& url, const std::string& jsonData) {
    ObjectLog rec;
    try {
        std::int64_t id = davazi::sdk::GameHelper::CurrentTimeMilisReal();
        // Events of one millisecond get consecutive ids, so each line names one record.
        if (id <= lastLogId_ && lastLogId_ - id < 60000) id = lastLogId_ + 1;
        lastLogId_ = id;
        rec.logId = id;
        rec.url = url;
        rec.jsonData = jsonData;
        rec.tryCount = 0;
        // Makes room before the new record goes in, so that an older one is dropped and not the
        // new one.
        dropOldestOverCap(1);
        rec.serial = ++nextSerial_;
        listQueueLog.push_back(rec);
        appendLine(rec.toString());
        compactIfDue();
    } catch (const std::exception& e) {
        logEx(e);
    }
    // After an exception the record may be missing from the queue. LogEvent then finds nothing to
    // mark but still posts the event.
    return rec;
}

void LogEventApi::saveListLog() { rewriteFile(); }

// The counters and flags change only once the write has returned. After a failure rewriteDue_
// stays set, and the next appendLine tries the whole queue again.
bool LogEventApi::rewriteFile() {
    const std::string path = logFilePath();
    if (path.empty()) return true;
    if (fileUnread_) {
        Debug::LogWarning("mysdk: LogEventApi does not rewrite a retry file it could not read");
        return false;
    }
    try {
        ::platform::Files::writeAtomic(path, serialize(listQueueLog));
        fileLines_ = listQueueLog.size();
        needsNewline_ = false;
        rewriteDue_ = false;
        return true;
    } catch (const std::exception& e) {
        logEx(e);
        rewriteDue_ = true;
        return false;
    }
}

// Compares serials only, so onResendAnswer can pass an otherwise blank record. If the record is
// already gone, for example dropped from a full queue, nothing happens.
void LogEventApi::removeLogwhenLogOkOrOvertime(const ObjectLog& log) {
    const auto it = std::find_if(listQueueLog.begin(), listQueueLog.end(),
                                 [&](const ObjectLog& r) { return r.serial == log.serial; });
    if (it == listQueueLog.end()) return;
    // Copied before the erase, as `log` may itself be the queued element, which is how
    // onFirstAnswer calls this.
    const ObjectLog gone = *it;
    listQueueLog.erase(it);
    appendRemoval(gone);
    compactIfDue();
}

// ---- Sending ----

std::string LogEventApi::getbaseParam(MyEventLog eventlog) const {
    std::string id, country;
    if (auto* g = helper()) {
        const std::string& ads = g->AdsIdentify;
        // A zeroed advertising id (tracking limited) says nothing about the device.
        const bool usableAds = davazi::sdk::text::utf16Length(ads) > 2 && ads.rfind("0000000", 0) != 0;
        id = usableAds ? ads : g->deviceid;
        country = g->countryCode;
    }
    // A stored address takes precedence over the built-in one.
    const std::string base = PlayerPrefs::GetString("mem_url_log", davazi::sdk::AppConfig::urlLogEvent);
    const std::int64_t seconds = davazi::sdk::GameHelper::CurrentTimeMilisReal() / 1000;
    return base + "/" + toString(eventlog) + "?gameid=" + std::to_string(davazi::sdk::AppConfig::gameID) +
           "&deviceid=" + escapeQuery(id) + "&version=" + std::to_string(davazi::sdk::AppConfig::verapp) +
           "&platform=" + escapeQuery(platform) + "&country=" + escapeQuery(country) +
           "&createTime=" + std::to_string(seconds);
}

// Reduces the answer to one bool, so a failed transfer and a refusal by the server look alike to
// the caller. The callback may also be dropped without a call, which is why both kinds of LogEvent
// hang a token on it.
void LogEventApi::post(const std::string& url, const std::string& json, std::function<void(bool)> onAnswer) {
    ApiManager::Instance().postRequest(
        url, json, [onAnswer = std::move(onAnswer)](bool ok, const std::string& text) { onAnswer(accepted(ok, text)); },
        kPostTimeoutSeconds, false, false);
}

void LogEventApi::LogEvent(MyEventLog eventLog, const std::string& jsonData) {
    const std::string url = getbaseParam(eventLog);
    // With the flag at anything but 1 the event is neither queued nor posted.
    if (PlayerPrefs::GetInt("mem_flag_log", 1) != 1) return;
    // Queued first: should the process end before the answer, the next launch sends it again.
    const std::uint64_t serial = saveLog(url, jsonData).serial;
    // Marked before the post goes out; otherwise the answer to another event could make pushMemLog
    // send this record a second time.
    if (ObjectLog* r = find(serial)) r->sending = true;
    // The callback only holds the token and does not use it: what matters is its destructor, which
    // runs when the callback is destroyed.
    auto token = std::make_shared<SendToken>();
    token->api = weak_from_this();
    token->serial = serial;
    std::weak_ptr<LogEventApi> self = weak_from_this();
    post(url, jsonData, [self, serial, token](bool ok) {
        if (auto api = self.lock()) api->onFirstAnswer(serial, ok);
    });
}

// The record may have been dropped from a full queue in the meantime, so `r` can be null. An
// accepted answer still starts the resends, since it shows that the server can be reached.
void LogEventApi::onFirstAnswer(std::uint64_t serial, bool ok) {
    ObjectLog* r = find(serial);
    if (r) r->sending = false;
    if (!ok) return;  // it stays queued for a later resend
    try {
        if (r) removeLogwhenLogOkOrOvertime(*r);
        pushMemLog();
    } catch (const std::exception& e) {
        logEx(e);
    }
}

void LogEventApi::pushMemLog() {
    // One chain at a time: the chain that waits drains the rest when it is accepted.
    if (resending_) return;
    try {
        // Must come before `head` is taken, because a reload replaces the whole vector.
        if (fileUnread_) loadFile();
        if (listQueueLog.empty()) return;
        ObjectLog& head = listQueueLog.front();
        // Its first post still waits: that answer goes on with the queue.
        if (head.sending) return;
        // Counted and saved before the post, so the attempt is on file even if the process ends
        // while waiting.
        head.tryCount += 1;
        saveTryCount(head);
        // The copy selects the overload that resends.
        LogEvent(ObjectLog(head));
    } catch (const std::exception& e) {
        // LogEvent sets the flag before it posts; left set after an exception, it would block
        // further resends.
        resending_ = false;
        logEx(e);
    }
}

// Posts a record that is already queued and, unlike the overload for new events, adds nothing to
// the queue.
void LogEventApi::LogEvent(const ObjectLog& oblog) {
    resending_ = true;
    const std::uint64_t chain = ++chain_;
    auto token = std::make_shared<ChainToken>();
    token->api = weak_from_this();
    token->chain = chain;
    std::weak_ptr<LogEventApi> self = weak_from_this();
    const std::uint64_t serial = oblog.serial;
    post(oblog.url, oblog.jsonData, [self, serial, token](bool ok) {
        auto api = self.lock();
        if (!api) return;
        api->onResendAnswer(serial, ok);
    });
}

void LogEventApi::onResendAnswer(std::uint64_t serial, bool ok) {
    // Cleared first, because pushMemLog returns at once while it is set.
    resending_ = false;
    // A failure ends the chain. With A, B and C queued, A accepted and B refused, B and C stay,
    // and a later accepted event starts again at B.
    if (!ok) return;
    try {
        ObjectLog gone;
        gone.serial = serial;
        removeLogwhenLogOkOrOvertime(gone);
        pushMemLog();
    } catch (const std::exception& e) {
        logEx(e);
    }
}

// ---- Body builders ----

void LogEventApi::logLogin() {
    std::string country;
    if (auto* g = helper()) country = g->countryCode;
    // The ordered JSON type keeps the keys in the order in which they are assigned.
    Json j;
    j["country"] = country;
    LogEvent(MyEventLog::login, dumpBody(j));
}

void LogEventApi::logLevel(int lv, const std::string& gameMode, TypeDif typeDif, LevelPassStatus passLevelStatus,
                           int dua, const std::string& where) {
    Json j;
    j["level"] = lv;
    j["mode"] = gameMode;
    j["levelDifficulty"] = toString(typeDif);
    // Sent as text, such as "35", whereas logSessionMode sends its duration as a number.
    j["duration"] = std::to_string(dua);
    j["passLevelStatus"] = toString(passLevelStatus);
    j["where"] = where;
    LogEvent(MyEventLog::logLevel, dumpBody(j));
}

void LogEventApi::logResource(int lv, const std::string& flowtype, const std::string& itemtype, int itemid,
                              const std::string& currency, int amount, int vaB, int vaA, const std::string& des) {
    Json j;
    j["level"] = lv;
    j["flowType"] = flowtype;
    j["itemType"] = itemtype;
    j["itemId"] = itemid;
    j["currency"] = currency;
    j["amount"] = amount;
    j["valueBefore"] = vaB;
    j["valueAfter"] = vaA;
    j["dictionaryDetail"] = des;
    LogEvent(MyEventLog::logResource, dumpBody(j));
}

void LogEventApi::LogAds(AdsTypeLog typeLog, const std::string& where) {
    // The number of this ad, starting at 1: the first report says 1 and 2 is stored for the next.
    const int count = PlayerPrefs::GetInt("gameResCountAds", 1);
    Json j;
    j["level"] = davazi::sdk::GameRes::LevelCommon();
    j["typeAd"] = toString(typeLog);
    j["where"] = where;
    j["count"] = count;
    LogEvent(MyEventLog::logAd, dumpBody(j));
    // Runs even if logging is switched off, since LogEvent then just returns; the count covers ads
    // that were not reported.
    PlayerPrefs::SetInt("gameResCountAds", davazi::sdk::saturatingIncrement(count));
}

void LogEventApi::logInApp(const std::string& productId, const std::string& transactionId,
                           const std::string& purchaseToken, const std::string& currencyCode, float price,
                           const std::string& where) {
    Json j;
    j["level"] = davazi::sdk::GameRes::LevelCommon();
    j["productId"] = productId;
    j["transactionId"] = transactionId;
    j["purchaseToken"] = "purchaseToken";
    j["currencyCode"] = currencyCode;
    // The float's shortest decimal form: 0.99f gives 0.99 (not 0.9900000095...)
    // and a whole price 1.0f gives 1 (not 1.0).
    const double shortest = std::stod(fmt::format("{}", price));
    // The bound keeps the cast within 64 bits, whose largest value is about 9.22e18. Infinity and
    // NaN take the other branch, and the JSON library writes them as null.
    if (std::isfinite(shortest) && shortest == std::trunc(shortest) && std::fabs(shortest) < 9.0e18)
        j["price"] = static_cast<std::int64_t>(shortest);
    else
        j["price"] = shortest;
    j["where"] = where;
    LogEvent(MyEventLog::logInApp, dumpBody(j));
}

void LogEventApi::logSessionMode(int lv, const std::string& mode, std::int64_t startTime, std::int64_t endTime,
                                 int duration) {
    Json j;
    j["level"] = lv;
    j["mode"] = mode;
    j["startTime"] = startTime;
    j["endTime"] = endTime;
    j["duration"] = duration;
    LogEvent(MyEventLog::logSessionMode, dumpBody(j));
}

// The next Instance() builds a new object and reads the file again. Answers to posts of the old
// one are then ignored, so their records stay on file and can be resent.
TANDREL_PROCESS_RESET(resetLogEventApi) {
    instanceSlot().reset();
}

}  // namespace Myapi
