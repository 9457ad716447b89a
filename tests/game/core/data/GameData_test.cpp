// The shipped game data loads and holds what the game's rules need; a broken
// copy of any file gives one clear error naming the file and the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/core/data/GameData.h"
#include "support/Fixture.h"
#include "support/GameDataEdits.h"

namespace {

using nlohmann::json;
using testsupport::DataEdit;
using namespace Tovu;

// Adds nothing to EngineTest. It gives the tests that run once a suite name of their own, apart
// from the suite below that repeats one test for each broken copy.
class GameDataTest : public EngineTest {};

// Checks relations that span several parts of the loaded data, all on one load. Everything after
// the load uses EXPECT where a failure still leaves the later checks meaningful, so one run can
// report several broken rules.
TEST_F(GameDataTest, ShippedDataSetLoadsAndMeetsTheGamesNeeds) {
    const GameDataResult result = GameData::Load();
    // This has to be fatal. After a failed load the next line would dereference data that is not
    // there, and the streamed error tells which file and field stopped the load.
    ASSERT_TRUE(result) << result.error;
    // A reference and not a copy, so result stays a named local for the length of the test.
    const GameData& d = *result.data;

    // The tile count is the grid's width times its height. The edit further down that cuts the
    // height to 2 leaves 10 tiles and is refused with a message asking for at least 15. The cast
    // keeps the comparison between signed numbers, as size() is unsigned.
    EXPECT_GE(static_cast<int>(d.arena.gridEnemy.size()), kEnemyTilesNeeded);
    // The two grids share one tile numbering: the turned-anchor test walks both with the same
    // index, so a difference in size would send it past the end of the shorter one.
    EXPECT_EQ(d.arena.gridAlly.size(), d.arena.gridEnemy.size());
    // An agent halts at its stopping distance, so that point must lie inside its reach or it would
    // stand still too far away to hit. Equality fails too: the edit that sets a stopping distance
    // of 2.5 against a range of 2.5 is rejected.
    for (const FighterTemplate& f : d.fighters.fighters)
        EXPECT_LT(f.navAgent.stoppingDistance, f.stats.attackRange) << f.id;

    // Every kind and level a merge can reach has an allied and an enemy template.
    for (ChessType type : {ChessType::MELEE, ChessType::RANGER}) {
        // The top is asked for separately for each type, so melee and ranged pieces may end at
        // different levels without a change here.
        const int top = d.catalogues.chessContainer.topLevel(type);
        // A top of 2 is the least that leaves one step up from level 1. It also keeps the loop
        // below from passing without having checked anything.
        EXPECT_GE(top, 2);
        // One level past the top must give null. This proves that topLevel really names the last
        // entry and that the lookup reports an absent level instead of handing back the nearest
        // one.
        EXPECT_EQ(d.catalogues.chessContainer.GetChess(top + 1, type), nullptr);
        // Levels count from 1 and the top is included. A gap anywhere in the range fails at its
        // own level, which a look at the top entry alone would miss.
        for (int level = 1; level <= top; ++level) {
            EXPECT_NE(d.catalogues.allyContainer.GetChess(level, type), nullptr);
            EXPECT_NE(d.catalogues.enemyContainer.GetChess(level, type), nullptr);
        }
    }
    // The special catalogue is held to a fixed range, not to topLevel, and only for melee. Its
    // five entries run from level 5 to level 9, which is why dropping entry 4 in the table below
    // is reported as a missing level 9.
    for (int level = 5; level <= 9; ++level) EXPECT_NE(d.catalogues.specialContainer.GetChess(level, ChessType::MELEE), nullptr);

    // The registry shows the last panel of a name: ENDGAME must reach the result screen.
    const auto& screens = d.screens.screens;
    // Searching from the back makes the first match the last entry in file order. Several panels
    // may share ENDGAME: in the reordered list of the table below, EndGame and LoseUI both
    // register as 3, and with LoseUI last this search would find LoseUI.
    auto lastEndGame = std::find_if(screens.rbegin(), screens.rend(),
                                    [](const ScreenEntry& e) { return e.screenName == ScreenName::ENDGAME; });
    // The end marker of a reverse search is rend(), not end(). The check is fatal because the next
    // line dereferences the iterator.
    ASSERT_NE(lastEndGame, screens.rend());
    EXPECT_EQ(lastEndGame->panel, "EndGame");

    // Only the parity is looked at here: 9 chests leave 1, while 8 leave 0 and fail. The loader's
    // lower and upper limits are covered by the chestCount edits in the table.
    EXPECT_EQ(d.chestRoom.chestCount % 2, 1);
    // The music flag decides which of the two lists is searched, so a clip filed in the wrong list
    // counts as missing even when its name is right.
    for (const RequiredClip& clip : requiredSoundClips())
        EXPECT_NE(clip.music ? d.sounds.findMusic(clip.name) : d.sounds.findEffect(clip.name), nullptr) << clip.name;
    EXPECT_FALSE(d.levelData.levels.empty());
}

// The column is index % width and the row is index / width. Tile 13 of a grid 4 wide with tiles of
// size 3 is column 1, row 3: x = 3 + 1 - 6 = -2 and z = 3 * 3 = 9. Only x is centred on the
// anchor; z starts at 0 and grows with the row.
TEST_F(GameDataTest, TilesAreLaidRowAfterRowWithIntegerHalving) {
    struct Case {
        int width, sizeTile, index;
        platform::Vector3 expected;
    };
    // The odd tile size tells integer from real halving: for the first tile of the 4 by 3 case,
    // real halves would give 1.5 - 6 = -4.5 instead of -5. Code that places tiles must keep the
    // integer form or every such grid shifts.
    const Case cases[] = {
        {5, 2, 0, {-4, 0, 0}},   // c*s + s/2 - (w*s)/2 = 0 + 1 - 5
        {5, 2, 4, {4, 0, 0}},
        {5, 2, 7, {0, 0, 2}},    // second row
        {4, 3, 0, {-5, 0, 0}},   // 3/2 = 1 and 12/2 = 6 in integers
        {4, 3, 13, {-2, 0, 9}},
        {3, 1, 2, {1, 0, 0}},    // 1/2 = 0, 3/2 = 1
    };
    // Inputs and results are small whole numbers, which a float holds exactly, so the comparison
    // needs no tolerance.
    for (const Case& c : cases)
        EXPECT_EQ(tileLocalPosition(c.width, c.sizeTile, c.index), c.expected)
            << c.width << "x" << c.sizeTile << " #" << c.index;
}

// Reloads the arena with the enemy anchor at three yaws and recomputes each tile by hand. The
// allied anchor is left alone, which also shows that turning one side does not move the other.
TEST_F(GameDataTest, GridsStandUnderTheirTurnedAnchors) {
    // A positive yaw turns +z towards +x (left-handed, y up).
    struct Case {
        float yaw;
        // The expected turn is a plain swap of axes and signs, independent of the rotation code
        // under test. At 90 degrees a local (-4, 0, 2) becomes (2, 0, 4). A function pointer is
        // enough because the lambdas capture nothing.
        platform::Vector3 (*turn)(const platform::Vector3&);
    };
    const Case cases[] = {
        {0, [](const platform::Vector3& v) { return v; }},
        {90, [](const platform::Vector3& v) { return platform::Vector3{v.z, v.y, -v.x}; }},
        {180, [](const platform::Vector3& v) { return platform::Vector3{-v.x, v.y, -v.z}; }},
    };
    for (const Case& c : cases) {
        // The texts are fetched again for each yaw, so no case builds on the edit of the one
        // before.
        auto texts = testsupport::shippedGameData();
        json arena = json::parse(texts.at("game/arena"));
        // Only the parsed copy changes here. It takes effect when dump() turns it back into text
        // for loadWith, so the edited arena goes through parsing and the loader's checks like a
        // real file.
        arena["enemyAnchor"]["yaw"] = c.yaw;
        const GameDataResult result = testsupport::loadWith("game/arena", arena.dump());
        // A turned arena must still pass the loader's own rules, such as the limit on the distance
        // between the farthest tiles. A refusal ends the test, and the remaining yaws are not
        // tried.
        ASSERT_TRUE(result) << result.error;
        const BattleArena& a = result.data->arena;
        for (int i = 0; i < a.tileCount(); ++i) {
            const platform::Vector3 local = tileLocalPosition(a.width, a.sizeTile, i);
            // No turn enters the expected value, so this is the same single addition on both sides
            // and is compared without a tolerance.
            EXPECT_EQ(a.gridAlly[i], a.allyAnchor.position + local) << i;
            // The turn comes before the anchor is added. In the other order the anchor's own
            // position would swing round the world origin. At yaw 180 a local (-4, 0, 0) becomes
            // (4, 0, 0), so a row runs the opposite way across the anchor.
            const platform::Vector3 expected = a.enemyAnchor.position + c.turn(local);
            // The sine and cosine of 90 and 180 degrees are not exact in floating point, hence the
            // tolerance. A yaw leaves y alone, so only x and z are compared.
            EXPECT_NEAR(a.gridEnemy[i].x, expected.x, 1e-4) << "yaw " << c.yaw << " tile " << i;
            EXPECT_NEAR(a.gridEnemy[i].z, expected.z, 1e-4) << "yaw " << c.yaw << " tile " << i;
        }
    }
}

// Each DataEdit runs as its own test with a fresh fixture, so one failing edit neither hides nor
// disturbs the others.
class BrokenCopyTest : public EngineTest, public ::testing::WithParamInterface<DataEdit> {};

// The whole message is compared, not a part of it. Rewording an error in the loader therefore
// means changing its row in the table, and an edit that breaks more than one rule also fixes which
// rule is reported.
TEST_P(BrokenCopyTest, NamesTheFileAndTheField) {
    const GameDataResult result = testsupport::loadEdited(GetParam());
    // Not fatal, so that when a broken copy is accepted the next check still prints the message
    // that was expected.
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, GetParam().expected);
}

// Builds a JSON Patch with one operation. "replace" needs its target to exist, so a mistyped
// pointer cannot quietly add a new member. An empty pointer stands for the whole document, which
// the last row uses to swap the top-level object for an array.
json set(const std::string& pointer, json value) { return json::array({{{"op", "replace"}, {"path", pointer}, {"value", std::move(value)}}}); }
// Removing an array element moves the later ones down by one. A patch with several removals must
// go from the highest index to the lowest, as the wheel row does with 3 and then 1; the other way
// round, index 3 would by then hold the old element 4.
json drop(const std::string& pointer) { return json::array({{{"op", "remove"}, {"path", pointer}}}); }

// Each row holds the data file, the patch and the exact error. Pointers address entries by
// position, so reordering a shipped file can break rows here. The file named in the error may
// differ from the one edited: renaming a state in the animators is reported at the fighter or
// carrier that refers to it. Derived numbers show in the messages, as with height 2, where a width
// of 5 gives 10 tiles.
const DataEdit kCoreEdits[] = {
    // Types, required members and ranges.
    {"game/fighters", set("/fighters/3/stats/attackRange", 0),
     "assets/game/fighters.json: fighters[3].stats.attackRange: expected a number > 0"},
    {"game/fighters", set("/fighters/0/stats/health", "120"),
     "assets/game/fighters.json: fighters[0].stats.health: expected a number > 0"},
    {"game/fighters", drop("/fighters/2/stats/damage"),
     "assets/game/fighters.json: fighters[2].stats.damage: missing required member"},
    {"game/fighters", set("/fighters/1/level", 1.5), "assets/game/fighters.json: fighters[1].level: expected an integer"},
    {"game/fighters", set("/fighters/1/chessType", 2),
     "assets/game/fighters.json: fighters[1].chessType: expected an integer from 0 to 1"},
    {"game/fighters", set("/fighters/4/id", "Melee01"), "assets/game/fighters.json: fighters[4].id: duplicate \"Melee01\""},
    {"game/fighters", set("/fighters/0/navAgent/stoppingDistance", 2.5),
     "assets/game/fighters.json: fighters[0].navAgent.stoppingDistance: expected less than stats.attackRange 2.5"},
    {"game/fighters", set("/fighters/0/characterController/height", 0.5),
     "assets/game/fighters.json: fighters[0].characterController.height: expected a height of at least twice the radius"},
    {"game/fighters", set("/fighters/0/mergeEffects", json::array({"MergeHint"})),
     "assets/game/fighters.json: fighters[0].mergeEffects: expected at least three merge effects on an allied piece"},
    // Division hazards and references inside the file.
    {"game/fighters", set("/fighters/0/weapon/fxSkills", json::array()),
     "assets/game/fighters.json: fighters[0].weapon.fxSkills: expected at least one effect (a hit divides its damage by "
     "their number)"},
    {"game/fighters", drop("/fighters/0/weapon/tfSpawns/2"),
     "assets/game/fighters.json: fighters[0].weapon.tfSpawns: expected 3 spawn points, one per effect"},
    {"game/fighters", set("/fighters/0/weapon/moveSets", json::array()),
     "assets/game/fighters.json: fighters[0].weapon.moveSets: expected at least one move set"},
    {"game/fighters", set("/fighters/8/weapon/projectile", "Rock"),
     "assets/game/fighters.json: fighters[8].weapon.projectile: unknown projectile template \"Rock\""},
    {"game/fighters", set("/projectiles/0/speed", -40),
     "assets/game/fighters.json: projectiles[0].speed: expected a number > 0"},
    // References to the animators and the sounds.
    {"game/fighters", set("/fighters/0/animatorController", "Knight"),
     "assets/game/fighters.json: fighters[0].animatorController: unknown animator controller \"Knight\""},
    {"game/fighters", set("/fighters/0/weapon/moveSets/1/animationName", "Attack9"),
     "assets/game/fighters.json: fighters[0].weapon.moveSets[1].animationName: unknown state \"Attack9\" on layer 1 of "
     "\"MeleeFighter\""},
    {"game/fighters", set("/fighters/0/weapon/moveSets/0/activeSound", "swoosh"),
     "assets/game/fighters.json: fighters[0].weapon.moveSets[0].activeSound: unknown sound effect \"swoosh\" (not in "
     "assets/game/sounds.json)"},
    {"game/animators", set("/controllers/0/layers/1/states/2/clip/events/0/function", "Hit"),
     "assets/game/fighters.json: fighters[0].weapon.moveSets[0].animationName: the clip of \"Attack1\" has no "
     "\"TriggerSkill\" event"},
    {"game/animators", set("/controllers/0/parameters/0/name", "Speed"),
     "assets/game/fighters.json: fighters[0].animatorController: \"MeleeFighter\" lacks the Float \"MoveAmount\""},
    {"game/animators", set("/controllers/0/layers/1/states/1/name", "Win"),
     "assets/game/fighters.json: fighters[0].animatorController: \"MeleeFighter\" lacks the state \"Victory\""},
    {"game/animators", set("/controllers/2/layers/1/states/3/name", "Stretch"),
     "assets/game/fighters.json: fighters[6].animatorController: \"BruteFighter\" lacks the state \"Attack\" on layer 1"},
    // Models the code drives outside the fighters: the supply carrier and the traps.
    {"game/arena", drop("/supplyCoin"),
     "assets/game/arena.json: supplyCoin.animatorController: the carrier's walk sets \"MoveAmount\": expected its "
     "animator controller"},
    {"game/arena", set("/supplyCoin/animatorController", "Cart"),
     "assets/game/arena.json: supplyCoin.animatorController: unknown animator controller \"Cart\""},
    {"game/animators", set("/controllers/4/parameters/0/name", "Speed"),
     "assets/game/arena.json: supplyCoin.animatorController: \"SupplyCarrier\" lacks the Float \"MoveAmount\""},
    {"game/animators", set("/controllers/6/layers/0/states/1/name", "Punch"),
     "assets/game/animators.json: controllers: \"BoxingTrap\" lacks the state \"Obs_BoxingHit\" that Obstacle_Boxing "
     "plays"},
    {"game/animators", drop("/controllers/7"),
     "assets/game/animators.json: controllers: no controller \"BearTrap\" for the trap Obstacle31_BearTrap"},
    // Animator controllers on their own.
    {"game/animators", set("/controllers/0/layers/0/states/0/clip/length", 0),
     "assets/game/animators.json: controllers[0].layers[0].states[0].clip.length: expected a number > 0"},
    {"game/animators", set("/controllers/0/layers/1/states/2/clip/events/0/time", 5),
     "assets/game/animators.json: controllers[0].layers[1].states[2].clip.events[0].time: expected a time within the "
     "clip's length 0.9"},
    {"game/animators", set("/controllers/0/layers/0/defaultState", "Sleep"),
     "assets/game/animators.json: controllers[0].layers[0].defaultState: unknown state \"Sleep\""},
    {"game/animators", set("/controllers/0/layers/0/states/1/name", "Idle"),
     "assets/game/animators.json: controllers[0].layers[0].states[1].name: duplicate \"Idle\""},
    {"game/animators", set("/controllers/0/layers/1/states/5/behaviours/0/parameterName", "MoveAmount"),
     "assets/game/animators.json: controllers[0].layers[1].states[5].behaviours[0].parameterName: \"MoveAmount\" is not "
     "a Bool parameter of this controller"},
    {"game/animators", set("/controllers/0/parameters/1/type", "Boolean"),
     "assets/game/animators.json: controllers[0].parameters[1].type: unknown parameter type \"Boolean\" (expected "
     "Float, Int, Bool or Trigger)"},
    // The arena.
    {"game/arena", set("/gridManager/height", 2),
     "assets/game/arena.json: gridManager: width x height is 10: the enemy grid needs at least 15 tiles"},
    {"game/arena", set("/enemyAnchor/position", json::array({0, 0, 140})),
     "assets/game/arena.json: enemyAnchor: the farthest two tiles are 108.3 apart: expected less than the fighters' "
     "search radius 100"},
    {"game/arena", set("/cameraPos2", json::array({0, 28})), "assets/game/arena.json: cameraPos2: expected [x, y, z]"},
    // The catalogues.
    {"game/catalogues", set("/containers/ally/0/chessObject", "Knight01"),
     "assets/game/catalogues.json: containers.ally[0].chessObject: unknown fighter template \"Knight01\""},
    {"game/catalogues", set("/containers/ally/1/chessObject", "Melee03"),
     "assets/game/catalogues.json: containers.ally[1].chessObject: \"Melee03\" is level 3 of type 0, the entry says "
     "level 2 of type 0"},
    {"game/catalogues", set("/containers/enemy/0/chessObject", "Melee01"),
     "assets/game/catalogues.json: containers.enemy[0].chessObject: \"Melee01\" is not an EnemyCharacter"},
    {"game/catalogues", set("/containers/ally/1/level", 1),
     "assets/game/catalogues.json: containers.ally[1]: duplicate entry for level 1 of type 0"},
    {"game/catalogues", drop("/containers/enemy/15"),
     "assets/game/catalogues.json: containers.enemy: covers type 1 up to level 7: expected levels 1 to 8 (the "
     "enemyContainer)"},
    {"game/catalogues", drop("/containers/ally/3"),
     "assets/game/catalogues.json: containers.ally: has level 5 of type 0 but misses a lower level (the allyContainer)"},
    {"game/catalogues", drop("/containers/special/4"),
     "assets/game/catalogues.json: containers.special: misses the melee fighter of level 9 (the specialContainer needs "
     "levels 5 to 9)"},
    {"game/catalogues", json::array({{{"op", "move"}, {"from", "/containers/ally/1"}, {"path", "/containers/ally/0"}}}),
     "assets/game/catalogues.json: containers.ally[0]: expected the melee piece of level 1 (card 0 of the piece "
     "catalogue)"},
    {"game/catalogues", drop("/containers/ally/15"),
     "assets/game/catalogues.json: containers.ally: expected as many melee as ranged entries (the piece catalogue "
     "splits it in halves)"},
    {"game/catalogues", set("/containers/ally/4/chessObject", "Support05"),
     "assets/game/catalogues.json: containers.ally[4].chessObject: expected the template \"Melee05\": its card sprite "
     "is named after it"},
    {"game/catalogues", set("/enemyContainer", "enemies"),
     "assets/game/catalogues.json: enemyContainer: unknown catalogue \"enemies\""},
    // The level table.
    {"game/levels", set("/levels/0/slots/0/index", 15),
     "assets/game/levels.json: levels[0].slots[0].index: expected a tile of the enemy grid, 0 to 14 "
     "(assets/game/arena.json)"},
    {"game/levels", set("/levels/0/slots/1/index", 2),
     "assets/game/levels.json: levels[0].slots[1].index: tile 2 already holds an enemy of this level"},
    {"game/levels", set("/levels/0/slots/0/level", 9),
     "assets/game/levels.json: levels[0].slots[0].level: no enemy of level 9 and type 0 in the enemy catalogue"},
    {"game/levels", set("/levels/3/level", 3), "assets/game/levels.json: levels[3].level: expected 4 (entries are in level order)"},
    // Screens in their order.
    {"game/screens",
     set("/screens", json::array({{{"panel", "MainMenu"}, {"screenName", 0}}, {{"panel", "Ingame"}, {"screenName", 1}},
                                  {{"panel", "BattlePanel"}, {"screenName", 2}}, {{"panel", "EndGame"}, {"screenName", 3}},
                                  {{"panel", "LoseUI"}, {"screenName", 3}}})),
     "assets/game/screens.json: screens[4]: the result screen \"EndGame\" must come after every other ENDGAME panel"},
    {"game/screens", set("/screens/2/screenName", 1), "assets/game/screens.json: screens[2].screenName: BattlePanel registers as 2"},
    {"game/screens", drop("/screens/1"), "assets/game/screens.json: screens: missing panel \"Ingame\""},
    {"game/screens", set("/screens/0/panel", "Shop"), "assets/game/screens.json: screens[0].panel: unknown panel \"Shop\""},
    // Sounds.
    {"game/sounds", drop("/soundsFX/11"), "assets/game/sounds.json: soundsFX: missing the clip \"TickSpin\""},
    {"game/sounds", set("/musics/2/name", "music_run"), "assets/game/sounds.json: musics: missing the clip \"running\""},
    {"game/sounds", set("/soundsFX/1/name", "Ready"), "assets/game/sounds.json: soundsFX[1].name: duplicate \"Ready\""},
    // The wheel.
    {"game/wheel", set("/wheelPieces", json::array()), "assets/game/wheel.json: wheelPieces: expected 1 to 360 slices"},
    {"game/wheel", json::array({{{"op", "remove"}, {"path", "/wheelPieces/3"}}, {{"op", "remove"}, {"path", "/wheelPieces/1"}}}),
     "assets/game/wheel.json: wheelPieces: 2 other slices: expected at least 3 (the third becomes the piece slice)"},
    {"game/wheel",
     json::array({{{"op", "add"}, {"path", "/wheelPieces/-"}, {"value", {{"rewardType", 0}, {"icon", "coin_5"}, {"amount", 1}, {"chanceRate", 1}}}},
                  {{"op", "add"}, {"path", "/wheelPieces/-"}, {"value", {{"rewardType", 0}, {"icon", "coin_6"}, {"amount", 1}, {"chanceRate", 1}}}}}),
     "assets/game/wheel.json: wheelPieces: 6 coin slices: at most 5 keep every coin weight above 0"},
    {"game/wheel",
     [] {
         // The lambda is called on the spot, because a table row needs a finished value and this
         // patch takes a loop to build.
         json patch = json::array();
         // One operation for each index from 0 to 7. The rule concerns the sum of the weights, so
         // all are zeroed in the same patch: a single weight left above 0 could keep the sum
         // positive and the copy valid.
         for (int i = 0; i < 8; ++i)
             patch.push_back({{"op", "replace"}, {"path", "/wheelPieces/" + std::to_string(i) + "/chanceRate"}, {"value", 0}});
         return patch;
     }(),
     "assets/game/wheel.json: wheelPieces: the chanceRate of the slices in the draw sums to 0"},
    {"game/wheel", set("/wheelPieces/3/level", 12), "assets/game/wheel.json: wheelPieces[3].level: no allied piece of level 12 and type 1"},
    {"game/wheel", set("/wheelPieces/2/chanceRate", -5),
     "assets/game/wheel.json: wheelPieces[2].chanceRate: expected an integer from 0 to 1000000"},
    // The chest room.
    {"game/chests", set("/chestCount", 8), "assets/game/chests.json: chestCount: expected an odd number of chests"},
    {"game/chests", set("/chestCount", 1), "assets/game/chests.json: chestCount: expected an integer from 3 to 99"},
    // Durations, speeds and sizes beyond what the game can play.
    {"game/chests", set("/scaleTime", 1e30), "assets/game/chests.json: scaleTime: expected a number <= 10"},
    {"game/fighters", set("/fighters/2/navAgent/speed", 1e30),
     "assets/game/fighters.json: fighters[2].navAgent.speed: expected a number <= 100"},
    {"game/fighters", set("/projectiles/1/lifeTime", 86400),
     "assets/game/fighters.json: projectiles[1].lifeTime: expected a number <= 60"},
    {"game/animators", set("/controllers/1/layers/0/states/0/clip/length", 1e30),
     "assets/game/animators.json: controllers[1].layers[0].states[0].clip.length: expected a number <= 600"},
    {"game/sounds", set("/soundsFX/3/length", 1e30), "assets/game/sounds.json: soundsFX[3].length: expected a number <= 3600"},
    // Unreadable and missing files.
    {"game/chests", set("", json::array({1, 2})), "assets/game/chests.json: expected a JSON object at the top level"},
};
// No name generator is given, so the tests are numbered by their row. Inserting a row in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(CoreFiles, BrokenCopyTest, ::testing::ValuesIn(kCoreEdits));

// These cases need raw text or no file at all. The table cannot hold them, since a patch applies
// only to a document that already parses.
TEST_F(GameDataTest, UnreadableOrMissingFilesAreNamed) {
    // The text stops in the middle of a member. With no document to look into, the error names
    // only the file.
    GameDataResult r = testsupport::loadWith("game/fighters", std::string("{\"fighters\": [ {\"id\": "));
    EXPECT_EQ(r.error, "assets/game/fighters.json: not a readable JSON document");
    // nullopt stands for an absent file, which has its own message, distinct from that for text
    // that cannot be parsed.
    r = testsupport::loadWith("game/sounds", std::nullopt);
    EXPECT_EQ(r.error, "assets/game/sounds.json: missing file");
    // 1e40 lies well within a double's range, so the text parses and the ordinary type check
    // refuses it, with the full path of the field.
    r = testsupport::loadWith("game/levels", std::string("{\"levels\": [{\"level\": 1, \"slots\": [{\"index\": 1e40, "
                                                          "\"level\": 1, \"chessType\": 0}]}]}"));
    EXPECT_EQ(r.error, "assets/game/levels.json: levels[0].slots[0].index: expected an integer");
    // 4294967296 is 2 to the power 32, and its low 32 bits are all 0. Cut down to 32 bits it would
    // turn into tile 0, a valid index, so the range must be checked before narrowing.
    r = testsupport::loadWith("game/levels", std::string("{\"levels\": [{\"level\": 1, \"slots\": [{\"index\": 4294967296, "
                                                          "\"level\": 1, \"chessType\": 0}]}]}"));
    EXPECT_EQ(r.error, "assets/game/levels.json: levels[0].slots[0].index: expected an integer that fits 32 bits");
    // A number past a double's range stops the parse: the place it stood in is named.
    r = testsupport::loadWith("game/chests", std::string("{\"chestCount\": 9, \"scaleTime\": 1e400}"));
    EXPECT_EQ(r.error, "assets/game/chests.json: scaleTime: expected a finite number");
    // The first slot lacks its level and chessType, and the second has an array where a number
    // belongs, yet neither is reported: the parse stops at -1e400 before members are checked. The
    // path counts from 0 through nested arrays, so the second number of the second slot's level is
    // slots[1].level[1].
    r = testsupport::loadWith("game/levels", std::string("{\"levels\": [{\"level\": 1, \"slots\": [{\"index\": 0}, "
                                                          "{\"index\": 1, \"level\": [2, -1e400]}]}]}"));
    EXPECT_EQ(r.error, "assets/game/levels.json: levels[0].slots[1].level[1]: expected a finite number");
}

}  // namespace
