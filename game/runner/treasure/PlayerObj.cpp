/*
 * Walks the hero along a list of cells, one frame at a time. MoveToPath stores the path and resets
 * the index; Update then moves toward the indexed cell, lets its object act on arrival and
 * advances, and the walk is over once the index reaches the path's size.
 */
#include "game/runner/treasure/PlayerObj.h"

#include "game/runner/treasure/FindTreasureAdventure.h"
#include "game/runner/treasure/ObjOnMap.h"
#include "platform/Time.h"

namespace FindTreasure {

using platform::Quaternion;
using platform::Vector3;

void PlayerObj::Initialize(FindTreasureAdventure* m) {
    currentHealth = 100;
    manager = m ? m->handle<FindTreasureAdventure>() : platform::Handle<FindTreasureAdventure>();
}

void PlayerObj::SetToNode(Node* node) {
    if (!node) return;
    currentNodeStand = node->handle<Node>();
    transform().setPosition(node->transform().position());
}

void PlayerObj::MoveToPath(const std::vector<Node*>* path) {
    // No path (the cell cannot be reached, or it is the hero's own): the hero
    // stays idle and takes the next tap.
    if (!path || path->empty()) return;
    setMoveAmount(1);
    isInteracting = true;
    currentPath.clear();
    // Stored as handles, so a cell destroyed during the walk reads as null in Update instead of
    // dangling. A new path replaces one still under way.
    for (Node* n : *path) currentPath.push_back(n ? n->handle<Node>() : platform::Handle<Node>());
    currentIndexPath = 0;
}

void PlayerObj::SetHealth(int health) { currentHealth = health; }

void PlayerObj::setMoveAmount(float v) {
    if (platform::Animator* a = animator.get()) a->SetFloat("MoveAmount", v);
}

void PlayerObj::Update() {
    // Covers both the hero who has not walked yet and a finished walk, whose path stays stored
    // with the index at its size.
    if (currentIndexPath < 0 || currentIndexPath >= int(currentPath.size())) return;
    Node* node = currentPath[std::size_t(currentIndexPath)].get();
    if (!node) {
        // The board was taken away under the hero: the walk ends where it is.
        currentPath.clear();
        currentIndexPath = 0;
        setMoveAmount(0);
        isInteracting = false;
        return;
    }
    const Vector3 before = transform().position();
    const Vector3 target = node->transform().position();
    transform().setPosition(Vector3::MoveTowards(before, target, speed * platform::Time::deltaTime()));
    const Vector3 direction = target - before;
    // Already on the target there is no direction to face, so the rotation is left alone.
    if (direction.sqrMagnitude() > 0)
        transform().setRotation(Quaternion::Slerp(transform().rotation(), Quaternion::LookRotation(direction), 0.2f));
    // The exact comparison relies on MoveTowards landing on the target itself once the step covers
    // the remaining distance. At most one cell is reached per frame; the rest of the step is not
    // carried over.
    if (transform().position() == target) {
        if (ObjOnMap* o = node->obj.get()) o->Interact(*this);
        ++currentIndexPath;
        if (currentIndexPath >= int(currentPath.size())) {
            setMoveAmount(0);
            isInteracting = false;
        }
        currentNodeStand = node->handle<Node>();
    }
}

void PlayerObj::remapReferences(const platform::CloneMap& map) {
    manager = map.remap(manager);
    animator = map.remap(animator);
    currentNodeStand = map.remap(currentNodeStand);
    for (auto& h : currentPath) h = map.remap(h);
}

}  // namespace FindTreasure
