#pragma once
// The treasure hunt's manager: loads the stored level at start and turns taps
// on cells into the hero's walks.
#include "game/runner/treasure/FindTreasureLevel.h"
#include "game/runner/treasure/PlayerObj.h"
#include "platform/Camera.h"
#include "platform/Scene.h"

namespace FindTreasure {

class FindTreasureAdventure : public platform::Copyable<FindTreasureAdventure> {
public:
    platform::Handle<FindTreasureLevel> levelController;
    platform::Handle<PlayerObj> playerObj;
    platform::Handle<platform::Camera> mainCamera;

    // The stored level number ("find_treasure_level", default 1).
    static int level();
    static void level(int value);

    void Start() override;
    void Update() override;

    void Initialize();
    void CreateLevel();
    // A tap this frame on a cell starts the hero's walk there.
    void HandleRayCam();

    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace FindTreasure
