/*
 * Checks that the typed settings accessors and the store object behind them work on one shared
 * key-value store. Tables pair accessors with their literal keys and defaults, and loops run the
 * default and write checks over them. Values go in on one side and are read on the other, so an
 * accessor bound to a wrong key shows up. The tests need an empty store at the start, because they
 * assert defaults and absent keys.
 */
#include "foundation/PlayerPrefsUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/PlayerPrefsBase.h"
#include "platform/PlayerPrefs.h"
#include "support/Fixture.h"

using davazi::sdk::PlayerPrefsBase;
using davazi::sdk::PlayerPrefsUtil;
using platform::PlayerPrefs;

namespace {

class PlayerPrefsUtilTest : public EngineTest {};

// One table row. The accessors are wrapped in std::function so that settings of one value type can
// be looped over.
template <typename T>
struct Setting {
    const char* key;
    T defaultValue;
    std::function<T()> get;
    std::function<void(T)> set;
};

// Relies on each accessor being an overloaded pair under one name: without an argument it reads,
// with one it writes.
#define SETTING(T, name, key, def) \
    Setting<T> { key, def, [] { return PlayerPrefsUtil::name(); }, [](T v) { PlayerPrefsUtil::name(v); } }

// Music and vibration default to 1, the rest to 0. The keys are spelled out so that a renamed key
// fails here instead of silently losing saved values.
const Setting<int> kIntSettings[] = {
    SETTING(int, countTypeLevelEnemy, "tovu_ctlve", 0),
    SETTING(int, countTurningLevel, "count_turning_level", 0),
    SETTING(int, currentModeGame, "current_game_mode", 0),
    SETTING(int, countTheme, "count_theme", 0),
    SETTING(int, firstTime, "first_time", 0),
    SETTING(int, countShowTutorial, "count_show_tutorial", 0),
    SETTING(int, countLose, "count_lose", 0),
    SETTING(int, countPlayNormal, "countPlayNormal", 0),
    SETTING(int, MusicSetting, "key_config_music", 1),
    SETTING(int, VibrationSetting, "key_config_vibrate", 1),
    SETTING(int, countShowSupply, "count_show_supply", 0),
    SETTING(int, Count4Hard3, "Count4Hard3", 0),
    SETTING(int, Count4Hard4, "Count4Hard4", 0),
    SETTING(int, IsSecondPlay, "is_second_play", 0),
    SETTING(int, IsMoveFollowATouch, "IsMoveFollowATouch", 0),
    SETTING(int, showAdAfterLevel, "bt_show_after_level", 0),
};
const Setting<std::string> kStringSettings[] = {
    SETTING(std::string, chessInfo, "chess_info", ""),
    SETTING(std::string, mapdata, "tovu_mapdata", ""),
    SETTING(std::string, Yesterday, "bt_yesterday", ""),
    SETTING(std::string, configFirstMode, "cf_gameplay_mode", "0,3,3"),
};
const Setting<float> kFloatSettings[] = {
    SETTING(float, maxMoveWhen1, "maxMoveWhen1", 0.8f),
};
#undef SETTING

TEST_F(PlayerPrefsUtilTest, FreshInstallReadsTheDefaultsAndCreatesNoKey) {
    for (const auto& s : kIntSettings) EXPECT_EQ(s.get(), s.defaultValue) << s.key;
    for (const auto& s : kStringSettings) EXPECT_EQ(s.get(), s.defaultValue) << s.key;
    for (const auto& s : kFloatSettings) EXPECT_FLOAT_EQ(s.get(), s.defaultValue) << s.key;

    // Checked after the reads above, which proves that reading a default does not write it to the
    // store.
    for (const auto& s : kIntSettings) EXPECT_FALSE(PlayerPrefs::HasKey(s.key)) << s.key;
    for (const auto& s : kStringSettings) EXPECT_FALSE(PlayerPrefs::HasKey(s.key)) << s.key;
    for (const auto& s : kFloatSettings) EXPECT_FALSE(PlayerPrefs::HasKey(s.key)) << s.key;
}

TEST_F(PlayerPrefsUtilTest, EachSettingIsBoundToItsOwnKeyOfTheSharedStore) {
    // Written through the settings, read through the SDK's store object and back.
    int n = 100;
    for (const auto& s : kIntSettings) {
        // Each setting gets its own number, from 101 to 116, so a value landing under another
        // row's key cannot pass for the right one.
        s.set(++n);
        // The fallback -1 is never written, so a missing key is told apart from a stored value.
        EXPECT_EQ(PlayerPrefsBase::Instance().getInt(s.key, -1), n) << s.key;
        EXPECT_EQ(s.get(), n) << s.key;
    }
    for (const auto& s : kStringSettings) {
        s.set(std::string("v:") + s.key);
        EXPECT_EQ(PlayerPrefsBase::Instance().getString(s.key, "?"), std::string("v:") + s.key);
    }
    for (const auto& s : kFloatSettings) {
        s.set(1.25f);
        EXPECT_FLOAT_EQ(PlayerPrefsBase::Instance().getFloat(s.key, -1.0f), 1.25f);
    }
    // Written through the store, seen by the settings.
    PlayerPrefs::SetInt("count_lose", 7);
    EXPECT_EQ(PlayerPrefsUtil::countLose(), 7);
    PlayerPrefs::SetString("cf_gameplay_mode", "1,2,2");
    EXPECT_EQ(PlayerPrefsUtil::configFirstMode(), "1,2,2");
}

TEST_F(PlayerPrefsUtilTest, KeysAreCaseSensitive) {
    PlayerPrefs::SetInt("countplaynormal", 9);
    PlayerPrefs::SetFloat("maxmovewhen1", 3.0f);
    // The lower-case keys written above are separate entries, so both settings still read their
    // defaults.
    EXPECT_EQ(PlayerPrefsUtil::countPlayNormal(), 0);
    EXPECT_FLOAT_EQ(PlayerPrefsUtil::maxMoveWhen1(), 0.8f);
}

TEST_F(PlayerPrefsUtilTest, TheFirstSettingsAccessCreatesTheStoreObject) {
    // Exists() only looks, whereas Instance() would create the object, so this check has to
    // precede any settings access.
    EXPECT_FALSE(PlayerPrefsBase::Exists());
    PlayerPrefsUtil::MusicSetting();
    EXPECT_TRUE(PlayerPrefsBase::Exists());
    PlayerPrefsBase& first = PlayerPrefsBase::Instance();
    EXPECT_EQ(&first, &PlayerPrefsBase::Instance());
}

TEST_F(PlayerPrefsUtilTest, StoreObjectPassesThroughWithDefaultsForAbsentOrOtherKinds) {
    auto& store = PlayerPrefsBase::Instance();
    EXPECT_EQ(store.getInt("k", 5), 5);
    EXPECT_FALSE(store.HasKey("k"));
    store.setString("k", "text");
    EXPECT_TRUE(store.HasKey("k"));
    EXPECT_EQ(store.getInt("k", 5), 5);  // another kind reads as absent
    EXPECT_EQ(store.getString("k", ""), "text");
    // Writing another kind under the same key replaces the entry, so the earlier "text" is gone
    // and a string read falls back to its default.
    store.setFloat("k", 2.5f);
    EXPECT_EQ(store.getString("k", "none"), "none");
    EXPECT_FLOAT_EQ(store.getFloat("k", 0), 2.5f);
    // The key passes through with its casing intact.
    EXPECT_EQ(store.getKey("Mixed_Key"), "Mixed_Key");
}

}  // namespace
