#pragma once
// Where the fighters of one battle list stand, shared by every fighter that
// looks for its nearest opponent in that list: one array of positions, taken
// at the first search of a frame (and afresh when the list changed) and read
// again only when some transform changed since the last search, other than a
// fighter turning on the spot. A search walks no copy of the list and touches
// no fighter but the ones it could choose. Nothing is kept from one frame to
// the next: the fighters of the list may be gone by then.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace platform {
class Component;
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
    AICharacter* Nearest(const std::vector<AICharacter*>& list, const platform::Vector3& from, float radius);

    // `turned` (a fighter of either list) changed only its rotation, which
    // took Transform::changeCount() from `before` to now: unless a fighter of
    // this list lies below it, nobody here moved, and the positions need no
    // new reading for it.
    void NoteTurn(std::uint64_t before, const platform::GameObject& turned);

private:
    struct Entry {
        AICharacter* fighter = nullptr;
        std::weak_ptr<platform::Component> life;        // tells a fighter gone from one at its old address
        const platform::GameObject* object = nullptr;  // null: skipped for good (null or destroyed when taken)
        platform::Vector3 world;
    };

    bool sameList(const std::vector<AICharacter*>& list) const;
    void take(const std::vector<AICharacter*>& list);
    void refresh();
    void clear();

    std::vector<Entry> entries_;
    // The parent all the fighters shared when taken (`shared_` false: they had several).
    const platform::GameObject* parent_ = nullptr;
    bool shared_ = false;
    std::int64_t frame_ = -1;
    std::uint64_t changes_ = 0;  // Transform::changeCount() when the positions were last checked
};

}  // namespace Tovu
