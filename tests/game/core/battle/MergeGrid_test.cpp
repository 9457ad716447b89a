/*
 * Checks the tile grid and what dragging does to the allied pieces standing on it. The grid test
 * builds tiles from a bare template, while the others run on the full battle level: they place
 * pieces first, and the drag tests then call Prepare(), since dragging is not allowed before it,
 * and send presses through the camera and the input. A piece's place is held by its tile, by its
 * own index, by its position and by the stored roster, and the drag tests check that these agree
 * after a drop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleScene.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/battle/GridManager.h"
#include "game/core/battle/Tiled.h"
#include "game/core/fighter/AllyCharacter.h"
#include "game/core/save/ChessManager.h"
#include "platform/SpriteRenderer.h"
#include "support/MathChecks.h"

namespace {

using battletest::BattleSceneTest;
using davazi::sdk::PlayerPrefsUtil;
using platform::GameObject;
using platform::Vector3;
using Tovu::AICharacter;
using Tovu::ChessType;

// The colour of a tile's borders when no drag marks it.
const platform::Color kWhite{1, 1, 1, 1};

// The roster stored under "chess_info" now.
Tovu::ChessManager storedRoster() {
    // Parses the preference text itself instead of asking the data manager, so a change that was
    // made in memory but not saved is noticed. Unreadable text fails the test and yields an empty
    // roster, which lets the caller go on.
    auto r = Tovu::ChessManager::fromJson(PlayerPrefsUtil::chessInfo(), "chess_info");
    EXPECT_TRUE(r.has_value());
    return r.value_or(Tovu::ChessManager{});
}

// Demands exactly four borders first; without that, a tile with no borders would pass as having
// the right colour.
bool allBorders(const Tovu::Tiled& tile, const platform::Color& c) {
    auto b = tile.borders();
    if (b.size() != 4) return false;
    for (auto* r : b)
        if (!(r->color == c)) return false;
    return true;
}

class GridTest : public EngineTest {};

TEST_F(GridTest, TilesAreLaidOutRowAfterRowSizedAndHiddenUntilShown) {
    GameObject* tileTemplate = Tovu::BuildTileTemplate();
    auto* grid = GameObject::Create("Grid")->AddComponent<Tovu::GridManager>();
    grid->width = 5;
    grid->height = 3;
    grid->sizeTile = 4;
    grid->tiled = tileTemplate->GetComponent<Tovu::Tiled>()->handle<Tovu::Tiled>();
    GameObject* anchor = GameObject::Create("Anchor");
    // Off the origin on purpose: tiles laid out in world space instead of relative to the anchor
    // would be 100 off in the local positions below.
    anchor->transform().setPosition({100, 0, 0});
    host::Engine::step();
    // The last argument decides whether the new tiles are visible; the second grid below passes
    // true.
    const auto tiles = grid->CreateGrid(anchor->transform(), false, false);
    ASSERT_EQ(tiles.size(), 15u);
    // Columns are centred on the anchor, (column - 2) * 4, while rows start at the anchor and grow
    // along z. Tile 7 is column 2 of row 1 and so lies at (0, 0, 4).
    const float xs[] = {-8, -4, 0, 4, 8};
    for (int i = 0; i < 15; ++i) {
        const Tovu::Tiled* t = tiles[std::size_t(i)];
        EXPECT_EQ(t->index, i);
        EXPECT_EQ(t->gameObject().name(), "Tile " + std::to_string(i));
        EXPECT_TRUE(testsupport::nearPoint(t->transform().localPosition(), {xs[i % 5], 0, 4.0f * float(i / 5)}, 1e-6f));
        EXPECT_FALSE(t->visible());
    }
    // Size 4: the collider and the border strips at the edges.
    const Tovu::Tiled* t = tiles[0];
    // The collider is 0.1 smaller than the tile, 4 - 0.1 = 3.9, and half as high as it is wide.
    EXPECT_TRUE(testsupport::nearPoint(t->collider()->size, {3.9f, 1.95f, 3.9f}, 1e-5f));
    const auto borders = t->borders();
    ASSERT_EQ(borders.size(), 4u);
    // The strips come in a fixed order: negative x, positive x, positive z, negative z. They lie
    // at 3.9 / 2 = 1.95 from the centre, and the two on the z sides have the same local scale as
    // the others.
    const Vector3 at[] = {{-1.95f, 0.15f, 0}, {1.95f, 0.15f, 0}, {0, 0.15f, 1.95f}, {0, 0.15f, -1.95f}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(testsupport::nearPoint(borders[i]->transform().localPosition(), at[i], 1e-5f)) << i;
        EXPECT_TRUE(testsupport::nearPoint(borders[i]->transform().localScale(), {0.1f, 4, 1}, 1e-6f)) << i;
    }
    // A second grid numbers from 0 again; both are in gridAll; DeactiveGrid hides them all.
    const auto second = grid->CreateGrid(anchor->transform(), false, true);
    // The returned list holds just the new grid's tiles, while gridAll keeps growing: 15 + 15 =
    // 30.
    EXPECT_EQ(second[0]->index, 0);
    EXPECT_TRUE(second[3]->visible());
    EXPECT_EQ(grid->gridAll.size(), 30u);
    grid->DeactiveGrid();
    for (auto& h : grid->gridAll) EXPECT_FALSE(h->visible());
}

class MergeGridTest : public BattleSceneTest {};

TEST_F(MergeGridTest, DraggingOntoAnEqualPieceMergesThemIntoTheNextLevelAndStoresTheRosterAtOnce) {
    ally(1, ChessType::MELEE, 0);
    ally(1, ChessType::MELEE, 1);
    // A bystander of another kind, which must come through the merge with its level and tile
    // unchanged.
    ally(1, ChessType::RANGER, 4);
    Prepare();
    ASSERT_NE(battle->BattlePanel(), nullptr);
    EXPECT_EQ(PlayerPrefsUtil::firstTime(), 1);  // the merge hint was offered once

    dragTile(0, 1);
    EXPECT_EQ(on(0), nullptr);
    AICharacter* merged = on(1);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->level, 2);
    EXPECT_EQ(merged->chessType, ChessType::MELEE);
    EXPECT_EQ(merged->index, 1);
    EXPECT_TRUE(testsupport::nearPoint(merged->transform().position(), allyTile(1)->transform().position(), 1e-4f));
    EXPECT_EQ(battle->allyCrowd.size(), 2u);
    // A new highest melee level, kept with the roster.
    EXPECT_EQ(dataManager->chessManager.highestMeleeLevel, 2);
    const Tovu::ChessManager stored = storedRoster();
    // The comparison depends on order: the two merged pieces leave the roster and the new one is
    // appended, so it follows the ranger although its tile number is lower.
    EXPECT_EQ(stored.chessPieces, (std::vector<Tovu::ChessStats>{{ChessType::RANGER, 1, 4}, {ChessType::MELEE, 2, 1}}));
    EXPECT_EQ(stored.highestMeleeLevel, 2);
    // The release must also end the drag, leaving no touch and no selected tile behind.
    EXPECT_FALSE(battle->isTouched());
    EXPECT_EQ(battle->currentTileSelect(), nullptr);
}

TEST_F(MergeGridTest, DraggingOntoAnEmptyTileMovesThePieceAndStoresItsNewTile) {
    AICharacter* piece = ally(2, ChessType::RANGER, 0);
    Prepare();
    dragTile(0, 7);
    EXPECT_EQ(on(0), nullptr);
    // The same object must arrive, not a new piece of equal kind and level.
    EXPECT_EQ(on(7), piece);
    EXPECT_EQ(piece->index, 7);
    EXPECT_EQ(storedRoster().chessPieces, (std::vector<Tovu::ChessStats>{{ChessType::RANGER, 2, 7}}));
}

TEST_F(MergeGridTest, ADropThatIsNoMoveOrMergeSendsThePieceBackToItsTile) {
    // Unequal pieces never swap; the top level cannot merge; a drop on the own
    // tile changes nothing, and a press off the grid picks nothing up.
    struct Case {
        const char* what;
        int draggedLevel;
        ChessType draggedType;
        int otherLevel;
        ChessType otherType;
        bool offGrid;
        bool ontoOwnTile;
    };
    // Read from the catalogue, so the case still tests the top level when the shipped data gains
    // levels.
    const int top = battletest::shippedData().catalogues.chessContainer.topLevel(ChessType::MELEE);
    const Case cases[] = {
        {"melee onto ranger of the same level", 2, ChessType::MELEE, 2, ChessType::RANGER, false, false},
        {"melee onto melee of another level", 1, ChessType::MELEE, 2, ChessType::MELEE, false, false},
        {"two pieces at the top level", top, ChessType::MELEE, top, ChessType::MELEE, false, false},
        {"onto its own tile", 1, ChessType::MELEE, 2, ChessType::MELEE, false, true},
        {"a press off the grid", 1, ChessType::MELEE, 1, ChessType::MELEE, true, false},
    };
    // Each case on its own pair of tiles: (0, 1), (3, 4), ...
    std::vector<std::pair<AICharacter*, AICharacter*>> pieces;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Case i takes tiles 3i and 3i + 1, so the last one, i = 4, uses 12 and 13. The pairs are
        // placed together because the preparation is opened once for the whole table.
        pieces.emplace_back(ally(c.draggedLevel, c.draggedType, int(3 * i)),
                            ally(c.otherLevel, c.otherType, int(3 * i + 1)));
    }
    Prepare();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const int own = int(3 * i), next = own + 1;
        auto [dragged, other] = pieces[i];
        // Taken anew for each case: a refused drop must leave the stored text exactly as it was.
        const std::string before = PlayerPrefsUtil::chessInfo();
        // This case's two pieces are equal, so if the press did pick one up, the release on the
        // next tile would merge them and the checks below would fail.
        if (c.offGrid)
            drag(allyTile(own)->transform().position() + Vector3{0, 0, -20}, allyTile(next)->transform().position());
        else
            dragTile(own, c.ontoOwnTile ? own : next);
        EXPECT_EQ(on(own), dragged);
        EXPECT_EQ(on(next), other);
        EXPECT_EQ(dragged->index, own);
        EXPECT_EQ(dragged->level, c.draggedLevel);
        EXPECT_TRUE(testsupport::nearPoint(dragged->transform().position(), allyTile(own)->transform().position(), 1e-4f));
        // Five cases with two pieces each make 10; a merge in an earlier case would show up here
        // as well.
        EXPECT_EQ(battle->allyCrowd.size(), 2 * std::size(cases));
        EXPECT_EQ(PlayerPrefsUtil::chessInfo(), before);
        EXPECT_TRUE(allBorders(*allyTile(own), kWhite));
        EXPECT_TRUE(allBorders(*allyTile(next), kWhite));
    }
}

TEST_F(MergeGridTest, MergeHintsMarkEveryEqualPairAndStopWhenTheFightStarts) {
    // The effects belong to AllyCharacter, while the spawning helper returns the base type, hence
    // the casts and the check that they succeeded.
    auto* a = dynamic_cast<Tovu::AllyCharacter*>(ally(3, ChessType::MELEE, 0));
    auto* b = dynamic_cast<Tovu::AllyCharacter*>(ally(3, ChessType::MELEE, 5));
    auto* c = dynamic_cast<Tovu::AllyCharacter*>(ally(3, ChessType::RANGER, 6));
    ASSERT_TRUE(a && b && c);
    PlayerPrefsUtil::firstTime(1);
    EXPECT_TRUE(battle->Check4Merge(true));
    EXPECT_TRUE(a->mergeEffects[0]->isPlaying());
    EXPECT_TRUE(b->mergeEffects[0]->isPlaying());
    EXPECT_FALSE(c->mergeEffects[0]->isPlaying());
    EXPECT_EQ(PlayerPrefsUtil::firstTime(), 1);
    // The equal pair is still on the grid; passing false switches the effects off and returns
    // false regardless.
    EXPECT_FALSE(battle->Check4Merge(false));
    EXPECT_FALSE(a->mergeEffects[0]->isPlaying());
    EXPECT_FALSE(b->mergeEffects[0]->isPlaying());
}

}  // namespace
