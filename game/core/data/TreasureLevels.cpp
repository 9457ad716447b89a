/*
 * Turns JSON text into the treasure board, its object catalogue and its levels, and stops at the
 * first entry that breaks a rule. The order of reading matters: the grid size bounds the
 * coordinates, and the catalogue must be complete before a level can refer to its templates. The
 * lookups by id and level number are plain linear searches returning pointers into the vectors, so
 * adding entries can invalidate a pointer held from earlier.
 */
#include "game/core/data/TreasureLevels.h"

#include <set>
#include <utility>

#include <fmt/format.h>

#include "game/core/data/DataReader.h"

namespace FindTreasure {

using Tovu::data::DataNode;

const ObjTemplate* ObjectContainerSO::GetObj(int id) const {
    for (const auto& o : objOnMap)
        if (o.typeID == id) return &o;
    return nullptr;
}

// Only the first match is replaced, which is also the one GetLevel finds.
void FindTreasureLevelSO::AddLevel(const TreasureLevel& level) {
    for (auto& l : listLevel)
        if (l.level == level.level) {
            l = level;
            return;
        }
    listLevel.push_back(level);
}

const TreasureLevel* FindTreasureLevelSO::GetLevel(int level) const {
    for (const auto& l : listLevel)
        if (l.level == level) return &l;
    return nullptr;
}

namespace {

// The spelling must match exactly, case included; an unknown kind is an error and never falls back
// to a default.
ObjKind readKind(const DataNode& node) {
    const std::string kind = node.string("kind");
    if (kind == "StartPoint") return ObjKind::StartPoint;
    if (kind == "WallObject") return ObjKind::WallObject;
    if (kind == "EndPoint") return ObjKind::EndPoint;
    if (kind == "HealthItem") return ObjKind::HealthItem;
    if (kind == "Mob") return ObjKind::Mob;
    node.failAt("kind", fmt::format("unknown object kind \"{}\"", kind));
}

}  // namespace

TreasureData readTreasureData(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    TreasureData out;
    const DataNode grid = root.at("grid");
    out.gridSizeX = grid.integerIn("gridSizeX", 1, 100);
    out.gridSizeY = grid.integerIn("gridSizeY", 1, 100);
    out.size = grid.positiveUpTo("size", 100);
    out.playerSpeed = root.at("player").positiveUpTo("speed", 100);

    const auto objects = root.items("objectContainer");
    // Ids are compared as text, because the uniqueness check works on string keys. Unique ids mean
    // GetObj has at most one candidate.
    Tovu::data::requireUnique(objects, "typeID", [](const DataNode& n) { return std::to_string(n.integer("typeID")); });
    for (const DataNode& node : objects) {
        ObjTemplate t;
        t.name = node.nonEmptyString("name");
        t.kind = readKind(node);
        t.typeID = node.integer("typeID");
        t.walkable = node.boolean("walkable");
        // Both directions are tested: an EndPoint with id 5 fails, and so does a Mob with id -2.
        // With unique ids this leaves at most one end point template, and the check after the loop
        // makes it exactly one.
        if ((t.kind == ObjKind::EndPoint) != (t.typeID == kEndPointTypeId))
            node.failAt("typeID", fmt::format("the end point, and only it, has the id {}", kEndPointTypeId));
        out.objectContainer.objOnMap.push_back(std::move(t));
    }
    if (!out.objectContainer.GetObj(kEndPointTypeId))
        root.failAt("objectContainer", "expected the end point's template");

    // Cells count from 0, so a grid 8 wide accepts x from 0 to 7.
    auto coord = [&](const DataNode& node) {
        Coord c(node.integerIn("x", 0, out.gridSizeX - 1), node.integerIn("y", 0, out.gridSizeY - 1));
        return c;
    };
    const auto levels = root.items("listLevel");
    Tovu::data::requireUnique(levels, "level", [](const DataNode& n) { return std::to_string(n.integer("level")); });
    for (const DataNode& node : levels) {
        TreasureLevel level;
        level.level = node.integerAtLeast("level", 1);
        level.startPos = coord(node.at("startPos"));
        level.endPos = coord(node.at("endPos"));
        if (level.startPos == level.endPos) node.failAt("endPos", "expected a cell other than startPos");
        // The end cell is taken from the start, so no object can land on it. The start cell is
        // left out, since a walkable object may share it.
        std::set<std::pair<int, int>> taken{{level.endPos.x, level.endPos.y}};
        for (const DataNode& o : node.items("objInLevels")) {
            ObjInLevel obj;
            obj.id = o.integer("id");
            // The catalogue no longer changes here, so the pointer stays good for the whole step.
            const ObjTemplate* t = out.objectContainer.GetObj(obj.id);
            if (!t) o.failAt("id", fmt::format("unknown object template {}", obj.id));
            if (t->kind == ObjKind::EndPoint) o.failAt("id", "the end point is placed at endPos");
            obj.coord = coord(o.at("coord"));
            // The insert reports false for a cell already in the set: with the end at (3, 4), an
            // object at (3, 4) fails, as does a second object on any other cell.
            if (!taken.insert({obj.coord.x, obj.coord.y}).second)
                o.failAt("coord", "the cell already holds an object or the end point");
            if (obj.coord == level.startPos && !t->walkable)
                o.failAt("coord", "the hero starts on this cell: expected a walkable object");
            // Without objStats the bonus is 0; when objStats is present, healthBonus is read from
            // it.
            obj.objStats.healthBonus = o.has("objStats") ? o.at("objStats").integer("healthBonus") : 0;
            level.objInLevels.push_back(obj);
        }
        out.levels.listLevel.push_back(std::move(level));
    }
    // The stored level number starts at 1.
    bool hasFirst = false;
    // Level 1 may stand anywhere in the list, and gaps in the later numbers are accepted.
    for (const auto& l : out.levels.listLevel) hasFirst = hasFirst || l.level == 1;
    if (!hasFirst) root.failAt("listLevel", "expected level 1");
    return out;
}

}  // namespace FindTreasure
