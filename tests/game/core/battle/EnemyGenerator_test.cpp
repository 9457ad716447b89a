/*
 * Draws enemy rosters from a player's pieces and checks them against the drawing rules, then
 * checks how a drawn roster is stored and replayed. The draw tests seed the random source before
 * calling DrawLevel or Generate and assert limits that must hold whatever the seed, so a failing
 * seed can be run again alone. The storage tests go through EnemyRoster, which replays the text
 * under "chess_enemy_pref" when it can be read and otherwise draws a roster, stores it and moves
 * the pattern counter on. The counter and the text live in the preferences, so the order of calls
 * within those tests matters.
 */
#include "game/core/battle/EnemyGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "foundation/PlayerPrefsUtil.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Device.h"
#include "platform/PlayerPrefs.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::PlayerPrefsUtil;
using platform::PlayerPrefs;
using Tovu::ChessManager;
using Tovu::ChessStats;
using Tovu::ChessType;
using Tovu::EnemyGenerator;

class EnemyGeneratorTest : public EngineTest {};

// One level 1 melee piece on tile 2, with the highest levels left at their defaults. The expected
// budgets below start from this piece's level sum of 1, so another piece here would shift them.
ChessManager freshPlayer() {
    ChessManager m;
    m.chessPieces.emplace_back(ChessType::MELEE, 1, 2);
    return m;
}

// Keeps the roster's order, because the callers compare the result with the order in which a
// pattern fills its tiles.
std::vector<int> tilesOf(const ChessManager& m, ChessType type) {
    std::vector<int> out;
    for (const auto& s : m.chessPieces)
        if (s.type == type) out.push_back(s.index);
    return out;
}

TEST_F(EnemyGeneratorTest, AnEmptyOrReversedLevelRangeStillGivesALevelOfAtLeastOne) {
    for (int seed = 1; seed <= 50; ++seed) {
        platform::Random::InitState(std::uint32_t(seed));
        // Read like the reversed range below, 1, 0 holds just the level 1. The range 0, 0 has no
        // level above zero, so the 1 expected there comes from the floor.
        EXPECT_EQ(EnemyGenerator::DrawLevel(1, 0), 1);
        EXPECT_EQ(EnemyGenerator::DrawLevel(1, 1), 1);
        EXPECT_EQ(EnemyGenerator::DrawLevel(0, 0), 1);
        const int reversed = EnemyGenerator::DrawLevel(4, 2);  // over 2 < x <= 4
        EXPECT_TRUE(reversed == 3 || reversed == 4) << reversed;
        // The upper bound is exclusive when the range runs forward: 2, 3 and 4 may come, 5 may
        // not.
        const int forward = EnemyGenerator::DrawLevel(2, 5);
        EXPECT_TRUE(forward >= 2 && forward < 5) << forward;
    }
}

// A fresh player at every pattern, over many draws: the first melee piece has
// the cap level 2, every later one level 1; tiles come in the pattern's order;
// each kind spends its share of the budget (sum 1 plus 2 to 4, plus 1 to 3 for pattern 2).
TEST_F(EnemyGeneratorTest, AFreshPlayerMeetsTheCapOnceThenLevelOnePiecesInTileOrder) {
    for (int pattern : {0, 1, 2}) {
        for (int seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "pattern " << pattern << " seed " << seed);
            platform::Random::InitState(std::uint32_t(seed));
            const ChessManager r = EnemyGenerator::Generate(freshPlayer(), pattern);
            int meleeSum = 0, rangedSum = 0;
            bool firstMelee = true;
            for (const auto& s : r.chessPieces) {
                if (s.type == ChessType::MELEE) {
                    // The flag falls after the first melee piece, so a second level 2 piece in the
                    // same roster fails here.
                    EXPECT_EQ(s.level, firstMelee ? 2 : 1);
                    firstMelee = false;
                    meleeSum += s.level;
                } else {
                    EXPECT_EQ(s.level, 1);  // capR 2: Range(1, 2 - k) with k 0..2 gives 1
                    rangedSum += s.level;
                }
            }
            // The piece sum 1 plus 2 to 4 gives 3 to 5, and pattern 2 widens that to 4 to 8. With
            // one level of overshoot for each of the two sides, a pattern 2 roster may therefore
            // total 4 to 10.
            const int budgetMin = 3 + (pattern == 2 ? 1 : 0), budgetMax = 5 + (pattern == 2 ? 3 : 0);
            EXPECT_GE(meleeSum + rangedSum, budgetMin);
            EXPECT_LE(meleeSum + rangedSum, budgetMax + 2);  // the last piece of a side may overshoot
            const auto ranged = tilesOf(r, ChessType::RANGER);
            const auto melee = tilesOf(r, ChessType::MELEE);
            const auto& rOrder = EnemyGenerator::RangedTiles(pattern);
            const auto& mOrder = EnemyGenerator::MeleeTiles(pattern);
            // Pattern 1 scatters its pieces, so there is no fixed order to compare and only the
            // permitted rows are checked. The two ranges overlap on tiles 5 to 9.
            if (pattern == 1) {
                for (int t : ranged) EXPECT_TRUE(t >= 5 && t <= 14) << t;
                for (int t : melee) EXPECT_TRUE(t >= 0 && t <= 9) << t;
                // A set drops repeats, so equal sizes mean that no tile is used twice by one kind.
                // Sharing between the kinds is allowed and not tested here.
                EXPECT_EQ(std::set<int>(ranged.begin(), ranged.end()).size(), ranged.size());
                EXPECT_EQ(std::set<int>(melee.begin(), melee.end()).size(), melee.size());
            } else {
                // Compares as many tiles as were drawn with the start of the pattern's list. This
                // form of std::equal does not know where the second list ends, so that list must
                // be at least as long as the draw.
                EXPECT_TRUE(std::equal(ranged.begin(), ranged.end(), rOrder.begin()));
                EXPECT_TRUE(std::equal(melee.begin(), melee.end(), mOrder.begin()));
            }
        }
    }
    EXPECT_EQ(EnemyGenerator::RangedTiles(0), (std::vector<int>{12, 11, 13, 10, 14}));
    // A pattern number outside the known ones gets the lists of pattern 0.
    EXPECT_EQ(EnemyGenerator::RangedTiles(7), EnemyGenerator::RangedTiles(0));
    EXPECT_EQ(EnemyGenerator::MeleeTiles(2), (std::vector<int>{2, 1, 3, 6, 7, 8, 0, 4, 5, 9}));
}

TEST_F(EnemyGeneratorTest, PiecesAtTheTopLevelAreMatchedAtTheCap) {
    ChessManager player;
    player.highestMeleeLevel = 5;
    player.highestRangerLevel = 4;
    // Two melee pieces and one ranger stand at their kind's highest level; the level 3 ranger is
    // one below it and so is not matched at the cap.
    player.chessPieces = {{ChessType::MELEE, 5, 0}, {ChessType::MELEE, 5, 1}, {ChessType::RANGER, 4, 2},
                          {ChessType::RANGER, 3, 3}};
    for (int seed = 1; seed <= 20; ++seed) {
        platform::Random::InitState(std::uint32_t(seed));
        const ChessManager r = EnemyGenerator::Generate(player, 0);
        std::vector<int> melee, ranged;
        for (const auto& s : r.chessPieces) (s.type == ChessType::MELEE ? melee : ranged).push_back(s.level);
        ASSERT_GE(melee.size(), 2u);
        EXPECT_EQ(melee[0], 5);
        EXPECT_EQ(melee[1], 5);
        ASSERT_GE(ranged.size(), 1u);
        EXPECT_EQ(ranged[0], 4);
        // Past the matched pieces the levels are random, so just their bounds are checked. The
        // loops start at 2 and 1 to skip the matched ones.
        for (std::size_t i = 2; i < melee.size(); ++i) EXPECT_TRUE(melee[i] >= 2 && melee[i] <= 5) << melee[i];
        for (std::size_t i = 1; i < ranged.size(); ++i) EXPECT_TRUE(ranged[i] >= 1 && ranged[i] <= 4) << ranged[i];
    }
}

TEST_F(EnemyGeneratorTest, AStoredRosterIsReplayedAndANewOneAdvancesThePattern) {
    const ChessManager player = freshPlayer();
    platform::Random::InitState(7);
    const ChessManager first = EnemyGenerator::EnemyRoster(player, nullptr, 15);
    EXPECT_EQ(PlayerPrefsUtil::countTypeLevelEnemy(), 1);
    EXPECT_EQ(PlayerPrefs::GetString("chess_enemy_pref"), first.toJson());

    // A loss keeps the key: the same enemies, the pattern unchanged.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A different seed for each attempt would give a redraw away: the roster can stay equal to
        // the first one because it is read back.
        platform::Random::InitState(std::uint32_t(100 + attempt));
        EXPECT_EQ(EnemyGenerator::EnemyRoster(player, nullptr, 15), first);
        EXPECT_EQ(PlayerPrefsUtil::countTypeLevelEnemy(), 1);
    }
    // A win empties it: patterns cycle 1, 2, 0.
    for (int expected : {2, 0, 1}) {
        EnemyGenerator::enemyDataPref("");
        EnemyGenerator::EnemyRoster(player, nullptr, 15);
        EXPECT_EQ(PlayerPrefsUtil::countTypeLevelEnemy(), expected);
    }
    // A counter outside the cycle must not grow further; the next draw brings it back to 0.
    PlayerPrefsUtil::countTypeLevelEnemy(9);
    EnemyGenerator::enemyDataPref("");
    EnemyGenerator::EnemyRoster(player, nullptr, 15);  // drawn as "any other" pattern
    EXPECT_EQ(PlayerPrefsUtil::countTypeLevelEnemy(), 0);
}

TEST_F(EnemyGeneratorTest, ADamagedStoredRosterIsReplacedByANewOneAndBadEntriesAreDropped) {
    const ChessManager player = freshPlayer();
    // Text cut off in the middle of an entry, so that parsing fails as a whole rather than on one
    // piece.
    EnemyGenerator::enemyDataPref("{\"chessPieces\":[{\"type\":");
    // Cleared so that the message found below comes from this call.
    host::LogCapture::clear();
    const ChessManager drawn = EnemyGenerator::EnemyRoster(player, nullptr, 15);
    EXPECT_TRUE(host::LogCapture::contains("\"chess_enemy_pref\" is damaged"));
    EXPECT_FALSE(drawn.chessPieces.empty());
    EXPECT_EQ(PlayerPrefs::GetString("chess_enemy_pref"), drawn.toJson());

    // A melee and a ranged piece may share a tile (the spread pattern does
    // that); two of a kind on one tile, or a tile off the grid, may not.
    EnemyGenerator::enemyDataPref(
        R"({"chessPieces":[{"type":1,"level":1,"index":5},{"type":0,"level":1,"index":5},)"
        R"({"type":0,"level":2,"index":5},{"type":0,"level":1,"index":15}]})");
    const ChessManager replay = EnemyGenerator::EnemyRoster(player, nullptr, 15);
    // Type 1 is the ranger and type 0 the melee piece. Of the two melee pieces on tile 5 the first
    // is kept, although the second has the higher level, and index 15 is one past the last of 15
    // tiles. The survivors keep their stored order.
    const std::vector<ChessStats> kept = {{ChessType::RANGER, 1, 5}, {ChessType::MELEE, 1, 5}};
    EXPECT_EQ(replay.chessPieces, kept);
}

}  // namespace
