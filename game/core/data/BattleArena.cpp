/*
 * Reads the arena's grid size, anchors and camera points, then works out the world position of
 * every tile in both grids. A tile is first laid out relative to its anchor and then turned and
 * moved by that anchor, so the same index means the same local place in either grid. Last, the
 * finished positions are checked against the fighters' search radius.
 */
#include "game/core/data/BattleArena.h"

#include <cmath>

#include <fmt/format.h>

#include "game/core/data/DataReader.h"

namespace Tovu {

using data::DataNode;

// The width must not be 0. For width 5 and size 3, index 7 is column 2 of row 1: x = 6 + 1 - 7 =
// 0, z = 3. The integer halves can shift a row: with width 4 and size 3, x runs from -5 to 4, not
// from -4.5 to 4.5.
platform::Vector3 tileLocalPosition(int width, int sizeTile, int index) {
    const int s = sizeTile;
    const int c = index % width;
    const int r = index / width;
    return {static_cast<float>(c * s + s / 2 - (width * s) / 2), 0.0f, static_cast<float>(s * r)};
}

namespace {

// At yaw 90 a tile at local (0, 0, 3) lands 3 along +x from the anchor.
platform::Vector3 place(const GridAnchor& anchor, const platform::Vector3& local) {
    const double a = anchor.yaw * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // Left-handed, y up: a positive yaw turns +z towards +x.
    return {static_cast<float>(anchor.position.x + c * local.x + s * local.z), anchor.position.y + local.y,
            static_cast<float>(anchor.position.z - s * local.x + c * local.z)};
}

GridAnchor readAnchor(const DataNode& node) {
    GridAnchor a;
    a.position = node.vector3("position");
    a.yaw = node.numberOr("yaw", 0);
    return a;
}

float distance(const platform::Vector3& a, const platform::Vector3& b) { return (a - b).magnitude(); }

}  // namespace

BattleArena readBattleArena(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    BattleArena arena;
    const DataNode grid = root.at("gridManager");
    arena.width = grid.integerIn("width", 1, 64);
    arena.height = grid.integerIn("height", 1, 64);
    arena.sizeTile = grid.integerIn("sizeTile", 1, 1000);
    // 5 by 3 gives 15 and just passes; 7 by 2 gives 14 and is refused.
    if (arena.tileCount() < kEnemyTilesNeeded)
        grid.fail(fmt::format("width x height is {}: the enemy grid needs at least {} tiles", arena.tileCount(),
                              kEnemyTilesNeeded));
    arena.allyAnchor = readAnchor(root.at("allyAnchor"));
    arena.enemyAnchor = readAnchor(root.at("enemyAnchor"));
    arena.cameraPos = root.vector3("cameraPos");
    arena.cameraPos2 = root.vector3("cameraPos2");
    // The block and its field are both optional; the name stays empty if either is absent.
    if (auto supply = root.find("supplyCoin")) arena.supplyCarrierController = supply->stringOr("animatorController", "");
    for (int i = 0; i < arena.tileCount(); ++i) {
        const platform::Vector3 local = tileLocalPosition(arena.width, arena.sizeTile, i);
        arena.gridAlly.push_back(place(arena.allyAnchor, local));
        arena.gridEnemy.push_back(place(arena.enemyAnchor, local));
    }
    // Every fighter must find every opponent: the farthest two tiles of the
    // arena stay inside the search radius.
    float farthest = 0;
    for (const auto& a : arena.gridAlly) {
        for (const auto& e : arena.gridEnemy) farthest = std::max(farthest, distance(a, e));
        for (const auto& b : arena.gridAlly) farthest = std::max(farthest, distance(a, b));
    }
    // The loop above covers ally to enemy and ally to ally; this adds the pairs within the enemy
    // grid.
    for (const auto& e : arena.gridEnemy)
        for (const auto& f : arena.gridEnemy) farthest = std::max(farthest, distance(e, f));
    // Exactly the radius is refused too, because a fighter only finds opponents strictly nearer
    // than it.
    if (!(farthest < kTargetSearchRadius))
        root.failAt("enemyAnchor", fmt::format("the farthest two tiles are {:.1f} apart: expected less than the "
                                               "fighters' search radius {}",
                                               farthest, kTargetSearchRadius));
    return arena;
}

}  // namespace Tovu
