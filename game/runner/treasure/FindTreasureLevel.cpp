/*
 * Turns a stored level record into a board and answers path queries on it. Initialize must run
 * first, since it fills the grid and manager handles that the other methods read. LoadLevel has
 * the Grid build its cells, clones object templates onto the listed ones and then stands the hero
 * on the start. FindPath runs A* over the same cells: it reads the walkable flags that
 * Node::SetObj wrote and keeps its costs and parent links in the nodes themselves, so each search
 * overwrites marks left by earlier ones.
 */
#include "game/runner/treasure/FindTreasureLevel.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include <fmt/format.h>

#include "game/runner/treasure/FindTreasureAdventure.h"
#include "platform/Log.h"

namespace FindTreasure {

using platform::Debug;
using platform::GameObject;

void FindTreasureLevel::Initialize(FindTreasureAdventure* m) {
    Grid* g = gameObject().GetComponent<Grid>();
    grid = g ? g->handle<Grid>() : platform::Handle<Grid>();
    manager = m ? m->handle<FindTreasureAdventure>() : platform::Handle<FindTreasureAdventure>();
}

void FindTreasureLevel::LoadLevel(int level) {
    Grid* g = grid.get();
    if (!g) {
        Debug::LogWarning("FindTreasure: LoadLevel without a board");
        return;
    }
    // The board is rebuilt before the record is looked up, so a missing record still leaves fresh
    // cells, with no objects on them.
    g->CreateGrid();
    const TreasureLevel* record = levelContainer.GetLevel(level);
    if (!record) {
        Debug::LogWarning(fmt::format("FindTreasure: no level record {}; the board stays empty", level));
        return;
    }
    FindTreasureAdventure* m = manager.get();
    // Two entries on one cell do not stack: SetObj destroys the object already there, so the later
    // entry wins.
    auto place = [&](int id, const Coord& coord, const ObjStats& stats) {
        const ObjOnMap* templ = objectContainer.GetObj(id);
        if (!templ) {
            Debug::LogWarning(fmt::format("FindTreasure: level {}: no object template {}", level, id));
            return;
        }
        Node* node = GetNode(coord);
        if (!node) {
            Debug::LogWarning(fmt::format("FindTreasure: level {}: object {} at ({}, {}) lies off the board", level, id,
                                          coord.x, coord.y));
            return;
        }
        ObjOnMap* obj = GameObject::Instantiate(templ);
        if (!obj) return;
        obj->Initialize(m, stats);
        node->SetObj(obj);
    };
    for (const ObjInLevel& entry : record->objInLevels) place(entry.id, entry.coord, entry.objStats);
    // Placed after the entries, so the end point displaces an object listed for the same cell.
    place(kEndPointTypeId, record->endPos, ObjStats{});

    PlayerObj* hero = m ? m->playerObj.get() : nullptr;
    Node* start = GetNode(record->startPos);
    if (!start)
        Debug::LogWarning(fmt::format("FindTreasure: level {}: the start ({}, {}) lies off the board", level,
                                      record->startPos.x, record->startPos.y));
    else if (hero)
        hero->SetToNode(start);
}

Node* FindTreasureLevel::GetNode(const Coord& coord) const {
    const Grid* g = grid.get();
    // Inside these bounds the result can still be null, when the cells were not built or a clone
    // failed.
    if (!g || coord.x < 0 || coord.y < 0 || coord.x >= g->gridSizeX || coord.y >= g->gridSizeY) return nullptr;
    return g->At(coord.x, coord.y);
}

// Costs ten per straight step and fourteen per diagonal one (about 10 times the square root of 2),
// which keeps them integers. For dx = 3 and dy = 1, lo is 1 and hi is 3, giving 14 + 20 = 34.
int FindTreasureLevel::DistanceNode(const Node& a, const Node& b) {
    const int dx = std::abs(a.gridX - b.gridX), dy = std::abs(a.gridY - b.gridY);
    const int lo = std::min(dx, dy), hi = std::max(dx, dy);
    return 14 * lo + 10 * (hi - lo);
}

std::optional<std::vector<Node*>> FindTreasureLevel::FindPath(Node* startNode, Node* endNode) {
    const Grid* g = grid.get();
    if (!g || !startNode || !endNode) return std::nullopt;
    // The open list is scanned in full for its best cell; membership is kept
    // in sets beside it.
    std::vector<Node*> open{startNode};
    std::unordered_set<const Node*> inOpen{startNode};
    std::unordered_set<const Node*> closed;
    // The start keeps the gCost an earlier search left on it. That shifts all the g costs of this
    // search by the same amount, so the comparisons come out the same.
    while (!open.empty()) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < open.size(); ++i) {
            const Node* n = open[i];
            const Node* b = open[best];
            // On equal totals the cell nearer the end wins. From [0, 0] to [2, 1], cell [1, 1] has
            // 14 + 10 and [1, 0] has 10 + 14; both make 24, and [1, 1] is taken for its smaller
            // hCost.
            if (n->fCost() < b->fCost() || (n->fCost() == b->fCost() && n->hCost < b->hCost)) best = i;
        }
        Node* current = open[best];
        open.erase(open.begin() + std::ptrdiff_t(best));
        inOpen.erase(current);
        closed.insert(current);

        // When start and end are the same cell this holds in the first round, and the result is an
        // empty path rather than nullopt.
        if (current == endNode) {
            std::vector<Node*> path;
            // Each cell reached in this search has its parent set in it, so the
            // walk back ends at the start; the bound only guards the walk.
            const std::size_t bound = std::size_t(std::max(g->gridSizeX, 0)) * std::size_t(std::max(g->gridSizeY, 0));
            for (Node* n = endNode; n != startNode; n = n->parent()) {
                if (!n || path.size() > bound) {
                    Debug::LogWarning("FindTreasure: a path's links do not lead back to its start");
                    return std::nullopt;
                }
                path.push_back(n);
            }
            std::reverse(path.begin(), path.end());
            return path;
        }

        for (Node* neighbour : g->GetNeighbors(*current)) {
            // The end cell gets no exception: if its object is not walkable, it is never opened
            // and the search fails.
            if (!neighbour->walkable || closed.count(neighbour)) continue;
            const int cost = current->gCost + DistanceNode(*current, *neighbour);
            const bool known = inOpen.count(neighbour) != 0;
            // A cell not yet opened in this search may carry a gCost from an earlier one, so its
            // cost is taken without regard to the old value.
            if (cost < neighbour->gCost || !known) {
                neighbour->gCost = cost;
                neighbour->hCost = DistanceNode(*neighbour, *endNode);
                neighbour->parent(current);
                if (!known) {
                    open.push_back(neighbour);
                    inOpen.insert(neighbour);
                }
            }
        }
    }
    return std::nullopt;
}

void FindTreasureLevel::remapReferences(const platform::CloneMap& map) {
    for (auto& h : objectContainer.objOnMap) h = map.remap(h);
    grid = map.remap(grid);
    manager = map.remap(manager);
}

}  // namespace FindTreasure
