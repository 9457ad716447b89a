#pragma once
// The treasure hunt as scene data, from the authored board, catalogue and
// levels:
//
//   "FindTreasure"
//     "FindTreasureAdventure"  the manager
//     "Level"                  FindTreasureLevel, Grid
//       "Board"                the board's cells (the Grid's holder)
//     "Player"                 PlayerObj, Animator (float "MoveAmount")
//     "TreasureCamera"         Camera, 12 above the board looking down
//     "Templates"              inactive: the cell "Block" (Node, BoxCollider)
//                              and one object per catalogue entry
//
// The camera's height and the cell's collider (a slab 0.2 high) are our own
// choice.
#include "game/core/data/TreasureLevels.h"

namespace platform {
class GameObject;
}

namespace FindTreasure {

class FindTreasureAdventure;

// Builds the mini game as the last child of `parent` (nullptr: at the end of
// the scene) and returns its manager. The level loads when the manager starts.
FindTreasureAdventure* BuildTreasureHunt(const TreasureData& data, platform::GameObject* parent = nullptr);

}  // namespace FindTreasure
