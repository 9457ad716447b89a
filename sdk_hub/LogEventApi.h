#pragma once
// Client of the maker's event-log server: the login of each launch, level
// results, currency changes, ad shows and the attribution data, each posted as a
// small JSON text to an address that names the event and carries the device's
// identity in its query.
//
// An event the server does not accept goes into the retry queue, kept in
// persistentDataPath + "/log.dat" (one record per line), and is sent again later,
// oldest first, one record at a time. Only one resend chain runs at a time. The
// file is always replaced whole and atomically; the queue holds at most
// kMaxQueue records (the oldest is dropped first). Main thread only.
//
// Currency changes and ad shows are also remembered in `recordedResources` and
// `recordedAds` so that their callers can be checked.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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
struct ObjectLog {
    std::int64_t logId = 0;  // device-clock ms when queued
    std::string url;         // the full address as first built
    std::string jsonData;    // the body
    std::int32_t tryCount = 0;

    std::string toString() const;
    // Reads a line; false (this record unchanged) when it is not a record.
    bool fromData(const std::string& sdata);

    // Identifies the record in this process (not stored).
    std::uint64_t serial = 0;
};

class LogEventApi : public std::enable_shared_from_this<LogEventApi> {
public:
    // Retry-queue cap.
    static constexpr std::size_t kMaxQueue = 1000;
    // A record tried more than this many times ...
    static constexpr std::int32_t kMaxTries = 3;
    // ... and older than this (ms) is dropped when the queue is loaded.
    static constexpr std::int64_t kMaxAgeMs = 259200000;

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
    // Queues a new record (the file first); a record with logId 0 when it could not be written.
    ObjectLog saveLog(const std::string& url, const std::string& jsonData);
    // Writes the whole queue to the file.
    void saveListLog();
    // Posts a queued record (a resend).
    void LogEvent(const ObjectLog& oblog);
    void removeLogwhenLogOkOrOvertime(const ObjectLog& log);
    // The retry file, or empty when the app has no data folder (the queue is
    // then kept in memory only).
    static std::string logFilePath();
    // The records of a retry file's text, in file order: unreadable lines are
    // skipped, records tried more than kMaxTries times and older than kMaxAgeMs
    // before `now` are dropped, and only the newest kMaxQueue are kept.
    static std::vector<ObjectLog> parseLogText(const std::string& text, std::int64_t now);
    // Whether a resend waits for its reply.
    bool resendInFlight() const { return resending_; }

    std::string platform = "ANDROID";
    std::vector<ObjectLog> listQueueLog;

    // ---- Settings ----
    // The reply text that marks an accepted event.
    static constexpr const char* kAccepted = "\"status\":1";

    // One `logResource` call as it was made.
    struct ResourceRecord {
        int lv = 0;
        std::string flowtype;
        std::string itemtype;
        int itemid = 0;
        std::string currency;
        int amount = 0;
        int vaB = 0;
        int vaA = 0;
        std::string des;
    };
    // Every `logResource` call of this process, oldest first (main thread only).
    static std::vector<ResourceRecord> recordedResources;

    // One `LogAds` call as it was made.
    struct AdsRecord {
        AdsTypeLog typeLog = AdsTypeLog::Interstitial;
        std::string where;
    };
    // Every `LogAds` call of this process, oldest first (main thread only).
    static std::vector<AdsRecord> recordedAds;

private:
    friend struct ChainToken;
    void post(const std::string& url, const std::string& json, std::function<void(bool)> onAnswer);
    void onResendAnswer(std::uint64_t serial, bool accepted);
    // The file's text for `records`.
    static std::string serialize(const std::vector<ObjectLog>& records);
    void dropOldestOverCap(std::size_t room);

    bool resending_ = false;
    std::uint64_t chain_ = 0;
    std::uint64_t nextSerial_ = 0;
};

}  // namespace Myapi
