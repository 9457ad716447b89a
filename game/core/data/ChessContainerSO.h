#pragma once
// The piece catalogues ("game/catalogues"): from a piece's kind and level to
// the fighter template to copy. The battle template names three (allies,
// enemies, the air-support fighter) and the save data one for merges; two
// names may denote the same catalogue.
#include <string>
#include <vector>

#include "game/core/base/ChessType.h"

namespace Tovu {

struct ChessInfo {
    int level = 0;
    ChessType type = ChessType::MELEE;
    std::string chessObject;  // a fighter template of "game/fighters"
};

struct ChessContainerSO {
    std::string name;
    std::vector<ChessInfo> container;

    // The first entry of that level and kind; null when none (a merge's top level).
    const ChessInfo* GetChess(int level, ChessType chessType) const;
    // The highest level of the unbroken run 1, 2, ... of that kind (0 when level 1 is missing).
    int topLevel(ChessType chessType) const;
};

struct ChessCatalogues {
    ChessContainerSO allyContainer;
    ChessContainerSO enemyContainer;
    ChessContainerSO specialContainer;
    ChessContainerSO chessContainer;  // the merges' catalogue
};

// Throws data::DataError naming `file` and the field.
ChessCatalogues readChessCatalogues(const std::string& text, const std::string& file);

}  // namespace Tovu
