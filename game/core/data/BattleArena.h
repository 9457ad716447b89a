#pragma once
// The battle arena of the battle template: the grid manager's size, where the
// two grids stand, and the two camera points of the battle.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace Tovu {

// A fighter looks for opponents strictly nearer than this.
inline constexpr float kTargetSearchRadius = 100;
// The enemy generator's tile orders use the enemy tiles 0 to 14.
inline constexpr int kEnemyTilesNeeded = 15;

struct GridAnchor {
    platform::Vector3 position;
    float yaw = 0;  // degrees about the vertical axis
};

struct BattleArena {
    // GridManager: tiles per row, rows, tile edge (world units); both grids share them.
    int width = 0;
    int height = 0;
    int sizeTile = 0;
    GridAnchor allyAnchor;
    GridAnchor enemyAnchor;
    platform::Vector3 cameraPos;   // the camera point of a run level's preparation
    platform::Vector3 cameraPos2;  // the camera point of the fight
    // The animator controller of the supply-coin carrier's model (its walk
    // sets "MoveAmount" there); empty when the file names none.
    std::string supplyCarrierController;
    // World positions of the tiles in index order, as the grid manager lays them.
    std::vector<platform::Vector3> gridAlly;
    std::vector<platform::Vector3> gridEnemy;

    int tileCount() const { return width * height; }
};

// A tile's position under its anchor: x = c*s + s/2 - (width*s)/2, z = s*r, the
// halvings in integers.
platform::Vector3 tileLocalPosition(int width, int sizeTile, int index);

// Reads "game/arena"; throws data::DataError naming `file` and the field.
BattleArena readBattleArena(const std::string& text, const std::string& file);

}  // namespace Tovu
