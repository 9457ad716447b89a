/*
 * Draws enemies whose levels add up to roughly the player's own total, and keeps the result so
 * that the same enemies can return. EnemyRoster is the entry: it tries the stored text, and
 * otherwise reads the pattern counter, calls Generate, advances the counter and stores the roster.
 * Generate touches no stored state.
 */
#include "game/core/battle/EnemyGenerator.h"

#include <algorithm>

#include "foundation/PlayerPrefsUtil.h"
#include "foundation/SaturatingInt.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace Tovu {

using davazi::sdk::PlayerPrefsUtil;
using platform::Random;

const std::vector<int>& EnemyGenerator::RangedTiles(int pattern) {
    static const std::vector<int> spread{5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    // With five entries here, a pattern other than 1 places at most five ranged pieces, even with
    // budget left.
    static const std::vector<int> back{12, 11, 13, 10, 14};
    return pattern == 1 ? spread : back;
}

const std::vector<int>& EnemyGenerator::MeleeTiles(int pattern) {
    static const std::vector<int> spread{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    static const std::vector<int> front{2, 1, 3, 6, 7, 8, 0, 4, 5, 9};
    return pattern == 1 ? spread : front;
}

int EnemyGenerator::DrawLevel(int lower, int upper) {
    int level = upper > lower ? Random::Range(lower, upper) : (upper < lower ? Random::Range(upper + 1, lower + 1) : lower);
    return std::max(level, 1);
}

ChessManager EnemyGenerator::Generate(const ChessManager& player, int pattern) {
    ChessManager roster;
    int sum = 0;
    int meleeAtTop = 0;
    int rangedAtTop = 0;
    // Counts how many pieces stand at the player's highest level, so the enemy can field as many
    // at its own cap while budget and tiles last.
    for (const auto& p : player.chessPieces) {
        sum += p.level;
        if (p.type == ChessType::MELEE && p.level == player.highestMeleeLevel) ++meleeAtTop;
        if (p.type == ChessType::RANGER && p.level == player.highestRangerLevel) ++rangedAtTop;
    }
    int budget = sum + Random::Range(2, 5);
    const int r = Random::Range(0, 100);
    if (pattern != 0 && pattern != 1) budget += Random::Range(1, 4);

    // The ranged share is 0.4 for 33 of 100 draws, 0.5 for 30 and 0.6 for 37.
    const float share = r < 33 ? 0.4f : (r < 63 ? 0.5f : 0.6f);
    int rangedBudget = static_cast<int>(static_cast<float>(budget) * share);
    int meleeBudget = budget - rangedBudget;
    if (meleeBudget == 0) meleeBudget = 2;
    // A budget of 2 at share 0.4 truncates to 0 ranged; raising it to 2 still fields both kinds.
    if (rangedBudget == 0) rangedBudget = 2;

    const int capR = std::max(player.highestRangerLevel, 2);
    const int capM = std::max(player.highestMeleeLevel, 2);

    // The tile list is taken by value because used tiles are erased from it, and the shared tables
    // must stay whole. The last piece may overshoot the budget.
    auto place = [&](ChessType type, int budgetLeft, int atTop, int cap, std::vector<int> tiles) {
        while (budgetLeft > 0 && !tiles.empty()) {
            const int pick = pattern == 1 ? Random::Range(0, static_cast<int>(tiles.size())) : 0;
            int level;
            if (atTop >= 1) {
                level = cap;
                --atTop;
            } else {
                const int k = Random::Range(0, 3);
                // Stays below the cap: cap 6 draws from 3 up to 5, and cap 2 always gives 1.
                level = DrawLevel(cap / 2, cap - k);
            }
            roster.chessPieces.emplace_back(type, level, tiles[pick]);
            tiles.erase(tiles.begin() + pick);
            budgetLeft -= level;
        }
    };
    place(ChessType::RANGER, rangedBudget, rangedAtTop, capR, RangedTiles(pattern));
    place(ChessType::MELEE, meleeBudget, meleeAtTop, capM, MeleeTiles(pattern));
    return roster;
}

ChessManager EnemyGenerator::EnemyRoster(const ChessManager& player, const ChessContainerSO* catalogue, int tileCount) {
    const std::string stored = enemyDataPref();
    if (!stored.empty()) {
        // A replay returns before the pattern counter moves.
        if (auto replay = ChessManager::fromJson(stored, kEnemyKey, catalogue, tileCount, true)) return *replay;
        platform::Debug::LogError("EnemyGenerator: \"chess_enemy_pref\" is damaged; a new enemy roster is drawn");
    }
    const int pattern = PlayerPrefsUtil::countTypeLevelEnemy();
    ChessManager roster = Generate(player, pattern);
    PlayerPrefsUtil::countTypeLevelEnemy(davazi::sdk::saturatingIncrement(pattern));
    if (PlayerPrefsUtil::countTypeLevelEnemy() >= 3) PlayerPrefsUtil::countTypeLevelEnemy(0);
    enemyDataPref(roster.toJson());
    return roster;
}

std::string EnemyGenerator::enemyDataPref() { return platform::PlayerPrefs::GetString(kEnemyKey, ""); }
void EnemyGenerator::enemyDataPref(const std::string& value) { platform::PlayerPrefs::SetString(kEnemyKey, value); }

}  // namespace Tovu
