#pragma once
// A roster of merge pieces (the player's, or a stored enemy roster), kept as
// compact JSON: {"chessPieces":[...],"reinforcement":[...],"highestMeleeLevel":1,"highestRangerLevel":1}.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/save/ChessStats.h"

namespace Tovu {

struct ChessContainerSO;

struct ChessManager {
    std::vector<ChessStats> chessPieces;    // standing on the grid
    std::vector<ChessStats> reinforcement;  // stored, to be summoned later
    std::int32_t highestMeleeLevel = 1;
    std::int32_t highestRangerLevel = 1;

    std::string toJson() const;
    // The roster in `text`, or nothing (logged with `what`, the stored key) when
    // the text is not a roster. Entries are checked: a known kind, a level the
    // catalogue holds (when given), and for the grid a tile inside `tileCount`
    // tiles (when above 0) not taken before (by a piece of the same kind only,
    // with `tilesSharedByKinds`: the enemy generator may stand a melee and a
    // ranged piece on one tile); a bad entry is dropped with a log line. With
    // `tileCount` above 0 each list keeps at most a grid's worth of entries
    // (twice that with `tilesSharedByKinds`); the rest is dropped with one line.
    // Highest levels below 1 read as 1.
    static std::optional<ChessManager> fromJson(const std::string& text, const std::string& what,
                                                const ChessContainerSO* catalogue = nullptr, int tileCount = 0,
                                                bool tilesSharedByKinds = false);

    friend bool operator==(const ChessManager&, const ChessManager&) = default;
};

}  // namespace Tovu
