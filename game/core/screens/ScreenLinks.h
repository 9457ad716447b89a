#pragma once
// What the screens ask of the game flow above them, gathered in one place: the
// screens sit below the flow, which builds and shows them. Each call does
// nothing (createLevel answers false) when the scene has no GameManager.
namespace Tovu::links {

// GameManager.CreateLevel: builds the level of the current Normal level counter.
bool createLevel();
// GameManager.StartLevel: starts the crowd run of a run level.
void startLevel();
// GameManager.StartBattle: the start button's request.
void startBattle();

}  // namespace Tovu::links
