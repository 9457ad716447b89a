#include "sdk_hub/LogEventApi.h"

#include <fmt/format.h>

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "foundation/GameHelper.h"
#include "foundation/GameRes.h"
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

constexpr std::string_view kSep = ";s;";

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

davazi::sdk::GameHelper* helper() {
    auto* g = davazi::sdk::GameHelper::Instance;
    return (g && !g->isDestroyed()) ? g : nullptr;
}

bool accepted(bool ok, const std::string& text) {
    return ok && text.find(LogEventApi::kAccepted) != std::string::npos;
}

}  // namespace

// Clears the resend flag when the callback of a resend is dropped without an
// answer (its manager went away), so a later resend can start.
struct ChainToken {
    std::weak_ptr<LogEventApi> api;
    std::uint64_t chain = 0;
    ~ChainToken() {
        if (auto a = api.lock())
            if (a->chain_ == chain) a->resending_ = false;
    }
};

std::vector<LogEventApi::ResourceRecord> LogEventApi::recordedResources;
std::vector<LogEventApi::AdsRecord> LogEventApi::recordedAds;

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
    return std::to_string(std::int32_t(v));
}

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

std::string ObjectLog::toString() const {
    return fmt::format("{};s;{};s;{};s;{}", logId, tryCount, url, jsonData);
}

bool ObjectLog::fromData(const std::string& sdata) {
    std::vector<std::string_view> parts;
    const std::string_view s(sdata);
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = s.find(kSep, start);
        if (pos == std::string_view::npos) {
            parts.push_back(s.substr(start));
            break;
        }
        parts.push_back(s.substr(start, pos - start));
        start = pos + kSep.size();
    }
    if (parts.size() != 4) return false;
    const auto id = davazi::sdk::text::parseInteger<std::int64_t>(parts[0]);
    const auto tries = davazi::sdk::text::parseInteger<std::int32_t>(parts[1]);
    if (!id || !tries) {
        Debug::Log("mysdk: ex=Input string was not in a correct format: \"" +
                   std::string(!id ? parts[0] : parts[1]) + "\"");
        return false;
    }
    logId = *id;
    tryCount = *tries;
    url = std::string(parts[2]);
    jsonData = std::string(parts[3]);
    return true;
}

// ---- Instance and queue ----

LogEventApi& LogEventApi::Instance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_shared<LogEventApi>();
        slot->readLog();
    }
    return *slot;
}

std::string LogEventApi::logFilePath() {
    const std::string dir = ::platform::Application::persistentDataPath();
    return dir.empty() ? std::string() : dir + "/log.dat";
}

std::string LogEventApi::serialize(const std::vector<ObjectLog>& records) {
    std::string out;
    for (const auto& r : records) {
        out += r.toString();
        out += '\n';
    }
    return out;
}

std::vector<ObjectLog> LogEventApi::parseLogText(const std::string& text, std::int64_t now) {
    std::vector<ObjectLog> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ObjectLog r;
        if (!r.fromData(line)) continue;
        // Stored ids may be any 64-bit value: a difference beyond the 64-bit range
        // is older (or newer) than any age.
        std::int64_t age = 0;
        const bool tooOld = __builtin_sub_overflow(now, r.logId, &age) ? now > r.logId : age > kMaxAgeMs;
        if (r.tryCount > kMaxTries && tooOld) continue;
        out.push_back(std::move(r));
    }
    if (out.size() > kMaxQueue) {
        const std::size_t drop = out.size() - kMaxQueue;
        Debug::LogWarning(fmt::format("mysdk: LogEventApi retry queue over {} records, dropped the {} oldest",
                                      kMaxQueue, drop));
        out.erase(out.begin(), out.begin() + std::ptrdiff_t(drop));
    }
    return out;
}

void LogEventApi::readLog() {
    const std::string path = logFilePath();
    try {
        if (path.empty() || !::platform::Files::exists(path)) return;
        listQueueLog.clear();
        const std::int64_t now = davazi::sdk::GameHelper::CurrentTimeMilisReal();
        listQueueLog = parseLogText(::platform::Files::readText(path), now);
        for (auto& r : listQueueLog) r.serial = ++nextSerial_;
    } catch (const std::exception& e) {
        logEx(e);
    }
}

void LogEventApi::dropOldestOverCap(std::size_t room) {
    while (!listQueueLog.empty() && listQueueLog.size() + room > kMaxQueue) {
        const ObjectLog& old = listQueueLog.front();
        Debug::LogWarning(fmt::format("mysdk: LogEventApi retry queue full, dropped logId={} url={}", old.logId,
                                      old.url));
        listQueueLog.erase(listQueueLog.begin());
    }
}

ObjectLog LogEventApi::saveLog(const std::string& url, const std::string& jsonData) {
    try {
        ObjectLog rec;
        rec.logId = davazi::sdk::GameHelper::CurrentTimeMilisReal();
        rec.url = url;
        rec.jsonData = jsonData;
        rec.tryCount = 0;
        // The file gets the queue as it will be: the oldest records over the cap
        // leave, the new one is last.
        const std::size_t drop = listQueueLog.size() + 1 > kMaxQueue ? listQueueLog.size() + 1 - kMaxQueue : 0;
        std::string text = serialize(std::vector<ObjectLog>(listQueueLog.begin() + std::ptrdiff_t(drop),
                                                            listQueueLog.end()));
        text += rec.toString();
        text += '\n';
        const std::string path = logFilePath();
        if (!path.empty()) ::platform::Files::writeAtomic(path, text);
        dropOldestOverCap(1);
        rec.serial = ++nextSerial_;
        listQueueLog.push_back(rec);
        return rec;
    } catch (const std::exception& e) {
        logEx(e);
        return {};
    }
}

void LogEventApi::saveListLog() {
    try {
        const std::string path = logFilePath();
        if (!path.empty()) ::platform::Files::writeAtomic(path, serialize(listQueueLog));
    } catch (const std::exception& e) {
        logEx(e);
    }
}

void LogEventApi::removeLogwhenLogOkOrOvertime(const ObjectLog& log) {
    const auto before = listQueueLog.size();
    std::erase_if(listQueueLog, [&](const ObjectLog& r) { return r.serial == log.serial; });
    if (listQueueLog.size() != before) saveListLog();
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
    const std::string base = PlayerPrefs::GetString("mem_url_log", davazi::sdk::AppConfig::urlLogEvent);
    const std::int64_t seconds = davazi::sdk::GameHelper::CurrentTimeMilisReal() / 1000;
    return base + "/" + toString(eventlog) + "?gameid=" + std::to_string(davazi::sdk::AppConfig::gameID) +
           "&deviceid=" + escapeQuery(id) + "&version=" + std::to_string(davazi::sdk::AppConfig::verapp) +
           "&platform=" + escapeQuery(platform) + "&country=" + escapeQuery(country) +
           "&createTime=" + std::to_string(seconds);
}

void LogEventApi::post(const std::string& url, const std::string& json, std::function<void(bool)> onAnswer) {
    ApiManager::Instance().postRequest(
        url, json, [onAnswer = std::move(onAnswer)](bool ok, const std::string& text) { onAnswer(accepted(ok, text)); },
        -1, false, false);
}

void LogEventApi::LogEvent(MyEventLog eventLog, const std::string& jsonData) {
    const std::string url = getbaseParam(eventLog);
    if (PlayerPrefs::GetInt("mem_flag_log", 1) != 1) return;
    std::weak_ptr<LogEventApi> self = weak_from_this();
    post(url, jsonData, [self, url, jsonData](bool ok) {
        auto api = self.lock();
        if (!api) return;
        if (ok)
            api->pushMemLog();
        else
            api->saveLog(url, jsonData);
    });
}

void LogEventApi::pushMemLog() {
    if (listQueueLog.empty()) return;
    // One chain at a time: the chain that waits drains the rest when it is accepted.
    if (resending_) return;
    try {
        ObjectLog& head = listQueueLog.front();
        head.tryCount += 1;
        saveListLog();
        LogEvent(ObjectLog(head));
    } catch (const std::exception& e) {
        resending_ = false;
        logEx(e);
    }
}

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
    resending_ = false;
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
    j["duration"] = std::to_string(dua);
    j["passLevelStatus"] = toString(passLevelStatus);
    j["where"] = where;
    LogEvent(MyEventLog::logLevel, dumpBody(j));
}

void LogEventApi::logResource(int lv, const std::string& flowtype, const std::string& itemtype, int itemid,
                              const std::string& currency, int amount, int vaB, int vaA, const std::string& des) {
    recordedResources.push_back({lv, flowtype, itemtype, itemid, currency, amount, vaB, vaA, des});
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
    recordedAds.push_back({typeLog, where});
    const int count = PlayerPrefs::GetInt("gameResCountAds", 1);
    Json j;
    j["level"] = davazi::sdk::GameRes::LevelCommon();
    j["typeAd"] = toString(typeLog);
    j["where"] = where;
    j["count"] = count;
    LogEvent(MyEventLog::logAd, dumpBody(j));
    // 32-bit wrap on purpose rather than signed overflow.
    PlayerPrefs::SetInt("gameResCountAds", std::int32_t(std::uint32_t(count) + 1u));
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
    // The float's shortest decimal form (0.99f gives 0.99, not 0.9900000095...).
    j["price"] = std::stod(fmt::format("{}", price));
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

TANDREL_PROCESS_RESET(resetLogEventApi) {
    instanceSlot().reset();
    LogEventApi::recordedResources.clear();
    LogEventApi::recordedAds.clear();
}

}  // namespace Myapi
