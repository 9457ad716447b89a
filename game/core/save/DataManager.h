#pragma once
// The player's saved progress beyond the plain counters: the roster of merge
// pieces, the purchase counts behind a piece's price, the key counters, and the
// notice that the gold balance is about to change.
#include <string>
#include <vector>

#include "game/core/base/Singleton.h"
#include "game/core/data/ChessContainerSO.h"
#include "game/core/save/ChessManager.h"
#include "game/core/save/UserData.h"
#include "platform/Event.h"

namespace Tovu {

class DataManager : public Singleton<DataManager> {
public:
    // (old gold, new gold, delay in seconds): raised before a gold change is stored.
    using AddCoinEvent = platform::Event<int, int, float>;
    static AddCoinEvent OnAddCoin;

    Tovu::UserData userData;
    ChessContainerSO chessContainer;  // the merges' catalogue
    ChessManager chessManager;        // the player's roster; each battle works on this one
    // Tiles of the ally grid, for the check of a stored roster (0: unchecked).
    int gridTileCount = 0;

    Tovu::UserData& getUserData() { return userData; }
    // The purchase counts (the same record).
    Tovu::UserData& UserData() { return userData; }

    // Reads "tovu_user_data" and "chess_info" (defaults for empty or damaged text).
    void LoadData();
    void Initialize();
    // The gold price of the next piece of that kind.
    int GetPriceChess(ChessType type) const;
    // Adds to the bought count of that kind and stores the record.
    void UpgradePriceChess(ChessType type, int amount);
    void SaveData();
    void AddReinforcement(const ChessStats& stats);
    void RemoveReinforcement(const ChessStats& stats);
    // Stores the roster under "chess_info".
    void SaveChessData();
    // Replaces the roster's pieces by those standing on the grid now (levels
    // above 0, in order; reinforcements and highest levels kept) and stores it.
    // Called whenever the grid changes during the preparation and at the end of a battle.
    void SaveGridPieces(const std::vector<ChessStats>& onGrid);
    // Raises OnAddCoin (current, current + value, delay), then changes the gold at once.
    // A spend larger than the balance changes nothing and announces nothing (a log line).
    void AddCoin(int value, float delayTime, const std::string& where);

    static int KeyGift();
    static void KeyGift(int value);
    static int checkKeyAte();
    static void checkKeyAte(int value);
    static std::string userDataPref();
    static void userDataPref(const std::string& value);
};

}  // namespace Tovu
