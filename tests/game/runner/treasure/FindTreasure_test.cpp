/*
 * Builds the treasure mini game on small hand-made boards and checks its cell geometry, path
 * search, level loading and the hero's walks. A board is described as TreasureData and handed to
 * build(), which runs one frame before it looks up the level and the hero. Tests then query the
 * level directly or tap cells through the simulated pointer and wait for the walk to end. The
 * manager, level and hero pointers belong to the scene of the latest build, so after an engine
 * reset build() has to run again before they are used.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/runner/treasure/FindTreasureAdventure.h"
#include "game/runner/treasure/TreasurePrefab.h"
#include "host/Host.h"
#include "host/Input.h"
#include "host/LogCapture.h"
#include "platform/Camera.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "support/Fixture.h"
#include "support/MathChecks.h"

namespace {

using FindTreasure::Coord;
using FindTreasure::FindTreasureAdventure;
using FindTreasure::FindTreasureLevel;
using FindTreasure::ObjInLevel;
using FindTreasure::ObjKind;
using FindTreasure::ObjStats;
using FindTreasure::PlayerObj;
using FindTreasure::TreasureData;
using FindTreasure::TreasureLevel;
using platform::Vector3;

constexpr int kWall = 1, kPotion = 2, kSlime = 3;

// Sets up a board without level records, enough for geometry tests. The ids given here are what a
// level's objects refer to, so an id outside this list, such as 99, finds no template. The wall is
// the one entry flagged false, and its cell is the kind the path search must avoid.
TreasureData catalogue(int sizeX, int sizeY, float size = 1) {
    TreasureData d;
    d.gridSizeX = sizeX;
    d.gridSizeY = sizeY;
    d.size = size;
    d.playerSpeed = 4;
    d.objectContainer.objOnMap = {{"EndPoint", ObjKind::EndPoint, -2, true},
                                  {"Wall", ObjKind::WallObject, kWall, false},
                                  {"Potion", ObjKind::HealthItem, kPotion, true},
                                  {"Slime", ObjKind::Mob, kSlime, true}};
    return d;
}

// A board of that size with the one level given.
TreasureData board(int sizeX, int sizeY, TreasureLevel level) {
    TreasureData d = catalogue(sizeX, sizeY);
    d.levels.listLevel = {std::move(level)};
    return d;
}

ObjInLevel wall(int x, int y) { return ObjInLevel(kWall, Coord(x, y), ObjStats{}); }

// Copies grid positions out of the nodes, so a path can be compared by value with a literal list
// and a failed check does not depend on node addresses.
std::vector<Coord> coords(const std::vector<Node*>& path) {
    std::vector<Coord> out;
    for (const Node* n : path) out.emplace_back(n->gridX, n->gridY);
    return out;
}

// The mini game built from `data` and started (level "find_treasure_level").
class TreasureTest : public EngineTest {
protected:
    // The frame is run before the pointers are read, so the level and the hero are in place by
    // then. Any saved level number has to be stored before this call.
    void build(const TreasureData& data) {
        manager = FindTreasure::BuildTreasureHunt(data);
        host::Engine::step();
        level = manager->levelController.get();
        hero = manager->playerObj.get();
    }
    Node* node(int x, int y) const { return level->GetNode(Coord(x, y)); }
    // Presses and releases the pointer over a cell's centre.
    void tap(int x, int y) {
        // Press and release fall in separate frames, so the game sees the pointer down in one and
        // up in the next. The cell must lie on the board, because node() gives null outside it and
        // is dereferenced here.
        const Vector3 p = manager->mainCamera->WorldToScreenPoint(node(x, y)->transform().position());
        host::Input::press({p.x, p.y});
        host::Engine::step();
        host::Input::release();
        host::Engine::step();
    }
    bool walkEnds() {
        // False means that 30 seconds of engine time passed with the hero still walking, so
        // callers assert on it before they read the final position.
        return host::Engine::runUntil([&] { return !hero->isInteracting; }, 30);
    }
    float moveAmount() const { return hero->animator->GetFloat("MoveAmount"); }
    // Needs a loaded level: on an empty board currentNodeStand is unset and must not be followed.
    Coord standing() const { return Coord(hero->currentNodeStand->gridX, hero->currentNodeStand->gridY); }

    FindTreasureAdventure* manager = nullptr;
    FindTreasureLevel* level = nullptr;
    PlayerObj* hero = nullptr;
};

TEST_F(TreasureTest, BoardLayoutNeighboursAndDistances) {
    struct Layout {
        int sizeX, sizeY;
        float size;
        Coord cell;
        Vector3 local;
    };
    // The expected points put y along local x and x along local z, starting at minus half of sizeX
    // and sizeY times the cell size. On the 4 by 2 board cell (3, 1) gives x = -2 + 1 = -1 and z =
    // -1 + 3 = 2. This uneven board is the row that would reveal swapped axes, which square boards
    // hide.
    const Layout layouts[] = {
        {3, 3, 2, {0, 0}, {-3, 0, -3}},
        {3, 3, 2, {0, 2}, {1, 0, -3}},
        {3, 3, 2, {2, 0}, {-3, 0, 1}},
        {4, 2, 1, {3, 1}, {-1, 0, 2}},
    };
    for (const Layout& l : layouts) {
        // Each row needs a scene of its own, and the nodes of the row before are gone after this.
        host::Engine::reset();
        build(catalogue(l.sizeX, l.sizeY, l.size));
        const Node* n = node(l.cell.x, l.cell.y);
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(testsupport::nearPoint(n->transform().localPosition(), l.local, 1e-5f)) << l.cell.x << "," << l.cell.y;
        EXPECT_TRUE(testsupport::nearPoint(n->transform().localScale(), {l.size, 1, l.size}, 1e-5f));
    }

    host::Engine::reset();
    build(catalogue(4, 4));
    const FindTreasure::Grid& grid = *level->grid.get();
    // Neighbours come in ascending x, then ascending y, with diagonals included and the cell
    // itself left out. The order matters, since it decides which of two equally good cells enters
    // the open list first.
    EXPECT_EQ(coords(grid.GetNeighbors(*node(0, 0))), (std::vector<Coord>{{0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(coords(grid.GetNeighbors(*node(0, 2))), (std::vector<Coord>{{0, 1}, {0, 3}, {1, 1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(coords(grid.GetNeighbors(*node(1, 1))),
              (std::vector<Coord>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
    EXPECT_EQ(node(4, 0), nullptr);
    EXPECT_EQ(node(0, -1), nullptr);

    // A diagonal step costs 14 and a straight one 10. From (0, 0) to (3, 1) that is one diagonal
    // and two straight steps, 14 + 20 = 34.
    struct Dist {
        Coord a, b;
        int d;
    };
    for (const Dist& c : {Dist{{0, 0}, {3, 1}, 34}, Dist{{0, 0}, {2, 2}, 28}, Dist{{3, 3}, {0, 3}, 30}})
        EXPECT_EQ(FindTreasureLevel::DistanceNode(*node(c.a.x, c.a.y), *node(c.b.x, c.b.y)), c.d);
}

TEST_F(TreasureTest, PathGoesAroundAWallAndLeavesTheStartOut) {
    // The wall fills column x = 2 from y = 0 to 3, which leaves (2, 4) as the way through on this
    // 5 by 5 board.
    build(board(5, 5, {1, {0, 0}, {4, 4}, {wall(2, 0), wall(2, 1), wall(2, 2), wall(2, 3)}}));

    const auto path = level->FindPath(node(0, 0), node(4, 0));
    ASSERT_TRUE(path.has_value());
    ASSERT_FALSE(path->empty());
    const std::vector<Coord> cells = coords(*path);
    EXPECT_EQ(cells.back(), Coord(4, 0));
    // The path is walked step by step from the start cell, which it leaves out, so prev begins
    // there. A jump of more than one cell on either axis would mean a hole in the path.
    int cost = 0;
    Coord prev{0, 0};
    for (const Coord& c : cells) {
        EXPECT_FALSE(c == Coord(0, 0));
        EXPECT_TRUE(node(c.x, c.y)->walkable) << c.x << "," << c.y;
        EXPECT_LE(std::abs(c.x - prev.x), 1);
        EXPECT_LE(std::abs(c.y - prev.y), 1);
        cost += FindTreasureLevel::DistanceNode(*node(prev.x, prev.y), *node(c.x, c.y));
        prev = c;
    }
    EXPECT_NE(std::find(cells.begin(), cells.end(), Coord(2, 4)), cells.end());  // the only gap
    // Each half is two diagonal and two straight steps, 28 + 20 = 48. That needs the diagonal from
    // (1, 3) to (2, 4), which brushes the wall cell (2, 3), so cutting a wall's corner is allowed.
    EXPECT_EQ(cost, 96);  // 48 to the gap and 48 back down: the shortest way round

    // Walled in: no path; the cell itself: an empty path.
    EXPECT_FALSE(level->FindPath(node(0, 0), node(2, 0)).has_value());
    const auto self = level->FindPath(node(3, 3), node(3, 3));
    ASSERT_TRUE(self.has_value());
    EXPECT_TRUE(self->empty());
}

TEST_F(TreasureTest, EqualCostsPreferTheLowerHeuristicThenTheEarlierOpenCell) {
    // From (1, 0) both side cells cost 14 so far and 14 to go, 28 in total, while (0, 0) comes to
    // 10 + 24 = 34 and loses.
    build(board(3, 3, {1, {1, 0}, {0, 0}, {wall(1, 1)}}));
    // (0, 1) and (2, 1) tie on both costs; (0, 1) entered the open list first.
    const auto path = level->FindPath(node(1, 0), node(1, 2));
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(coords(*path), (std::vector<Coord>{{0, 1}, {1, 2}}));
}

TEST_F(TreasureTest, LevelLoadsObjectsEndPointAndHeroAndSkipsWhatLiesOffTheBoard) {
    const TreasureData d = board(4, 4,
                                 {3,
                                  {0, 1},
                                  {3, 3},
                                  {wall(1, 1), ObjInLevel(kPotion, Coord(2, 2), ObjStats{30}), wall(4, 0), wall(0, -1),
                                   ObjInLevel(99, Coord(0, 0), ObjStats{})}});
    // Stored before build(), because the saved number picks the record to load; it matches the
    // record's first value, 3.
    platform::PlayerPrefs::SetInt("find_treasure_level", 3);
    build(d);

    EXPECT_FALSE(node(1, 1)->walkable);
    ASSERT_TRUE(node(2, 2)->obj);
    EXPECT_EQ(node(2, 2)->obj->typeID, kPotion);
    EXPECT_TRUE(testsupport::nearPoint(node(2, 2)->obj->transform().position(), node(2, 2)->transform().position(), 1e-4f));
    ASSERT_TRUE(node(3, 3)->obj);
    EXPECT_EQ(node(3, 3)->obj->typeID, -2);
    // The object with the unknown id is dropped and its cell stays empty, while the rest of the
    // level still loads.
    EXPECT_FALSE(node(0, 0)->obj);
    EXPECT_EQ(standing(), Coord(0, 1));
    EXPECT_EQ(hero->currentHealth, 100);
    EXPECT_TRUE(host::LogCapture::contains("object 1 at (4, 0) lies off the board"));
    EXPECT_TRUE(host::LogCapture::contains("object 1 at (0, -1) lies off the board"));
    EXPECT_TRUE(host::LogCapture::contains("no object template 99"));

    // A level without a record: the empty board only, logged.
    host::Engine::reset();
    platform::PlayerPrefs::SetInt("find_treasure_level", 8);
    build(d);
    EXPECT_TRUE(host::LogCapture::contains("no level record 8"));
    EXPECT_NE(node(3, 3), nullptr);
    EXPECT_FALSE(node(3, 3)->obj);
    EXPECT_FALSE(hero->currentNodeStand);
}

TEST_F(TreasureTest, HeroWalksFromTapToTapMeetingWhatStandsOnTheWay) {
    build(board(5, 5,
                {1,
                 {0, 0},
                 {4, 4},
                 {ObjInLevel(kPotion, Coord(0, 2), ObjStats{30}), ObjInLevel(kSlime, Coord(4, 2), ObjStats{20})}}));

    // The straight path costs 30 and any detour costs more, so the hero is sure to cross (0, 2)
    // and meet the potion.
    tap(0, 3);
    EXPECT_TRUE(hero->isInteracting);
    EXPECT_EQ(moveAmount(), 1);
    // A tap while walking is ignored.
    tap(4, 4);
    ASSERT_TRUE(walkEnds());
    EXPECT_EQ(standing(), Coord(0, 3));
    EXPECT_TRUE(testsupport::nearPoint(hero->transform().position(), node(0, 3)->transform().position(), 1e-4f));
    EXPECT_EQ(moveAmount(), 0);
    EXPECT_EQ(hero->currentHealth, 30);  // the potion on (0, 2) on the way

    // The next tap is taken: onto the mob's cell.
    tap(4, 2);
    EXPECT_TRUE(hero->isInteracting);
    ASSERT_TRUE(walkEnds());
    EXPECT_EQ(standing(), Coord(4, 2));
    EXPECT_EQ(hero->currentHealth, -20);
}

TEST_F(TreasureTest, TapWithoutAPathStartsNoWalkAndTheNextTapIsTaken) {
    build(board(4, 4, {1, {0, 0}, {1, 0}, {wall(2, 2), wall(2, 3), wall(3, 2)}}));  // (3, 3) is walled in

    // The two targets fail differently: the search finds no path to (3, 3) and an empty one to the
    // hero's own cell. Neither may leave isInteracting set, or the later tap on (1, 1) would be
    // ignored as one made during a walk.
    for (Coord target : {Coord(3, 3), Coord(0, 0)}) {  // unreachable, then the hero's own cell
        tap(target.x, target.y);
        EXPECT_FALSE(hero->isInteracting) << target.x << "," << target.y;
        EXPECT_EQ(moveAmount(), 0);
        EXPECT_EQ(standing(), Coord(0, 0));
    }
    tap(1, 1);
    EXPECT_TRUE(hero->isInteracting);
    ASSERT_TRUE(walkEnds());
    EXPECT_EQ(standing(), Coord(1, 1));
}

}  // namespace
