/*
 * Reads and changes level counters and currency balances held in the key-value store. Overloads
 * taking an enumerator turn it into a lower-case name and share the string-keyed storage, except
 * the common level, which has its own key and an in-memory copy. Balance changes, immediate or
 * delayed, end in doAddRes, which checks, limits, reports and finally writes. Other levels and
 * balances are read from the store on each request.
 */
#include "foundation/GameRes.h"

#include <climits>
#include <map>

#include "foundation/PlayerPrefsBase.h"
#include "foundation/SaturatingInt.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"
#include "platform/Routine.h"
#include "sdk_hub/AdjustHelper.h"
#include "sdk_hub/LogEventApi.h"

namespace davazi::sdk {

namespace {

constexpr const char* kCommonLevelKey = "game_res_lv_cm";
constexpr const char* kOldLevelKey = "game_res_level";
// The key families share one namespace. A level called "cm" would land on the common level's key
// and bypass its cache, and a currency called "lv_normal" would share the normal level's key.
const std::string kLevelPrefix = "game_res_lv_";
const std::string kResPrefix = "game_res_";

// Every access makes sure the SDK's store object exists before it touches the store.
void ensureStore() { PlayerPrefsBase::Instance(); }

// Parameters are taken by value because the coroutine outlives the call that started it;
// references would dangle after the wait. The balance is checked only when the wait ends, and a
// refusal then is not reported to the original caller.
platform::Routine delayedAddRes(std::string nameRes, int value, std::string desUpdate, bool isLog, float delayTime,
                                GameRes::ResCallback cbAddRes) {
    co_await platform::WaitForSeconds{delayTime};
    GameRes::doAddRes(nameRes, value, desUpdate, isLog, cbAddRes);
}

}  // namespace

// The returned names become part of stored keys, so changing one makes values already saved under
// it unreachable. Level_type::Normal, for instance, leads to "game_res_lv_normal".
std::string lowerName(Level_type t) {
    switch (t) {
        case Level_type::Common: return "common";
        case Level_type::Normal: return "normal";
        case Level_type::Backward: return "backward";
    }
    return std::to_string(static_cast<std::int32_t>(t));
}

std::string lowerName(RES_type t) {
    switch (t) {
        case RES_type::GOLD: return "gold";
        case RES_type::CRYSTAL: return "crystal";
        case RES_type::HEART: return "heart";
    }
    return std::to_string(static_cast<std::int32_t>(t));
}

int GameRes::lvCommon = -1;
std::unique_ptr<GameRes> GameRes::_instance;

// A friend of GameRes so that it can reach the private instance. Setting the cache back to -1
// makes the next LevelCommon read the store again.
struct GameResState {
    static void reset() {
        GameRes::lvCommon = -1;
        GameRes::_instance.reset();
    }
};

GameRes& GameRes::Instance() {
    if (!_instance) _instance.reset(new GameRes());
    return *_instance;
}

// ---- Levels ----

int GameRes::LevelCommon() {
    ensureStore();
    // A missing key gives level 1. Any negative cache value counts as not loaded, so levels are
    // expected to be 0 or above.
    if (lvCommon < 0) lvCommon = platform::PlayerPrefs::GetInt(kCommonLevelKey, 1);
    return lvCommon;
}

int GameRes::GetLevel(Level_type lvType) {
    if (lvType == Level_type::Common) return LevelCommon();
    ensureStore();
    return platform::PlayerPrefs::GetInt(kLevelPrefix + lowerName(lvType), 1);
}

// Only the empty name means the common level; the text "common" is an ordinary name with its own
// key, "game_res_lv_common".
int GameRes::GetLevel(const std::string& nameLevel) {
    if (nameLevel.empty()) return LevelCommon();
    ensureStore();
    return platform::PlayerPrefs::GetInt(kLevelPrefix + nameLevel, 1);
}

void GameRes::SetLevel(Level_type lvType, int lv) {
    ensureStore();
    if (lvType == Level_type::Common) {
        // Cache and store change together; writing only the store would leave LevelCommon
        // returning the old level.
        lvCommon = lv;
        platform::PlayerPrefs::SetInt(kCommonLevelKey, lv);
        return;
    }
    platform::PlayerPrefs::SetInt(kLevelPrefix + lowerName(lvType), lv);
}

void GameRes::SetLevel(const std::string& nameLevel, int lv) {
    if (nameLevel.empty()) {
        SetLevel(Level_type::Common, lv);
        return;
    }
    ensureStore();
    platform::PlayerPrefs::SetInt(kLevelPrefix + nameLevel, lv);
}

void GameRes::IncreaseLevel(Level_type lvType) {
    SetLevel(Level_type::Common, saturatingIncrement(LevelCommon()));
    // The test keeps the common level from rising twice. With common 5 and normal 3, raising
    // Normal gives 6 and 4, while raising Common gives just 6.
    if (lvType != Level_type::Common) SetLevel(lvType, saturatingIncrement(GetLevel(lvType)));
}

void GameRes::IncreaseLevel(const std::string& nameLevel) {
    SetLevel(Level_type::Common, saturatingIncrement(LevelCommon()));
    if (!nameLevel.empty()) SetLevel(nameLevel, saturatingIncrement(GetLevel(nameLevel)));
}

void GameRes::transLevelOld2New() {
    ensureStore();
    const int old = platform::PlayerPrefs::GetInt(kOldLevelKey, 1);
    // Only ever raises the level: old 12 over normal 5 gives 12, but normal 20 stays. The old key
    // is left in place, so a repeated call changes nothing once the normal level has caught up.
    if (GetLevel(Level_type::Normal) < old) SetLevel(Level_type::Normal, old);
}

// ---- Currencies ----

int GameRes::getRes(RES_type type, int defaultva) { return getRes(lowerName(type), defaultva); }

int GameRes::getRes(const std::string& nameRes, int defaultva) {
    ensureStore();
    const std::string key = kResPrefix + nameRes;
    // The sentinel tells a balance never set from a real 0, which a default of 0 could not.
    const int stored = platform::PlayerPrefs::GetInt(key, kAbsentBalance);
    // No change stores a balance below 0: a negative one comes from a damaged
    // store and counts as 0, so that gains apply again and spends stay refused.
    if (stored != kAbsentBalance) return stored < 0 ? 0 : stored;
    // Nothing is written, so a check made with default 0 leaves the key absent and a later call
    // with default 100 can still grant the starting 100.
    if (defaultva == 0) return 0;
    platform::PlayerPrefs::SetInt(key, defaultva);
    return defaultva;
}

bool GameRes::isAddRes(RES_type type, int value) { return isAddRes(lowerName(type), value); }

bool GameRes::isAddRes(const std::string& nameRes, int value) {
    // Widened to 64 bits so that a large balance plus a large gain cannot overflow. With 30 held,
    // -30 is allowed and -31 is not.
    return std::int64_t(getRes(nameRes, 0)) + value >= 0;
}

bool GameRes::AddRes(RES_type type, int value, const std::string& desUpdate, bool isLog, float delayTime,
                     ResCallback cbAddRes) {
    return AddRes(lowerName(type), value, desUpdate, isLog, delayTime, std::move(cbAddRes));
}

bool GameRes::AddRes(const std::string& nameRes, int value, const std::string& desUpdate, bool isLog,
                     float delayTime, ResCallback cbAddRes) {
    if (delayTime > 0) {
        // Everything is captured by value since the queue runs this after AddRes has returned.
        std::function<platform::Routine()> routine = [nameRes, value, desUpdate, isLog, delayTime,
                                                      cb = std::move(cbAddRes)]() {
            return delayedAddRes(nameRes, value, desUpdate, isLog, delayTime, cb);
        };
        platform::MainThreadDispatcher::Instance().Enqueue(std::move(routine));
        // Means scheduled, not applied: a spend may still be refused when its time comes.
        return true;
    }
    return doAddRes(nameRes, value, desUpdate, isLog, cbAddRes);
}

bool GameRes::doAddRes(const std::string& nameRes, int value, const std::string& desUpdate, bool isLog,
                       const ResCallback& cbAddRes) {
    const int before = getRes(nameRes, 0);
    const std::int64_t sum = std::int64_t(before) + value;
    // A spend the balance cannot cover changes nothing.
    if (sum < 0) return false;
    // For example, 2147483600 plus 100 is 2147483700, which is stored as 2147483647.
    const int after = sum > INT_MAX ? INT_MAX : int(sum);

    // Runs ahead of the store write, so a read inside the callback still sees the old balance.
    if (cbAddRes) cbAddRes(before, after);

    if (isLog) {
        const std::map<std::string, std::string> detail{{nameRes, std::to_string(value)}, {"des", desUpdate}};
        std::string flowType;
        // A change of 0 is logged as a spend. The logged amount is the one requested, even when
        // the gain was cut at the limit.
        if (value <= 0) {
            AdjustHelper::LogEvent(AdjustEventName::ResSpend, detail);
            flowType = "sink";
        } else {
            AdjustHelper::LogEvent(AdjustEventName::ResGet, detail);
            flowType = "source";
        }
        Myapi::LogEventApi::Instance().logResource(LevelCommon(), flowType, nameRes, 1, nameRes, value, before, after,
                                                   desUpdate);
    }

    platform::PlayerPrefs::SetInt(kResPrefix + nameRes, after);
    return true;
}

TANDREL_PROCESS_RESET(resetGameRes) { GameResState::reset(); }

}  // namespace davazi::sdk
