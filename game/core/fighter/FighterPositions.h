#pragma once
// Where the fighters of one battle list stand, shared by every fighter that
// looks for its nearest opponent in that list: one array of positions, taken
// at the first search of a frame (and afresh when the list changed) and read
// again only when some transform changed since the last search, other than a
// fighter turning on the spot. A search walks no copy of the list and touches
// no fighter but the one it chose; in a large list it looks only at the cells
// of a grid over the ground near the searcher. Nothing
// is kept from one frame to the next: the fighters of the list may be gone by
// then.
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace platform {
class GameObject;
}

namespace Tovu {

class AICharacter;

class FighterPositions {
public:
    FighterPositions() = default;
    // A copy starts empty: it belongs to another battle.
    FighterPositions(const FighterPositions&) {}
    FighterPositions& operator=(const FighterPositions&) {
        clear();
        return *this;
    }

    // The fighter of `list` nearest to `from` (straight 3-D distance) and
    // strictly nearer than `radius`, the earliest in list order on a tie;
    // entries that are null or destroyed are skipped. nullptr when none.
    // `place`, when given, is a place in the list to measure first (the one
    // chosen last time, say: the answer is never farther than whoever stands
    // there, which keeps the search small); any value will do. It is set to
    // the chosen fighter's place.
    AICharacter* Nearest(const std::vector<AICharacter*>& list, const platform::Vector3& from, float radius,
                         std::uint32_t* place = nullptr);

    // `turned` (a fighter of either list) changed only its rotation, which
    // took Transform::changeCount() from `before` to now: unless a fighter of
    // this list lies below it, nobody here moved, and the positions need no
    // new reading for it.
    void NoteTurn(std::uint64_t before, const platform::GameObject& turned);

    // Lists shorter than this are searched straight through.
    static constexpr std::size_t kGridFrom = 24;

private:
    struct Entry {
        AICharacter* fighter = nullptr;
        const platform::GameObject* object = nullptr;  // null: skipped for good (null or destroyed when taken)
        platform::Vector3 world;
    };
    // The best candidate so far of one search. Whether it is still there is
    // asked only of the one chosen (see Nearest).
    struct Best {
        float distance;
        float sqLimit;  // squared distances above this cannot beat `distance`
        std::uint32_t index = UINT32_MAX;
        // Takes entry `i` if it is nearer, or as near and earlier in the list.
        // The straight distance as the engine measures it; a squared distance
        // clearly beyond the best so far cannot beat it (nor can one that is
        // not a number), so only the others take the square root.
        [[gnu::always_inline]] void offer(const platform::Vector3& at, std::uint32_t i, const platform::Vector3& from) {
            const float sq = (from - at).sqrMagnitude();
            if (!(sq <= sqLimit)) return;
            const float d = platform::Vector3::Distance(from, at);
            const bool better = d < distance || (d == distance && index != UINT32_MAX && i < index);
            if (!better) return;
            distance = d;
            sqLimit = sq * (1 + 1e-5f);
            index = i;
        }
    };

    static bool isGone(const AICharacter* fighter);
    bool sameList(const std::vector<AICharacter*>& list);
    void take(const std::vector<AICharacter*>& list);
    void refresh();
    void clear();
    void buildGrid();
    void search(Best& best, const platform::Vector3& from, std::uint32_t place) const;
    void searchGrid(Best& best, const platform::Vector3& from) const;
    void searchRings(Best& best, const platform::Vector3& from, int cx, int cz) const;
    void drop(std::uint32_t i);

    std::vector<Entry> entries_;
    std::vector<AICharacter*> fighters_;  // the list as taken, for a quick comparison
    std::uint64_t releases_ = 0;          // platform::Scene::releases() when taken or last checked
    // platform::Scene::destroyMarks() when taken: while it stands still, none
    // of the fighters taken alive has been destroyed since.
    std::uint64_t marks_ = 0;
    // The parent all the fighters shared when taken (`shared_` false: they had several).
    const platform::GameObject* parent_ = nullptr;
    bool shared_ = false;
    std::int64_t frame_ = -1;
    std::uint64_t changes_ = 0;  // Transform::changeCount() when the positions were last checked

    // The grid over the x-z extent of the positions (lists of kGridFrom or
    // more): cell (i, j) holds the entries cellItems_[cellStart_[c] ..
    // cellStart_[c + 1]), c = j * columns_ + i, in list order, each with its
    // position, so that a run of cells along a row is one run of items.
    // Entries whose position is not finite are in `loose_`, looked at by
    // every search.
    struct Placed {
        platform::Vector3 world;
        std::uint32_t index;
    };
    bool gridded_ = false;
    float originX_ = 0, originZ_ = 0, cell_ = 1, inverseCell_ = 1, slack_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<std::uint32_t> cellStart_;
    std::vector<Placed> cellItems_;
    std::vector<std::uint32_t> loose_;
    // Each entry's cell while sorting, then its place in cellItems_ (UINT32_MAX: not placed).
    std::vector<std::uint32_t> slotOf_;
};

}  // namespace Tovu
