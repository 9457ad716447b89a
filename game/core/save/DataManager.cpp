/*
 * Keeps the player's piece roster and purchase counts in memory and moves them to and from the
 * key-value store as text. LoadData fills both records, falling back to defaults. After that the
 * methods differ in what they store: UpgradePriceChess and SaveGridPieces write at once, while
 * reinforcement changes stay in memory until the roster is next saved. Gold is not held here;
 * AddCoin reads and changes it through GameRes.
 */
#include "game/core/save/DataManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "foundation/SaturatingInt.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"

namespace Tovu {

using davazi::sdk::GameRes;
using davazi::sdk::PlayerPrefsUtil;
using davazi::sdk::RES_type;
using platform::PlayerPrefs;

DataManager::AddCoinEvent DataManager::OnAddCoin;

TANDREL_PROCESS_RESET(resetDataManagerStatics) { DataManager::OnAddCoin.clear(); }

void DataManager::LoadData() {
    const std::string userText = userDataPref();
    // Reset first, so empty or damaged text leaves level 1 and both counts at 0 instead of values
    // from an earlier load.
    userData = Tovu::UserData{};
    if (!userText.empty()) {
        if (auto read = Tovu::UserData::fromJson(userText)) {
            userData = *read;
        } else {
            platform::Debug::LogError("DataManager: \"tovu_user_data\" is damaged; a new record is used");
        }
    }

    const std::string chessText = PlayerPrefsUtil::chessInfo();
    std::optional<ChessManager> roster;
    if (!chessText.empty()) {
        // The catalogue and the tile count take part in the check only if they were set before
        // loading; an empty catalogue is passed as null.
        roster = ChessManager::fromJson(chessText, "chess_info", chessContainer.container.empty() ? nullptr : &chessContainer,
                                        gridTileCount);
        if (!roster) platform::Debug::LogError("DataManager: \"chess_info\" is damaged; the starting roster is used");
    }
    if (roster) {
        chessManager = std::move(*roster);
    } else {
        // The starting roster: stored at the end of the first battle (or at the grid's first change).
        chessManager = ChessManager{};
        chessManager.chessPieces.emplace_back(ChessType::MELEE, 1, 2);
        // BattlePanel::InitBattle reads this 0, hides the buy buttons for that battle and sets it
        // back to 1.
        PlayerPrefs::SetInt("first_stuff", 0);
    }
}

void DataManager::Initialize() { LoadData(); }

int DataManager::GetPriceChess(ChessType type) const {
    const std::int32_t bought = type == ChessType::MELEE ? userData.meleeBought : userData.rangerBought;
    // Each piece bought adds 302.5 to the price and the fraction is dropped: 0 bought costs 100, 1
    // costs 402, 2 costs 705.
    const float price = static_cast<float>(bought) * 2.5f * 121.0f;
    // A count beyond any real play would not fit: the price stops at the largest integer.
    if (!(price < 2147483000.0f)) return std::numeric_limits<int>::max();
    return static_cast<int>(price) + 100;
}

void DataManager::UpgradePriceChess(ChessType type, int amount) {
    auto add = [amount](std::int32_t& count) {
        // The sum is taken in 64 bits and clamped, so 3 bought with amount -5 gives 0;
        // UserData::fromJson would reject a negative count.
        count = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t(count) + amount, 0,
                                                                   std::numeric_limits<std::int32_t>::max()));
    };
    if (type == ChessType::RANGER)
        add(userData.rangerBought);
    else if (type == ChessType::MELEE)
        add(userData.meleeBought);
    SaveData();
}

void DataManager::SaveData() { userDataPref(userData.toJson()); }

void DataManager::AddReinforcement(const ChessStats& stats) { chessManager.reinforcement.push_back(stats); }

void DataManager::RemoveReinforcement(const ChessStats& stats) {
    auto& list = chessManager.reinforcement;
    // Equality covers type, level and index, so the index must match too. Of several equal entries
    // only the first goes.
    auto it = std::find(list.begin(), list.end(), stats);
    if (it != list.end()) list.erase(it);
}

void DataManager::SaveChessData() { PlayerPrefsUtil::chessInfo(chessManager.toJson()); }

void DataManager::SaveGridPieces(const std::vector<ChessStats>& onGrid) {
    std::vector<ChessStats> pieces;
    pieces.reserve(onGrid.size());
    for (const auto& s : onGrid)
        if (s.level > 0) pieces.push_back(s);
    chessManager.chessPieces = std::move(pieces);
    SaveChessData();
}

void DataManager::AddCoin(int value, float delayTime, const std::string& where) {
    const int current = GameRes::getRes(RES_type::GOLD, 0);
    // Summed in 64 bits, so a large balance plus a large gain cannot overflow. A spend of the
    // whole balance gives 0 and passes.
    const std::int64_t after = std::int64_t(current) + value;
    if (after < 0) {
        // The store keeps the balance: the displays have nothing to show.
        platform::Debug::LogWarning(fmt::format("DataManager: a spend of {} gold ({}) is refused: the balance is {}",
                                                -std::int64_t(value), where, current));
        return;
    }
    // Listeners run before the store changes and would still read the old balance there, so both
    // amounts are passed to them.
    if (!OnAddCoin.empty()) OnAddCoin.raise(current, davazi::sdk::saturatingNarrow(after), delayTime);
    GameRes::AddRes(RES_type::GOLD, value, where, true, 0, nullptr);
}

int DataManager::KeyGift() { return PlayerPrefs::GetInt("KeyGift", 0); }
void DataManager::KeyGift(int value) { PlayerPrefs::SetInt("KeyGift", value); }
int DataManager::checkKeyAte() { return PlayerPrefs::GetInt("checkKeyAte", 0); }
void DataManager::checkKeyAte(int value) { PlayerPrefs::SetInt("checkKeyAte", value); }
std::string DataManager::userDataPref() { return PlayerPrefs::GetString("tovu_user_data", ""); }
void DataManager::userDataPref(const std::string& value) { PlayerPrefs::SetString("tovu_user_data", value); }

}  // namespace Tovu
