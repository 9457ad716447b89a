// The run mode's and the mini game's data: the shipped files read into what
// the course generator, the environment, the chaser factory and the treasure
// hunt index by, and broken copies name the file and the field.
#include <gtest/gtest.h>

#include "game/core/data/GameData.h"
#include "support/Fixture.h"
#include "support/GameDataEdits.h"

namespace {

using nlohmann::json;
using testsupport::DataEdit;

class RunnerDataTest : public EngineTest {};

// Loads the real assets once and checks the links between them: one part of the data is used as an
// index or key into another, so a list that is too short or out of order would pick the wrong
// entry at run time.
TEST_F(RunnerDataTest, ShippedCourseThemesWavesAndTreasureLevelsLoad) {
    const Tovu::GameDataResult result = Tovu::GameData::Load();
    // A failed load stops the test here with the loader's own message, because the next line
    // dereferences the data.
    ASSERT_TRUE(result) << result.error;
    const Tovu::GameData& d = *result.data;

    // End pieces are resolved from their course codes: 2000 is module 0, 1002 jump 2.
    const ModulesContainer& mc = d.modules.modulesContainer;
    // Guards the subscript below. A course code holds the piece's type in the thousands and its
    // index in the rest, so 1002 means type 1, index 2. Names are compared to show that the right
    // list was searched as well as the right index.
    ASSERT_FALSE(d.modules.listEndHard1.empty());
    EXPECT_EQ(d.modules.listEndHard1[0].name, mc.mapItemModule[0].name);
    EXPECT_EQ(d.modules.listEndHard3[1].name, mc.mapItemJump[2].name);
    for (std::size_t i = 0; i < mc.mapItemModule.size(); ++i) EXPECT_EQ(mc.mapItemModule[i].id, static_cast<int>(i));

    // A theme number subscripts both lists, so each must hold one entry per theme.
    EXPECT_EQ(d.themes.fogColors.size(), static_cast<std::size_t>(Tovu::kThemeCount));
    EXPECT_EQ(d.themes.skyBoxs.size(), static_cast<std::size_t>(Tovu::kThemeCount));
    // Waves and modules are separate files joined by level index; equal lengths mean that no
    // backward level lacks its waves.
    EXPECT_EQ(d.waves.backwardLevels.size(), mc.backwardLevels.size());

    const FindTreasure::TreasureData& t = d.treasure;
    // The end point is looked up by its reserved id like other templates. The pointer is asserted
    // before the next line reads through it, and an id without a template, such as 99, must give
    // null.
    ASSERT_NE(t.objectContainer.GetObj(FindTreasure::kEndPointTypeId), nullptr);
    EXPECT_EQ(t.objectContainer.GetObj(FindTreasure::kEndPointTypeId)->kind, FindTreasure::ObjKind::EndPoint);
    EXPECT_EQ(t.objectContainer.GetObj(99), nullptr);
    // Searches the whole list for level 1, so the check does not depend on the order of the
    // levels.
    bool first = false;
    for (const auto& l : t.levels.listLevel) first = first || l.level == 1;
    EXPECT_TRUE(first);
}

// Runs one test per DataEdit: the data file to change, the JSON patch to apply to it, and the full
// error text to expect.
class RunnerBrokenCopyTest : public EngineTest, public ::testing::WithParamInterface<DataEdit> {};

// The message is compared as a whole, so the file name, the path with its indices and the wording
// are all part of the contract. Rewording an error in the loader means updating its row in the
// table.
TEST_P(RunnerBrokenCopyTest, NamesTheFileAndTheField) {
    const Tovu::GameDataResult result = testsupport::loadEdited(GetParam());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, GetParam().expected);
}

// Builds a patch of one operation. The inner list of string-keyed pairs becomes a JSON object, and
// json::array keeps the outer list an array. A JSON Patch "replace" needs an existing target, so
// the pointer must name a member that the shipped file has.
json set(const std::string& pointer, json value) { return json::array({{{"op", "replace"}, {"path", pointer}, {"value", std::move(value)}}}); }
// Removing an array element shortens the array: dropping /fogColors/2 leaves two colours where
// three are expected. Removing an object member tests a missing field instead.
json drop(const std::string& pointer) { return json::array({{{"op", "remove"}, {"path", pointer}}}); }

// Each row changes one value or member, so the expected error has a single cause. Pointers use
// slashes while messages use dots and brackets. Range rows often sit just outside a limit:
// enemyLevel is tried with 0 and 4 against 1 to 3, and coordinates with -1 and 7 against 0 to 6.
// Some rows break a relation rather than a range: setting the first treasure level to 3 leaves no
// level 1. A row depends on the shipped content at its pointer, so moving entries in an asset can
// change which rule it hits.
const DataEdit kRunnerEdits[] = {
    // Course modules: codes index the lists, so ids, types and codes must agree.
    {"game/modules", set("/modulesContainer/mapItemModule/2/id", 5),
     "assets/game/modules.json: modulesContainer.mapItemModule[2].id: expected 2 (its index in mapItemModule)"},
    {"game/modules", set("/modulesContainer/mapItemJump/0/type", 2),
     "assets/game/modules.json: modulesContainer.mapItemJump[0].type: expected 1 in mapItemJump"},
    {"game/modules", set("/modulesContainer/mapItemSpeed/0/length", 0),
     "assets/game/modules.json: modulesContainer.mapItemSpeed[0].length: expected a number > 0"},
    {"game/modules", set("/listEndHard2/1", 2099), "assets/game/modules.json: listEndHard2[1]: no module has the code 2099"},
    {"game/modules", set("/listEndHard2/0", 7000), "assets/game/modules.json: listEndHard2[0]: no module has the code 7000"},
    {"game/modules", set("/listEndHard4", json::array()),
     "assets/game/modules.json: listEndHard4: expected at least one end piece"},
    {"game/modules", drop("/modulesContainer/mapItemTurning"),
     "assets/game/modules.json: modulesContainer.mapItemTurning: missing required member"},
    // Themes: one entry per theme; the tile kinds come from the template names.
    {"game/themes", drop("/fogColors/2"), "assets/game/themes.json: fogColors: expected 3 entries, one per theme"},
    {"game/themes", set("/fogColors/1/0", 1.5),
     "assets/game/themes.json: fogColors[1][0]: expected a colour component from 0 to 1"},
    {"game/themes", set("/environmentPrefabs/1", "Environment_Trees"),
     "assets/game/themes.json: environmentPrefabs[1]: expected the empty tile, a name beginning \"Environment_0\""},
    {"game/themes", set("/environmentPrefabs/3", "Environment_half_2"),
     "assets/game/themes.json: environmentPrefabs[3]: expected a decorated tile, a name beginning neither "
     "\"Environment_half\" nor \"Environment_0\""},
    // Waves: templates are counted from 1; a wave needs a burst to end.
    {"game/waves", set("/backwardLevels/0/waves/1/waveInfos/1/enemyLevel", 4),
     "assets/game/waves.json: backwardLevels[0].waves[1].waveInfos[1].enemyLevel: expected an integer from 1 to 3"},
    {"game/waves", set("/backwardLevels/0/waves/1/waveInfos/1/enemyLevel", 0),
     "assets/game/waves.json: backwardLevels[0].waves[1].waveInfos[1].enemyLevel: expected an integer from 1 to 3"},
    {"game/waves", set("/backwardLevels/1/waves/0/spawnCount", 0),
     "assets/game/waves.json: backwardLevels[1].waves[0].spawnCount: expected an integer from 1 to 10000"},
    {"game/waves", set("/factoryConfig/enemyContainer/2/id", "Chaser_1"),
     "assets/game/waves.json: factoryConfig.enemyContainer[2].id: duplicate \"Chaser_1\""},
    {"game/waves", set("/factoryConfig/enemyContainer/0/animatorController", "MeleeFighterX"),
     "assets/game/waves.json: factoryConfig.enemyContainer[0].animatorController: unknown animator controller "
     "\"MeleeFighterX\""},
    {"game/waves", drop("/backwardLevels/1"),
     "assets/game/waves.json: backwardLevels: expected 2 entries, one per backward level of assets/game/modules.json"},
    // Treasure levels: coordinates inside the board, known objects, one per cell.
    {"game/treasure", set("/listLevel/0/objInLevels/0/coord/x", 7),
     "assets/game/treasure.json: listLevel[0].objInLevels[0].coord.x: expected an integer from 0 to 6"},
    {"game/treasure", set("/listLevel/1/endPos/y", -1),
     "assets/game/treasure.json: listLevel[1].endPos.y: expected an integer from 0 to 6"},
    {"game/treasure", set("/listLevel/0/objInLevels/1/id", 42),
     "assets/game/treasure.json: listLevel[0].objInLevels[1].id: unknown object template 42"},
    {"game/treasure", set("/listLevel/0/objInLevels/1/coord", {{"x", 2}, {"y", 2}}),
     "assets/game/treasure.json: listLevel[0].objInLevels[1].coord: the cell already holds an object or the end point"},
    {"game/treasure", set("/listLevel/0/objInLevels/0/coord", {{"x", 0}, {"y", 0}}),
     "assets/game/treasure.json: listLevel[0].objInLevels[0].coord: the hero starts on this cell: expected a walkable "
     "object"},
    {"game/treasure", set("/listLevel/1/level", 1), "assets/game/treasure.json: listLevel[1].level: duplicate \"1\""},
    {"game/treasure", set("/listLevel/0/level", 3), "assets/game/treasure.json: listLevel: expected level 1"},
    {"game/treasure", set("/objectContainer/1/typeID", 5),
     "assets/game/treasure.json: objectContainer[1].typeID: the end point, and only it, has the id -2"},
    {"game/treasure", set("/grid/size", 0), "assets/game/treasure.json: grid.size: expected a number > 0"},
    // Durations, speeds and sizes beyond what the game can play.
    {"game/waves", set("/backwardLevels/0/waves/1/spawnTime", 1e30),
     "assets/game/waves.json: backwardLevels[0].waves[1].spawnTime: expected a number <= 600"},
    {"game/waves", set("/factoryConfig/enemyContainer/0/speed", 1e30),
     "assets/game/waves.json: factoryConfig.enemyContainer[0].speed: expected a number <= 100"},
    {"game/modules", set("/modulesContainer/mapItemTurning/0/turnAngle", 720),
     "assets/game/modules.json: modulesContainer.mapItemTurning[0].turnAngle: expected a number from -360 to 360"},
    {"game/treasure", set("/player/speed", 1e30), "assets/game/treasure.json: player.speed: expected a number <= 100"},
};
// GoogleTest names these cases by their index in the table, so a row inserted in the middle
// renumbers the ones after it. Append rows if test filters rely on the numbers.
INSTANTIATE_TEST_SUITE_P(RunnerFiles, RunnerBrokenCopyTest, ::testing::ValuesIn(kRunnerEdits));

}  // namespace
