/*
 * Drives DataManager through PlayerPrefs: the tests plant a stored string or change the manager in
 * memory, call LoadData or a save method, then compare roster, user data, gold and log lines with
 * the expected values. The roster lives under chess_info and the bought counts under
 * tovu_user_data, while gold goes through GameRes under game_res_gold. The fixture wires the
 * manager to the shipped catalogue and tile count, against which loaded entries are checked. Tests
 * that prove a round trip wipe the manager's fields before loading again, so the values can come
 * from nowhere but the store. The last test skips the manager and checks ChessManager's JSON
 * alone.
 */
#include "game/core/save/DataManager.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/data/GameData.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "support/Fixture.h"
#include "support/ShippedData.h"

namespace {

using davazi::sdk::GameRes;
using davazi::sdk::RES_type;
using platform::PlayerPrefs;
using Tovu::ChessManager;
using Tovu::ChessStats;
using Tovu::ChessType;
using Tovu::DataManager;

const Tovu::GameData& shipped() { return testsupport::shippedData(); }

class SaveDataTest : public EngineTest {
protected:
    // The catalogue and tile count are set before the engine steps and before a test calls
    // LoadData, because loading checks entries against both: level 999 fails on the catalogue,
    // tile 15 on the count.
    void SetUp() override {
        EngineTest::SetUp();
        dm = platform::GameObject::Create("DataManager")->AddComponent<DataManager>();
        dm->chessContainer = shipped().catalogues.chessContainer;
        dm->gridTileCount = shipped().arena.tileCount();
        host::Engine::step();
    }
    DataManager* dm = nullptr;
};

// The roster expected both from a fresh install and from a damaged record. The two highest levels
// are left at their default of 1.
const ChessManager kStartingRoster = [] {
    ChessManager m;
    m.chessPieces.emplace_back(ChessType::MELEE, 1, 2);
    return m;
}();

TEST_F(SaveDataTest, AFreshInstallStartsWithOneMeleePieceOnTileTwoUntilAGridIsStored) {
    // The second pass raises the flag again and must get the same roster. That works because
    // LoadData clears first_stuff but writes no chess_info, so quitting before the first grid save
    // loses nothing.
    for (int launch = 0; launch < 2; ++launch) {
        PlayerPrefs::SetInt("first_stuff", 1);
        dm->LoadData();
        EXPECT_EQ(dm->chessManager, kStartingRoster);
        EXPECT_EQ(dm->userData, Tovu::UserData{});
        EXPECT_EQ(PlayerPrefs::GetInt("first_stuff", 1), 0);
        EXPECT_FALSE(PlayerPrefs::HasKey("chess_info"));  // a relaunch starts the same way
    }
    // The level 0 entry is left out of the stored list, so three pieces go in and two come out.
    // Saving the grid does not raise the highest levels: melee stays at 1 although a level 2 piece
    // is stored.
    dm->SaveGridPieces({{ChessType::MELEE, 2, 4}, {ChessType::RANGER, 0, 5}, {ChessType::RANGER, 1, 7}});
    EXPECT_EQ(davazi::sdk::PlayerPrefsUtil::chessInfo(),
              R"({"chessPieces":[{"type":0,"level":2,"index":4},{"type":1,"level":1,"index":7}],)"
              R"("reinforcement":[],"highestMeleeLevel":1,"highestRangerLevel":1})");
    // With a stored grid the flag no longer matters: the two saved pieces load, and first_stuff
    // stays 1 because the fresh start did not run.
    PlayerPrefs::SetInt("first_stuff", 1);
    dm->LoadData();
    EXPECT_EQ(dm->chessManager.chessPieces.size(), 2u);
    EXPECT_EQ(PlayerPrefs::GetInt("first_stuff", 1), 1);
}

TEST_F(SaveDataTest, ThePriceGrowsWithTheBoughtCountOfItsKindAndIsStoredAtOnce) {
    // Pairs of bought count and price. The figures fit 100 plus 302.5 per piece bought, with the
    // fraction dropped: 3 pieces give 1007.5, so 1007, and 10 give exactly 3125.
    const std::vector<std::pair<int, int>> table = {{0, 100}, {1, 402}, {2, 705}, {3, 1007}, {10, 3125}};
    for (auto [count, price] : table) {
        dm->userData.meleeBought = count;
        EXPECT_EQ(dm->GetPriceChess(ChessType::MELEE), price) << count;
    }
    dm->userData = {};
    // Three upgrades take the melee count from 0 to 3, which is the 1007 row above. The ranger
    // count is separate and its price stays at 100.
    for (int i = 0; i < 3; ++i) dm->UpgradePriceChess(ChessType::MELEE, 1);
    EXPECT_EQ(dm->GetPriceChess(ChessType::MELEE), 1007);
    EXPECT_EQ(dm->GetPriceChess(ChessType::RANGER), 100);
    EXPECT_EQ(PlayerPrefs::GetString("tovu_user_data"), R"({"level":1,"meleeBought":3,"rangerBought":0})");
    // No save call came before this, so finding 3 again after the wipe shows that the upgrade
    // itself stored the count.
    dm->userData = {};
    dm->LoadData();
    EXPECT_EQ(dm->userData.meleeBought, 3);
    // A count no play reaches does not overflow the price.
    dm->userData.rangerBought = 2147483647;
    // The formula would go far past the int range here, so the price stops at the largest int
    // instead of wrapping to a negative number, which any balance could pay.
    EXPECT_EQ(dm->GetPriceChess(ChessType::RANGER), 2147483647);
}

TEST_F(SaveDataTest, AddCoinAnnouncesTheChangeThenPaysAtOnce) {
    GameRes::AddRes(RES_type::GOLD, 1000, "test", false, 0, nullptr);
    std::vector<std::tuple<int, int, float>> seen;
    DataManager::OnAddCoin.subscribe([&](int from, int to, float delay) {
        seen.emplace_back(from, to, delay);
        EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), from);  // raised before the change
    });
    dm->AddCoin(-402, 0, "buy_ally");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_tuple(1000, 598, 0.0f));
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), 598);
    // The delay is handed on to the subscribers and does not hold back the payment: the balance is
    // 798 straight after the call, with no engine time run.
    dm->AddCoin(200, 1.6f, "reward");
    EXPECT_EQ(seen.back(), std::make_tuple(598, 798, 1.6f));
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), 798);
}

// A spend the balance cannot cover keeps the gold, so no display may count
// towards it; a balance stored below 0 (a damaged store) counts as 0.
TEST_F(SaveDataTest, ARefusedSpendIsAnnouncedToNoOneAndANegativeBalanceCountsAsZero) {
    std::vector<std::tuple<int, int, float>> seen;
    DataManager::OnAddCoin.subscribe([&](int from, int to, float delay) { seen.emplace_back(from, to, delay); });
    struct Case {
        int stored;  // GameRes::kAbsentBalance: absent
        int spend;
    };
    // One balance that is too small, one that is absent and one below zero. The spends of 1 and 5
    // show that the last two cannot pay even a tiny price.
    for (const Case c : {Case{100, -402}, Case{GameRes::kAbsentBalance, -1}, Case{-1000, -5}}) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.spend);
        PlayerPrefs::DeleteKey("game_res_gold");
        // The absent case leaves the key deleted. Reading it back with kAbsentBalance as the
        // default then returns that same value, so one comparison proves both an untouched number
        // and a key that was not created.
        if (c.stored != GameRes::kAbsentBalance) PlayerPrefs::SetInt("game_res_gold", c.stored);
        host::LogCapture::clear();
        dm->AddCoin(c.spend, 0, "buy_ally");
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(PlayerPrefs::GetInt("game_res_gold", GameRes::kAbsentBalance), c.stored);
        EXPECT_TRUE(host::LogCapture::contains("is refused"));
    }
    // The store still holds -1000 from the last case. The gain counts from 0, so it is announced
    // as 0 to 500 and stored as 500, not as -500.
    dm->AddCoin(500, 1.6f, "reward");
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, float>>{{0, 500, 1.6f}}));
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), 500);
}

TEST_F(SaveDataTest, ReinforcementsChangeInMemoryAndTravelWithTheNextSave) {
    dm->LoadData();
    // Two equal pieces are added and one is removed, leaving one: a removal takes a single match,
    // not all equal entries.
    dm->AddReinforcement({ChessType::RANGER, 3, 0});
    dm->AddReinforcement({ChessType::RANGER, 3, 0});
    dm->RemoveReinforcement({ChessType::RANGER, 3, 0});
    dm->RemoveReinforcement({ChessType::MELEE, 9, 0});  // absent: nothing
    EXPECT_FALSE(PlayerPrefs::HasKey("chess_info"));
    dm->SaveChessData();
    dm->chessManager = {};
    dm->LoadData();
    ASSERT_EQ(dm->chessManager.reinforcement.size(), 1u);
    EXPECT_EQ(dm->chessManager.reinforcement[0], ChessStats(ChessType::RANGER, 3, 0));
}

TEST_F(SaveDataTest, DamagedRecordsFallBackToTheDefaultsWithALogLine) {
    struct Case {
        const char* name;
        const char* chessInfo;
        const char* userData;
    };
    // The cases keep bare pointers, so this string has to outlive them.
    static const std::string deep(500, '[');
    // Both records are damaged in each row. A single wrong member, such as a text for the highest
    // level beside a valid empty list, discards the whole record, unlike a bad list entry, which
    // is dropped alone. The last level, 99999999999, does not fit an int.
    const Case cases[] = {
        {"not json", "{\"chessPieces\":[", "{\"level\":"},
        {"not an object", "[1,2,3]", "7"},
        {"lists of another kind", R"({"chessPieces":5})", R"({"meleeBought":"many"})"},
        {"bad highest level", R"({"chessPieces":[],"highestMeleeLevel":"x"})", R"({"rangerBought":-3})"},
        {"deeply nested", deep.c_str(), "{\"level\":99999999999}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::SetString("chess_info", c.chessInfo);
        PlayerPrefs::SetString("tovu_user_data", c.userData);
        host::LogCapture::clear();
        dm->LoadData();
        EXPECT_EQ(dm->chessManager, kStartingRoster);
        EXPECT_EQ(dm->userData, Tovu::UserData{});
        EXPECT_TRUE(host::LogCapture::contains("\"chess_info\" is damaged"));
        EXPECT_TRUE(host::LogCapture::contains("\"tovu_user_data\" is damaged"));
    }
}

TEST_F(SaveDataTest, BadRosterEntriesAreDroppedAndTheRestKept) {
    // The shipped grid has 15 tiles; the catalogue holds the levels the game reaches.
    PlayerPrefs::SetString("chess_info",
                           R"({"chessPieces":[)"
                           R"({"type":0,"level":1,"index":2},)"     // kept
                           R"({"type":7,"level":1,"index":3},)"     // unknown kind
                           R"({"type":1,"level":0,"index":4},)"     // level below 1
                           R"({"type":1,"level":999,"index":5},)"   // not in the catalogue
                           R"({"type":1,"level":2,"index":15},)"    // outside the grid
                           R"({"type":1,"level":2,"index":-1},)"    // outside the grid
                           R"({"type":1,"level":2,"index":2},)"     // tile taken
                           R"({"type":1,"level":"2","index":6},)"   // not a number
                           R"("piece",)"                            // not an entry
                           R"({"type":1,"level":2,"index":14}],)"   // kept
                           R"("reinforcement":[{"type":0,"level":3,"index":0},{"type":5,"level":1,"index":0}],)"
                           R"("highestMeleeLevel":4,"highestRangerLevel":0})");
    host::LogCapture::clear();
    dm->LoadData();
    // Of the two good pieces, the one on tile 2 comes first in the list, so it keeps the tile and
    // the later ranger with index 2 is dropped.
    const std::vector<ChessStats> kept = {{ChessType::MELEE, 1, 2}, {ChessType::RANGER, 2, 14}};
    EXPECT_EQ(dm->chessManager.chessPieces, kept);
    ASSERT_EQ(dm->chessManager.reinforcement.size(), 1u);
    EXPECT_EQ(dm->chessManager.reinforcement[0], ChessStats(ChessType::MELEE, 3, 0));
    EXPECT_EQ(dm->chessManager.highestMeleeLevel, 4);
    // A stored highest level below 1 is raised to 1. It is not worked out from the roster, which
    // holds a level 2 ranger.
    EXPECT_EQ(dm->chessManager.highestRangerLevel, 1);
    // Eight pieces and one reinforcement, the one of type 5, make the nine lines.
    EXPECT_EQ(host::LogCapture::count("dropped entry"), 9u);
    EXPECT_EQ(PlayerPrefs::GetInt("first_stuff", 1), 1);  // not a fresh roster
}

// A stored list far longer than any battle uses (10,000 entries, 310 KB) is
// cut to a grid's worth on load, with one log line, and written back short.
TEST_F(SaveDataTest, AHugeStoredListKeepsAGridsWorth) {
    const int tiles = shipped().arena.tileCount();
    std::string reinforcement;
    std::vector<ChessStats> firstOnes;
    for (int i = 0; i < 10000; ++i) {
        // Kinds alternate and levels run 1, 2, 3, so a cut that kept the wrong end or changed the
        // order would not match firstOnes.
        const ChessStats s(i % 2 == 0 ? ChessType::MELEE : ChessType::RANGER, 1 + i % 3, 0);
        if (i < tiles) firstOnes.push_back(s);
        reinforcement += fmt::format("{}{{\"type\":{},\"level\":{},\"index\":0}}", i ? "," : "", int(s.type), s.level);
    }
    std::string pieces;
    for (int i = 0; i < 10000; ++i) pieces += fmt::format("{}{{\"type\":0,\"level\":1,\"index\":{}}}", i ? "," : "", i);
    PlayerPrefs::SetString("chess_info", "{\"chessPieces\":[" + pieces + "],\"reinforcement\":[" + reinforcement + "]}");
    ASSERT_GT(PlayerPrefs::GetString("chess_info").size(), 300000u);

    host::LogCapture::clear();
    dm->LoadData();
    EXPECT_EQ(dm->chessManager.reinforcement, firstOnes);
    ASSERT_EQ(int(dm->chessManager.chessPieces.size()), tiles);
    for (int i = 0; i < tiles; ++i) EXPECT_EQ(dm->chessManager.chessPieces[std::size_t(i)], ChessStats(ChessType::MELEE, 1, i));
    EXPECT_EQ(host::LogCapture::count("a battle uses at most 15"), 2u);  // one line per list
    // Pieces from index 15 on lie outside the grid, yet no line reports them one by one: the list
    // is cut first, which keeps a huge record from flooding the log.
    EXPECT_EQ(host::LogCapture::count("dropped entry"), 0u);
    dm->SaveChessData();
    // Two lists of 15 entries at about 30 characters come to roughly 1,000, well under the limit.
    EXPECT_LT(PlayerPrefs::GetString("chess_info").size(), 2000u);
}

TEST(ChessManagerJson, WritesCompactFieldsInOrderAndReadsMissingMembersAsDefaults) {
    ChessManager m;
    m.chessPieces.emplace_back(ChessType::MELEE, 1, 2);
    EXPECT_EQ(m.toJson(), R"({"chessPieces":[{"type":0,"level":1,"index":2}],"reinforcement":[],)"
                          R"("highestMeleeLevel":1,"highestRangerLevel":1})");
    auto back = ChessManager::fromJson(m.toJson(), "test");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, m);
    // An entry with nothing but an index reads as a level 1 melee piece, and the absent lists and
    // highest levels do not make the record fail.
    auto sparse = ChessManager::fromJson(R"({"chessPieces":[{"index":3}]})", "test");
    ASSERT_TRUE(sparse);
    ASSERT_EQ(sparse->chessPieces.size(), 1u);
    EXPECT_EQ(sparse->chessPieces[0], ChessStats(ChessType::MELEE, 1, 3));
}

}  // namespace
