#pragma once
// The treasure-hunt mini game's board, object catalogue and levels
// ("game/treasure").
#include <string>
#include <vector>

namespace FindTreasure {

struct Coord {
    int x = 0;  // gridX
    int y = 0;  // gridY
    Coord() = default;
    Coord(int x, int y) : x(x), y(y) {}
    friend bool operator==(const Coord&, const Coord&) = default;
};

struct ObjStats {
    int healthBonus = 0;
};

struct ObjInLevel {
    int id = 0;  // typeID of the template to place
    Coord coord;
    ObjStats objStats;
    ObjInLevel() = default;
    ObjInLevel(int id, Coord coord, ObjStats objStats) : id(id), coord(coord), objStats(objStats) {}
};

struct TreasureLevel {
    int level = 0;
    Coord startPos;
    Coord endPos;
    std::vector<ObjInLevel> objInLevels;
};

struct FindTreasureLevelSO {
    std::vector<TreasureLevel> listLevel;
    // Replaces the entry with the same level number, else appends.
    void AddLevel(const TreasureLevel& level);
    // The first entry with that number, or nullptr.
    const TreasureLevel* GetLevel(int level) const;
};

enum class ObjKind { StartPoint, WallObject, EndPoint, HealthItem, Mob };

// An object template of the catalogue.
struct ObjTemplate {
    std::string name;
    ObjKind kind = ObjKind::WallObject;
    int typeID = 0;
    bool walkable = false;
};

struct ObjectContainerSO {
    std::vector<ObjTemplate> objOnMap;
    const ObjTemplate* GetObj(int id) const;
};

// The end point's template is found by this id.
inline constexpr int kEndPointTypeId = -2;

struct TreasureData {
    int gridSizeX = 0;
    int gridSizeY = 0;
    float size = 1;          // cell edge
    float playerSpeed = 1;   // the hero's units per second
    ObjectContainerSO objectContainer;
    FindTreasureLevelSO levels;
};

// Throws Tovu::data::DataError naming `file` and the field.
TreasureData readTreasureData(const std::string& text, const std::string& file);

}  // namespace FindTreasure
