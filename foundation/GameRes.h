#pragma once
// The player's progress counters and currency balances, kept in the engine's
// key-value store: a common level that counts every level won, one level per
// level kind, one balance per currency. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace davazi::sdk {

enum class Level_type : std::int32_t { Common = 0, Normal = 1, Backward = 2 };
enum class RES_type : std::int32_t { GOLD = 0, CRYSTAL = 1, HEART = 2 };

// Lower-case names used in the keys: "common", "normal", "backward", "gold",
// "crystal", "heart"; a value outside the enumeration as its decimal number.
std::string lowerName(Level_type t);
std::string lowerName(RES_type t);

class GameRes {
public:
    // Called with (balance before, balance after).
    using ResCallback = std::function<void(int, int)>;

    // Stored value of a balance that was never set.
    static constexpr int kAbsentBalance = -100000234;

    // Cache of the common level: -1 until first read from the store; from then on
    // it is the authority for the common level.
    static int lvCommon;

    static GameRes& Instance();

    // ---- Levels. ----
    static int LevelCommon();
    static int GetLevel(Level_type lvType);
    // An empty name gives the common level; otherwise "game_res_lv_" + the name as passed.
    static int GetLevel(const std::string& nameLevel);
    static void SetLevel(Level_type lvType, int lv);
    static void SetLevel(const std::string& nameLevel, int lv);
    // Raises the common level, then (for another kind) that kind's level.
    static void IncreaseLevel(Level_type lvType);
    static void IncreaseLevel(const std::string& nameLevel);
    // One-time migration of the level key of older versions into the normal level.
    static void transLevelOld2New();

    // ---- Currencies. ----
    // The balance; when absent, a non-zero `defaultva` is stored and returned, 0 stores nothing.
    // A stored balance below 0 (a damaged store) reads as 0.
    static int getRes(RES_type type, int defaultva);
    static int getRes(const std::string& nameRes, int defaultva);
    // Whether adding `value` leaves the balance at 0 or above.
    static bool isAddRes(RES_type type, int value);
    static bool isAddRes(const std::string& nameRes, int value);
    // Adds `value` (negative to spend). With `delayTime` > 0 the change is applied
    // `delayTime` seconds of game time later, by a routine started through the
    // platform's main-thread action queue (which must exist), and true is returned
    // at once; otherwise the result of doAddRes.
    static bool AddRes(RES_type type, int value, const std::string& desUpdate, bool isLog, float delayTime,
                       ResCallback cbAddRes);
    static bool AddRes(const std::string& nameRes, int value, const std::string& desUpdate, bool isLog,
                       float delayTime, ResCallback cbAddRes);
    // Applies one change now. A spend larger than the balance is refused: nothing is
    // written, reported or called back, and the result is false. A gain stops at
    // 2147483647.
    static bool doAddRes(const std::string& nameRes, int value, const std::string& desUpdate, bool isLog,
                         const ResCallback& cbAddRes);

private:
    friend struct GameResState;
    static std::unique_ptr<GameRes> _instance;
};

}  // namespace davazi::sdk
