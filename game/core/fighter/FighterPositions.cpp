#include "game/core/fighter/FighterPositions.h"

#include "game/core/fighter/AICharacter.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/world/Transform.h"

namespace Tovu {

void FighterPositions::clear() {
    entries_.clear();
    parent_ = nullptr;
    shared_ = false;
    frame_ = -1;
    changes_ = 0;
}

bool FighterPositions::sameList(const std::vector<AICharacter*>& list) const {
    if (list.size() != entries_.size()) return false;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] != entries_[i].fighter || (list[i] && entries_[i].life.expired())) return false;
    return true;
}

void FighterPositions::take(const std::vector<AICharacter*>& list) {
    entries_.clear();
    entries_.reserve(list.size());
    for (AICharacter* f : list) {
        Entry e;
        e.fighter = f;
        if (f) e.life = f->weak_from_this();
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
}

AICharacter* FighterPositions::Nearest(const std::vector<AICharacter*>& list, const platform::Vector3& from,
                                       float radius) {
    const std::int64_t frame = platform::Time::frameCount();
    const std::uint64_t changes = platform::Transform::changeCount();
    if (frame != frame_ || !sameList(list)) {
        take(list);
        frame_ = frame;
    } else if (changes != changes_) {
        refresh();
    }
    changes_ = changes;

    // The straight distance as the engine measures it; a squared distance
    // clearly beyond the best so far cannot beat it, so only the others take
    // the square root.
    float best = radius;
    float bestSq = radius * radius * (1 + 1e-5f);
    AICharacter* closest = nullptr;
    for (const Entry& e : entries_) {
        if (!e.object) continue;
        const float sq = (from - e.world).sqrMagnitude();
        if (!(sq <= bestSq)) continue;
        const float d = platform::Vector3::Distance(from, e.world);
        if (!(d < best) || e.fighter->isDestroyed()) continue;
        best = d;
        bestSq = sq * (1 + 1e-5f);
        closest = e.fighter;
    }
    return closest;
}

}  // namespace Tovu
