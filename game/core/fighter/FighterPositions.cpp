#include "game/core/fighter/FighterPositions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "game/core/fighter/AICharacter.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/world/Transform.h"

namespace Tovu {

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int kMaxCellsAcross = 256;
}  // namespace

bool FighterPositions::isGone(const AICharacter* fighter) { return fighter->isDestroyed(); }

void FighterPositions::clear() {
    entries_.clear();
    fighters_.clear();
    releases_ = 0;
    marks_ = 0;
    parent_ = nullptr;
    shared_ = false;
    frame_ = -1;
    changes_ = 0;
    gridded_ = false;
}

// The list is the one taken when it holds the same fighters in the same order
// and nothing of the scene was freed since (so none of them is a new fighter
// at an old one's address).
bool FighterPositions::sameList(const std::vector<AICharacter*>& list) {
    if (list.size() != fighters_.size()) return false;
    if (!list.empty() && std::memcmp(list.data(), fighters_.data(), list.size() * sizeof(AICharacter*)) != 0)
        return false;
    return platform::Scene::releases() == releases_;
}

void FighterPositions::take(const std::vector<AICharacter*>& list) {
    releases_ = platform::Scene::releases();
    marks_ = platform::Scene::destroyMarks();
    fighters_.assign(list.begin(), list.end());
    entries_.clear();
    entries_.reserve(list.size());
    for (AICharacter* f : list) {
        Entry e;
        e.fighter = f;
        // A destroyed fighter stays destroyed: never looked at again.
        if (f && !f->isDestroyed()) e.object = &f->gameObject();
        entries_.push_back(e);
    }
    refresh();
}

void FighterPositions::NoteTurn(std::uint64_t before, const platform::GameObject& turned) {
    if (changes_ != before || frame_ != platform::Time::frameCount() || !shared_) return;
    // Our fighters all hang from `parent_`: the turn moved them only if it
    // turned that parent or something above it.
    for (const platform::GameObject* up = parent_; up; up = up->parent())
        if (up == &turned) return;
    // Bring the turned transform up to date, so that its next change shows
    // in the count again.
    (void)turned.transform().localToWorldMatrix();
    changes_ = platform::Transform::changeCount();
}

// Reading a position leaves the transform up to date, so the next change to
// it (or above it, or of its parent) shows in Transform::changeCount().
void FighterPositions::refresh() {
    shared_ = true;
    parent_ = nullptr;
    bool first = true;
    for (Entry& e : entries_) {
        if (!e.object) continue;
        e.world = e.object->transform().position();
        const platform::GameObject* parent = e.object->parent();
        if (first) parent_ = parent;
        else if (parent != parent_) shared_ = false;
        first = false;
    }
    buildGrid();
}

// Cells of about two fighters each over the extent of the finite positions,
// square, at most kMaxCellsAcross along either side.
void FighterPositions::buildGrid() {
    gridded_ = false;
    loose_.clear();
    if (entries_.size() < kGridFrom) return;
    const auto placeable = [](const Entry& e) {
        return e.object && std::isfinite(e.world.x) && std::isfinite(e.world.z);
    };
    float minX = kInfinity, minZ = kInfinity, maxX = -kInfinity, maxZ = -kInfinity;
    std::size_t placed = 0;
    for (const Entry& e : entries_) {
        if (!placeable(e)) continue;
        minX = std::min(minX, e.world.x);
        maxX = std::max(maxX, e.world.x);
        minZ = std::min(minZ, e.world.z);
        maxZ = std::max(maxZ, e.world.z);
        ++placed;
    }
    if (placed < kGridFrom) return;
    const float width = maxX - minX, depth = maxZ - minZ;
    if (!std::isfinite(width) || !std::isfinite(depth)) return;
    const float cells = float(placed) / 2;
    float cell = std::max(std::sqrt(width * depth / cells),
                          std::max(width, depth) / std::min(cells, float(kMaxCellsAcross)));
    if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
    originX_ = minX;
    originZ_ = minZ;
    cell_ = cell;
    inverseCell_ = 1 / cell;
    slack_ = cell * 1e-3f + 4e-6f * std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minZ), std::fabs(maxZ)});
    columns_ = std::min(int(width * inverseCell_) + 1, kMaxCellsAcross + 1);
    rows_ = std::min(int(depth * inverseCell_) + 1, kMaxCellsAcross + 1);

    // Counting sort by cell, list order kept within a cell: count, sum, then
    // place each entry at its cell's cursor (which leaves every cursor at the
    // next cell's start, put back by one shift).
    const std::size_t count = std::size_t(columns_) * std::size_t(rows_);
    cellStart_.assign(count + 1, 0);
    slotOf_.assign(entries_.size(), UINT32_MAX);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!placeable(e)) {
            if (e.object) loose_.push_back(std::uint32_t(i));
            continue;
        }
        const int ci = std::clamp(int((e.world.x - originX_) * inverseCell_), 0, columns_ - 1);
        const int cj = std::clamp(int((e.world.z - originZ_) * inverseCell_), 0, rows_ - 1);
        slotOf_[i] = std::uint32_t(cj * columns_ + ci);
        ++cellStart_[slotOf_[i] + 1];
    }
    for (std::size_t c = 0; c < count; ++c) cellStart_[c + 1] += cellStart_[c];
    cellItems_.resize(placed);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (slotOf_[i] == UINT32_MAX) continue;
        const std::uint32_t slot = cellStart_[slotOf_[i]]++;
        cellItems_[slot] = {entries_[i].world, std::uint32_t(i)};
        slotOf_[i] = slot;
    }
    std::copy_backward(cellStart_.begin(), cellStart_.end() - 1, cellStart_.end());
    cellStart_[0] = 0;
    gridded_ = true;
}

// With nobody found yet, the searcher's cell and the eight around it first,
// each row of them one run of items (nobody there either: the rings further
// out, nearest first). Someone found bounds the rest: everyone at least as
// near lies in the cells that the circle of that distance around the
// searcher touches, row by row from the searcher's outward, each row read as
// the one run of cells its chord of the circle spans (a cell is a monotonic
// function of the position), less what was already read. The circle shrinks
// with every nearer one found.
void FighterPositions::searchGrid(Best& best, const platform::Vector3& from) const {
    const auto binX = [&](float x) { return int(std::clamp((x - originX_) * inverseCell_, 0.0f, float(columns_ - 1))); };
    const auto binZ = [&](float z) { return int(std::clamp((z - originZ_) * inverseCell_, 0.0f, float(rows_ - 1))); };
    const auto scan = [&](int j, int i0, int i1) {
        const std::size_t row = std::size_t(j) * std::size_t(columns_);
        const std::uint32_t end = cellStart_[row + std::size_t(i1) + 1];
        for (std::uint32_t k = cellStart_[row + std::size_t(i0)]; k < end; ++k)
            best.offer(cellItems_[k].world, cellItems_[k].index, from);
    };
    const int cx = binX(from.x), cz = binZ(from.z);
    // The block already read: none, or the 3 x 3 around the searcher.
    int i0 = 0, i1 = -1, j0 = 0, j1 = -1;
    if (best.index == UINT32_MAX) {
        i0 = std::max(cx - 1, 0), i1 = std::min(cx + 1, columns_ - 1);
        j0 = std::max(cz - 1, 0), j1 = std::min(cz + 1, rows_ - 1);
        for (int j = j0; j <= j1; ++j) scan(j, i0, i1);
        if (best.index == UINT32_MAX) {
            searchRings(best, from, cx, cz);
            return;
        }
    }
    // Positions are binned, and cell bounds measured, with a rounding error
    // far below the margin.
    const float slack = slack_ + 4e-6f * std::max(std::fabs(from.x), std::fabs(from.z));
    const auto row = [&](int j) {
        const float reach = best.distance * (1 + 1e-4f) + slack;
        const float z0 = originZ_ + float(j) * cell_;
        const float dz = std::max(0.0f, std::max(z0 - from.z, from.z - (z0 + cell_)));
        if (dz > reach) return false;
        const float half = std::sqrt(reach * reach - dz * dz) + slack;
        const int x0 = binX(from.x - half), x1 = binX(from.x + half);
        if (j < j0 || j > j1) {
            scan(j, x0, x1);
        } else {
            if (x0 < i0) scan(j, x0, std::min(x1, i0 - 1));
            if (x1 > i1) scan(j, std::max(x0, i1 + 1), x1);
        }
        return true;
    };
    row(cz);
    for (int j = cz + 1; j < rows_ && row(j); ++j) {
    }
    for (int j = cz - 1; j >= 0 && row(j); --j) {
    }
}

// Rings of cells from the second around the searcher's cell outward, nearest
// first, each cell looked into only while it could hold someone at least as
// near as the best so far; the search ends when every cell left lies beyond it.
void FighterPositions::searchRings(Best& best, const platform::Vector3& from, int cx, int cz) const {
    // Positions are binned, and cell bounds measured, with a rounding error
    // far below this.
    const float slack = slack_ + 4e-6f * std::max(std::fabs(from.x), std::fabs(from.z));
    const auto beyond = [&](float lowerBound) { return lowerBound - slack > best.distance * (1 + 1e-4f); };
    const auto beyondSq = [&](float lowerBoundSq) {
        const float limit = best.distance * (1 + 1e-4f) + slack;
        return lowerBoundSq > limit * limit;
    };
    const auto visit = [&](int i, int j) {
        const float x0 = originX_ + float(i) * cell_, z0 = originZ_ + float(j) * cell_;
        const float dx = std::max(0.0f, std::max(x0 - from.x, from.x - (x0 + cell_)));
        const float dz = std::max(0.0f, std::max(z0 - from.z, from.z - (z0 + cell_)));
        if (beyondSq(dx * dx + dz * dz)) return;
        const std::size_t c = std::size_t(j) * std::size_t(columns_) + std::size_t(i);
        for (std::uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k)
            best.offer(cellItems_[k].world, cellItems_[k].index, from);
    };
    for (int k = 1;; ++k) {
        if (k > 1) {
            const int i0 = std::max(cx - k, 0), i1 = std::min(cx + k, columns_ - 1);
            const int j0 = std::max(cz - k + 1, 0), j1 = std::min(cz + k - 1, rows_ - 1);
            if (cz - k >= 0)
                for (int i = i0; i <= i1; ++i) visit(i, cz - k);
            if (cz + k < rows_)
                for (int i = i0; i <= i1; ++i) visit(i, cz + k);
            if (cx - k >= 0)
                for (int j = j0; j <= j1; ++j) visit(cx - k, j);
            if (cx + k < columns_)
                for (int j = j0; j <= j1; ++j) visit(cx + k, j);
        }
        // The nearest any cell outside rings 0..k can be, along x or z.
        float rest = kInfinity;
        if (cx + k + 1 < columns_) rest = std::min(rest, originX_ + float(cx + k + 1) * cell_ - from.x);
        if (cx - k - 1 >= 0) rest = std::min(rest, from.x - (originX_ + float(cx - k) * cell_));
        if (cz + k + 1 < rows_) rest = std::min(rest, originZ_ + float(cz + k + 1) * cell_ - from.z);
        if (cz - k - 1 >= 0) rest = std::min(rest, from.z - (originZ_ + float(cz - k) * cell_));
        if (rest == kInfinity || beyond(rest)) break;
    }
}

void FighterPositions::search(Best& best, const platform::Vector3& from, std::uint32_t place) const {
    if (place < entries_.size() && entries_[place].object) best.offer(entries_[place].world, place, from);
    if (gridded_ && std::isfinite(from.x) && std::isfinite(from.z)) {
        searchGrid(best, from);
        for (std::uint32_t i : loose_)
            if (entries_[i].object) best.offer(entries_[i].world, i, from);
    } else {
        for (std::uint32_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].object) best.offer(entries_[i].world, i, from);
    }
}

// A fighter destroyed since the list was taken: never offered again.
void FighterPositions::drop(std::uint32_t i) {
    entries_[i].object = nullptr;
    if (gridded_ && slotOf_[i] != UINT32_MAX) {
        constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
        cellItems_[slotOf_[i]].world = {kNaN, kNaN, kNaN};
    }
}

AICharacter* FighterPositions::Nearest(const std::vector<AICharacter*>& list, const platform::Vector3& from,
                                       float radius, std::uint32_t* place) {
    const std::int64_t frame = platform::Time::frameCount();
    const std::uint64_t changes = platform::Transform::changeCount();
    if (frame != frame_ || !sameList(list)) {
        take(list);
        frame_ = frame;
    } else if (changes != changes_) {
        refresh();
    }
    changes_ = changes;

    // The nearest of those taken; one destroyed since then leaves the search
    // for good, and the search is made again without it. (Measured first and
    // destroyed, the one at `place` may have narrowed the search too much;
    // then it is the one chosen, and leaves.)
    for (;;) {
        Best best{radius, radius * radius * (1 + 1e-5f)};
        search(best, from, place ? *place : UINT32_MAX);
        if (place) *place = best.index;
        if (best.index == UINT32_MAX) return nullptr;
        AICharacter* nearest = entries_[best.index].fighter;
        if (platform::Scene::destroyMarks() == marks_ || !isGone(nearest)) return nearest;
        drop(best.index);
    }
}

}  // namespace Tovu
