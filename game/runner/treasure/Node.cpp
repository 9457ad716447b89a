/*
 * Keeps a cell's transform, its standing object and its walkable flag in step as the board is
 * built and filled.
 */
#include "game/runner/treasure/Node.h"

#include "game/runner/treasure/ObjOnMap.h"

void Node::parent(Node* n) { parent_ = n ? n->handle<Node>() : platform::Handle<Node>(); }

void Node::Initialize(const platform::Vector3& p, bool w, int x, int y, float size) {
    transform().setLocalScale(platform::Vector3{size, 1, size});
    pos = p;
    transform().setLocalPosition(p);
    walkable = w;
    gridX = x;
    gridY = y;
}

void Node::SetObj(FindTreasure::ObjOnMap* o) {
    // Also resets walkable, so a null `o` leaves a free cell. `o` must not be the object already
    // standing here, as this destroys it.
    ClearObj();
    if (!o) return;
    obj = o->handle<FindTreasure::ObjOnMap>();
    walkable = o->walkable;
    o->transform().SetParent(&transform(), true);
    o->transform().setPosition(transform().position());
}

void Node::ClearObj() {
    if (FindTreasure::ObjOnMap* o = obj.get()) platform::GameObject::Destroy(&o->gameObject());
    obj.reset();
    walkable = true;
}
