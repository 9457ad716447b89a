#pragma once
// The two kinds of piece, stored as their numbers.
namespace Tovu {

enum class ChessType { MELEE = 0, RANGER = 1 };

}  // namespace Tovu
