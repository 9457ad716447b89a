/*
 * Reads and writes saved settings by passing a fixed key to the shared PlayerPrefsBase object,
 * with nothing cached here. Both halves of a pair repeat the same key text and must stay
 * identical, or a write would land where the read does not look. The fallback appears in the
 * getter alone, so changing it affects just those installs where the key has no value yet. Setters
 * forward their argument as given, with no range or format check.
 */
#include "foundation/PlayerPrefsUtil.h"

#include "foundation/PlayerPrefsBase.h"

namespace davazi::sdk {

namespace {
// Every accessor makes sure the SDK's store object exists before it touches the store.
PlayerPrefsBase& store() { return PlayerPrefsBase::Instance(); }
}  // namespace

std::string PlayerPrefsUtil::chessInfo() { return store().getString("chess_info", ""); }
void PlayerPrefsUtil::chessInfo(const std::string& value) { store().setString("chess_info", value); }

// The key does not resemble the property name, so a search of stored data has to use the key.
// Renaming it would leave values already saved under the old key unread.
int PlayerPrefsUtil::countTypeLevelEnemy() { return store().getInt("tovu_ctlve", 0); }
void PlayerPrefsUtil::countTypeLevelEnemy(int value) { store().setInt("tovu_ctlve", value); }

int PlayerPrefsUtil::countTurningLevel() { return store().getInt("count_turning_level", 0); }
void PlayerPrefsUtil::countTurningLevel(int value) { store().setInt("count_turning_level", value); }

int PlayerPrefsUtil::currentModeGame() { return store().getInt("current_game_mode", 0); }
void PlayerPrefsUtil::currentModeGame(int value) { store().setInt("current_game_mode", value); }

int PlayerPrefsUtil::countTheme() { return store().getInt("count_theme", 0); }
void PlayerPrefsUtil::countTheme(int value) { store().setInt("count_theme", value); }

// A key with no value yet reads as 0, the same as a stored 0, so a caller cannot tell the two
// apart.
int PlayerPrefsUtil::firstTime() { return store().getInt("first_time", 0); }
void PlayerPrefsUtil::firstTime(int value) { store().setInt("first_time", value); }

int PlayerPrefsUtil::countShowTutorial() { return store().getInt("count_show_tutorial", 0); }
void PlayerPrefsUtil::countShowTutorial(int value) { store().setInt("count_show_tutorial", value); }

int PlayerPrefsUtil::countLose() { return store().getInt("count_lose", 0); }
// The setter replaces the stored number and does not add to it. To count one more, a caller reads
// first: with 4 stored, countLose(countLose() + 1) stores 5.
void PlayerPrefsUtil::countLose(int value) { store().setInt("count_lose", value); }

int PlayerPrefsUtil::countPlayNormal() { return store().getInt("countPlayNormal", 0); }
void PlayerPrefsUtil::countPlayNormal(int value) { store().setInt("countPlayNormal", value); }

// The fallback is 1, so music reads as 1 until something is written; a stored 0 is kept and read
// back as 0.
int PlayerPrefsUtil::MusicSetting() { return store().getInt("key_config_music", 1); }
void PlayerPrefsUtil::MusicSetting(int value) { store().setInt("key_config_music", value); }

int PlayerPrefsUtil::VibrationSetting() { return store().getInt("key_config_vibrate", 1); }
void PlayerPrefsUtil::VibrationSetting(int value) { store().setInt("key_config_vibrate", value); }

int PlayerPrefsUtil::countShowSupply() { return store().getInt("count_show_supply", 0); }
void PlayerPrefsUtil::countShowSupply(int value) { store().setInt("count_show_supply", value); }

std::string PlayerPrefsUtil::mapdata() { return store().getString("tovu_mapdata", ""); }
void PlayerPrefsUtil::mapdata(const std::string& value) { store().setString("tovu_mapdata", value); }

// This key and the next differ just in their last digit. They are separate entries, so writing one
// leaves the other unchanged.
int PlayerPrefsUtil::Count4Hard3() { return store().getInt("Count4Hard3", 0); }
void PlayerPrefsUtil::Count4Hard3(int value) { store().setInt("Count4Hard3", value); }

int PlayerPrefsUtil::Count4Hard4() { return store().getInt("Count4Hard4", 0); }
void PlayerPrefsUtil::Count4Hard4(int value) { store().setInt("Count4Hard4", value); }

int PlayerPrefsUtil::IsSecondPlay() { return store().getInt("is_second_play", 0); }
void PlayerPrefsUtil::IsSecondPlay(int value) { store().setInt("is_second_play", value); }

int PlayerPrefsUtil::IsMoveFollowATouch() { return store().getInt("IsMoveFollowATouch", 0); }
void PlayerPrefsUtil::IsMoveFollowATouch(int value) { store().setInt("IsMoveFollowATouch", value); }

// Read and written through the float calls; both halves must keep the same type as well as the
// same key.
float PlayerPrefsUtil::maxMoveWhen1() { return store().getFloat("maxMoveWhen1", 0.8f); }
void PlayerPrefsUtil::maxMoveWhen1(float value) { store().setFloat("maxMoveWhen1", value); }

std::string PlayerPrefsUtil::Yesterday() { return store().getString("bt_yesterday", ""); }
void PlayerPrefsUtil::Yesterday(const std::string& value) { store().setString("bt_yesterday", value); }

// The fallback is the raw text "0,3,3". Splitting it into numbers is left to the caller, and the
// setter stores any text, so a reader has to cope with a different number of parts.
std::string PlayerPrefsUtil::configFirstMode() { return store().getString("cf_gameplay_mode", "0,3,3"); }
void PlayerPrefsUtil::configFirstMode(const std::string& value) { store().setString("cf_gameplay_mode", value); }

int PlayerPrefsUtil::showAdAfterLevel() { return store().getInt("bt_show_after_level", 0); }
void PlayerPrefsUtil::showAdAfterLevel(int value) { store().setInt("bt_show_after_level", value); }

}  // namespace davazi::sdk
