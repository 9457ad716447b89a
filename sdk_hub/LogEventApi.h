#pragma once
// Client of the maker's event-log server: the login of each launch, level
// results, currency changes, ad shows and the attribution data, each posted as a
// small JSON text to an address that names the event and carries the device's
// identity in its query.
//
// Every new event is written to the retry queue before it is posted and leaves
// it once the server accepts it, so an event reaches the server at least once
// even when the process ends while its post is in flight. Posts give up after
// kPostTimeoutSeconds and count as failed. Queued events are sent again later,
// oldest first, one record at a time; only one resend chain runs at a time.
//
// The queue is kept in persistentDataPath + "/log.dat" as a journal: each
// change (a new record, a raised try count, a removal) is one appended line, so
// a change costs the same whatever the queue holds; the file is rewritten
// compactly (and atomically) only when its dead lines outnumber the live ones,
// and an unterminated last line (a write cut short) is ignored when it is read.
// Lines that a load could not read (or records it dropped over the cap) leave
// the file at the next write, which rewrites it, so they are logged once.
// An append reaches the file at once, so a killed process loses nothing. A
// file that cannot be read is kept untouched (new lines are only appended) and
// read again at the next resend. The queue holds at most kMaxQueue records
// (the oldest is dropped first). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Myapi {

// Event kinds; the name is the request address's path segment.
enum class MyEventLog : std::int32_t {
    login = 0,
    logLevel = 1,
    logInApp = 2,
    logResource = 3,
    logSessionMode = 4,
    logAd = 5,
    logDie = 6,
    AdsMaxConversionData = 7,
};

enum class LevelPassStatus : std::int32_t {
    Play = 0,
    PlayRe = 1,
    PlayAgain = 2,
    Win = 3,
    WinAgain = 4,
    Lose = 5,
    LoseAgain = 6,
    Skip = 7,
    End4Re = 8,
    EndOther = 9,
};

enum class TypeDif : std::int32_t { Easy = 0, Normal = 1, Hard = 2 };

enum class AdsTypeLog : std::int32_t { Interstitial = 0, Reward = 1 };

// Names as they are written into addresses and bodies; a value outside the
// enumeration gives its decimal number.
std::string toString(MyEventLog v);
std::string toString(LevelPassStatus v);
std::string toString(TypeDif v);
std::string toString(AdsTypeLog v);

// One queued event. Line form: "<logId>;s;<tryCount>;s;<url>;s;<jsonData>".
// A record whose address or body holds ";" or a line break, which a line cannot
// carry as they stand, is written with a "+" before its id and both fields
// escaped ("%" as "%25", ";" as "%3B", CR as "%0D", LF as "%0A"), so it reads
// back to the very address and body first posted; the "+" still reads as the
// sign of the id. A line without the "+" holds its fields as they stand (lines
// of earlier versions included).
// In the file, a line with the try count -1 removes the record of the same id,
// address and body; a later line of a queued record gives its new try count.
struct ObjectLog {
    std::int64_t logId = 0;  // device-clock ms when queued
    std::string url;         // the full address as first built
    std::string jsonData;    // the body
    std::int32_t tryCount = 0;

    std::string toString() const;
    // Reads a line; false (the fields partly read) when it is not a record.
    bool fromData(const std::string& sdata);
    bool fromLine(std::string_view line);

    // Identifies the record in this process (not stored).
    std::uint64_t serial = 0;
    // Its first post waits for an answer (not stored).
    bool sending = false;
};

class LogEventApi : public std::enable_shared_from_this<LogEventApi> {
public:
    // Retry-queue cap.
    static constexpr std::size_t kMaxQueue = 1000;
    // A record tried more than this many times ...
    static constexpr std::int32_t kMaxTries = 3;
    // ... and older than this (ms) is dropped when the queue is loaded.
    static constexpr std::int64_t kMaxAgeMs = 259200000;
    // Posts and resends that get no answer in this time (simulated seconds) fail.
    static constexpr int kPostTimeoutSeconds = 30;
    // The try count of a removal line.
    static constexpr std::int32_t kRemoved = -1;

    // The one client, created on first use (it loads the retry queue).
    static LogEventApi& Instance();

    // Sends a new event (gated by "mem_flag_log").
    void LogEvent(MyEventLog eventLog, const std::string& jsonData);
    void logLogin();
    void logLevel(int lv, const std::string& gameMode, TypeDif typeDif, LevelPassStatus passLevelStatus, int dua,
                  const std::string& where);
    void logResource(int lv, const std::string& flowtype, const std::string& itemtype, int itemid,
                     const std::string& currency, int amount, int vaB, int vaA, const std::string& des);
    void LogAds(AdsTypeLog typeLog, const std::string& where);
    void logInApp(const std::string& productId, const std::string& transactionId, const std::string& purchaseToken,
                  const std::string& currencyCode, float price, const std::string& where);
    void logSessionMode(int lv, const std::string& mode, std::int64_t startTime, std::int64_t endTime,
                        int duration);
    // Resends the head of the retry queue (no-op while a resend waits for its reply).
    void pushMemLog();

    // The request address of an event kind, query included.
    std::string getbaseParam(MyEventLog eventlog) const;

    // ---- Queue internals ----
    void readLog();
    // Queues a new record and appends it to the file. A write failure is logged
    // and the record stays queued in memory.
    ObjectLog saveLog(const std::string& url, const std::string& jsonData);
    // Rewrites the file with the queue, one line per record (compaction).
    void saveListLog();
    // Records the try count of a queued record in the file (one appended line).
    void saveTryCount(const ObjectLog& r);
    // Posts a queued record (a resend).
    void LogEvent(const ObjectLog& oblog);
    void removeLogwhenLogOkOrOvertime(const ObjectLog& log);
    // The retry file, or empty when the app has no data folder (the queue is
    // then kept in memory only).
    static std::string logFilePath();
    // What a load of the retry file found.
    struct LoadStats {
        std::size_t lines = 0;        // lines read
        std::size_t unreadLines = 0;  // lines that are not records (a cut-short last one included)
        bool overCap = false;         // records beyond kMaxQueue were dropped
    };
    // The records of a retry file's text, in file order: removal and update
    // lines are applied, unreadable lines are skipped with a log line, an
    // unterminated last line is ignored, records tried more than kMaxTries times
    // and older than kMaxAgeMs before `now` are dropped, and only the newest
    // kMaxQueue are kept.
    static std::vector<ObjectLog> parseLogText(const std::string& text, std::int64_t now,
                                               LoadStats* stats = nullptr);
    // Whether a resend waits for its reply.
    bool resendInFlight() const { return resending_; }

    std::string platform = "ANDROID";
    std::vector<ObjectLog> listQueueLog;

    // ---- Settings ----
    // The reply text that marks an accepted event.
    static constexpr const char* kAccepted = "\"status\":1";

private:
    friend struct ChainToken;
    friend struct SendToken;
    void post(const std::string& url, const std::string& json, std::function<void(bool)> onAnswer);
    void onResendAnswer(std::uint64_t serial, bool accepted);
    void onFirstAnswer(std::uint64_t serial, bool accepted);
    ObjectLog* find(std::uint64_t serial);
    // The file's text for `records`.
    static std::string serialize(const std::vector<ObjectLog>& records);
    void dropOldestOverCap(std::size_t room);
    // Appends `line` (a record's line form) to the file; false when it failed (logged).
    bool appendLine(const std::string& line);
    void appendRemoval(const ObjectLog& r);
    // Loads the file into the queue; false when it could not be read (logged).
    bool loadFile();
    void compactIfDue();
    // Replaces the file with the queue; false when it failed (logged).
    bool rewriteFile();

    bool resending_ = false;
    std::uint64_t chain_ = 0;
    std::uint64_t nextSerial_ = 0;
    std::int64_t lastLogId_ = 0;
    // Lines the file holds (live or not), and whether it could not be read.
    std::size_t fileLines_ = 0;
    bool fileUnread_ = false;
    // The file does not end with a line feed: the next append starts a line.
    bool needsNewline_ = false;
    // A change failed to reach the file: the next write rewrites it whole.
    bool rewriteDue_ = false;
};

}  // namespace Myapi
