#pragma once
// One cell of the treasure-hunt board. The path-finding costs and the parent
// link stay on the cell between searches.
#include "platform/Math.h"
#include "platform/Scene.h"

namespace FindTreasure {
class ObjOnMap;
}

class Node : public platform::Copyable<Node> {
public:
    platform::Vector3 pos;  // local position on the board
    bool walkable = true;
    int gCost = 0;
    int hCost = 0;
    int gridX = 0;
    int gridY = 0;
    platform::Handle<FindTreasure::ObjOnMap> obj;  // what stands on the cell

    int fCost() const { return gCost + hCost; }
    // The previous cell on the best path found.
    Node* parent() const { return parent_.get(); }
    void parent(Node* n);

    // Local scale (size, 1, size), local position `pos`, and the fields.
    void Initialize(const platform::Vector3& pos, bool walkable, int gridX, int gridY, float size);
    // Clears the old object, then `o` stands on the cell (as its child, at the
    // cell's position) and the cell's walkable flag becomes the object's.
    void SetObj(FindTreasure::ObjOnMap* o);
    // Destroys the object standing on the cell; the cell becomes walkable.
    void ClearObj();

private:
    platform::Handle<Node> parent_;
};
