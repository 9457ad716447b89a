#pragma once
// The game's settings: one property per setting, each bound to one fixed key of
// the engine's key-value store with one fixed default. A read never writes its
// default back; a write reaches the store at once. Each property is a pair of
// overloads: `countLose()` reads, `countLose(v)` writes. Main thread only.
#include <string>

namespace davazi::sdk {

class PlayerPrefsUtil {
public:
    // "chess_info", default ""
    static std::string chessInfo();
    static void chessInfo(const std::string& value);
    // "tovu_ctlve", default 0
    static int countTypeLevelEnemy();
    static void countTypeLevelEnemy(int value);
    // "count_turning_level", default 0
    static int countTurningLevel();
    static void countTurningLevel(int value);
    // "current_game_mode", default 0
    static int currentModeGame();
    static void currentModeGame(int value);
    // "count_theme", default 0
    static int countTheme();
    static void countTheme(int value);
    // "first_time", default 0
    static int firstTime();
    static void firstTime(int value);
    // "count_show_tutorial", default 0
    static int countShowTutorial();
    static void countShowTutorial(int value);
    // "count_lose", default 0
    static int countLose();
    static void countLose(int value);
    // "countPlayNormal", default 0
    static int countPlayNormal();
    static void countPlayNormal(int value);
    // "key_config_music", default 1
    static int MusicSetting();
    static void MusicSetting(int value);
    // "key_config_vibrate", default 1
    static int VibrationSetting();
    static void VibrationSetting(int value);
    // "count_show_supply", default 0
    static int countShowSupply();
    static void countShowSupply(int value);
    // "tovu_mapdata", default ""
    static std::string mapdata();
    static void mapdata(const std::string& value);
    // "Count4Hard3", default 0
    static int Count4Hard3();
    static void Count4Hard3(int value);
    // "Count4Hard4", default 0
    static int Count4Hard4();
    static void Count4Hard4(int value);
    // "is_second_play", default 0
    static int IsSecondPlay();
    static void IsSecondPlay(int value);
    // "IsMoveFollowATouch", default 0
    static int IsMoveFollowATouch();
    static void IsMoveFollowATouch(int value);
    // "maxMoveWhen1", default 0.8
    static float maxMoveWhen1();
    static void maxMoveWhen1(float value);
    // "bt_yesterday", default ""
    static std::string Yesterday();
    static void Yesterday(const std::string& value);
    // "cf_gameplay_mode", default "0,3,3"
    static std::string configFirstMode();
    static void configFirstMode(const std::string& value);
    // "bt_show_after_level", default 0
    static int showAdAfterLevel();
    static void showAdAfterLevel(int value);
};

}  // namespace davazi::sdk
