#pragma once
// The treasure hunt's hero: stands on a cell, and walks a path cell by cell
// (speed units per second), meeting what stands on each cell it reaches.
#include <vector>

#include "game/runner/treasure/Node.h"
#include "platform/Scene.h"
#include "platform/world/Animator.h"

namespace FindTreasure {

class FindTreasureAdventure;

class PlayerObj : public platform::Copyable<PlayerObj> {
public:
    platform::Handle<FindTreasureAdventure> manager;
    platform::Handle<platform::Animator> animator;  // float "MoveAmount"
    platform::Handle<Node> currentNodeStand;
    std::vector<platform::Handle<Node>> currentPath;
    int currentIndexPath = 0;
    float speed = 1;
    bool isInteracting = false;  // a walk is under way
    int currentHealth = 0;

    void Initialize(FindTreasureAdventure* manager);
    // Stands on the cell, at its world position.
    void SetToNode(Node* node);
    // Starts a walk along `path`; a missing or empty path starts none.
    void MoveToPath(const std::vector<Node*>* path);
    void SetHealth(int health);

    void Update() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    void setMoveAmount(float v);
};

}  // namespace FindTreasure
