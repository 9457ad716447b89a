// Feeds arbitrary text to the readers of the stored rosters and the user
// record ("chess_info", "chess_enemy_pref", "tovu_user_data"). The first byte
// picks the reader. A roster read back holds only known kinds, levels of the
// catalogue and tiles inside the grid, each tile once (once per kind for an
// enemy roster); a user record holds no negative count. Nothing may crash or
// throw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "game/core/data/GameData.h"
#include "game/core/save/ChessManager.h"
#include "game/core/save/UserData.h"
#include "platform/Log.h"

namespace {

const Tovu::GameData& data() {
    static const Tovu::GameData d = [] {
        Tovu::GameDataResult r = Tovu::GameData::Load();
        if (!r) std::abort();
        return *r.data;
    }();
    return d;
}

void roster(const std::string& text, bool sharedByKinds) {
    const Tovu::ChessContainerSO& catalogue = data().catalogues.chessContainer;
    const int tiles = data().arena.tileCount();
    const auto read = Tovu::ChessManager::fromJson(text, "fuzz", &catalogue, tiles, sharedByKinds);
    if (!read) return;
    std::set<std::pair<int, int>> taken;
    for (const auto& s : read->chessPieces) {
        if (!catalogue.GetChess(s.level, s.type)) std::abort();
        if (s.index < 0 || s.index >= tiles) std::abort();
        if (!taken.insert({sharedByKinds ? int(s.type) : 0, s.index}).second) std::abort();
    }
    for (const auto& s : read->reinforcement)
        if (!catalogue.GetChess(s.level, s.type)) std::abort();
    if (read->highestMeleeLevel < 1 || read->highestRangerLevel < 1) std::abort();
    // What is read writes back and reads again as the same roster.
    const auto again = Tovu::ChessManager::fromJson(read->toJson(), "fuzz", &catalogue, tiles, sharedByKinds);
    if (!again || !(*again == *read)) std::abort();
}

void userData(const std::string& text) {
    const auto read = Tovu::UserData::fromJson(text);
    if (!read) return;
    if (read->meleeBought < 0 || read->rangerBought < 0) std::abort();
    const auto again = Tovu::UserData::fromJson(read->toJson());
    if (!again || !(*again == *read)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const bool quiet = (platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: roster(text, false); break;
        case 1: roster(text, true); break;
        default: userData(text); break;
    }
    return 0;
}
