#pragma once
// Client of the maker's event-log server: the login of each launch, level
// results, currency changes and ad shows, each posted as a small JSON text.
//
// For now only the interface exists: the operations accept their events and
// send nothing. Currency changes are remembered in `recordedResources` so that
// their callers can be checked.
#include <cstdint>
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

class LogEventApi {
public:
    // The one client, created on first use.
    static LogEventApi& Instance();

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
    // Resends the head of the retry queue.
    void pushMemLog();

    std::string platform = "ANDROID";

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
};

}  // namespace Myapi
