#pragma once
// The three process-wide states of the current level that every game component
// reads. GameManager owns them and switches them; the areas below the flow read
// them here (GameManager::GameState and GameStates::GameState are one field).
namespace Tovu {

// Where the game is: the main menu, the crowd run, or the battle (and the final defence).
enum class GameState { MENU = 0, INGAME = 1, ENDGAME = 2 };
// The step of the battle: none yet, preparation on the grid, the fight, its end.
enum class BattleState { NONE = 0, PREPARE = 1, FIGHT = 2, FINISH = 3 };
// How a run level is played: forward, or backward with chasers behind the crowd.
enum class GAMEMODE { NORMAL = 0, BACKWARD = 1 };

struct GameStates {
    // Plain fields without notification (MENU, NONE, NORMAL in a fresh process).
    static inline Tovu::GameState GameState = Tovu::GameState::MENU;
    static inline Tovu::BattleState BattleState = Tovu::BattleState::NONE;
    static inline GAMEMODE GameMode = GAMEMODE::NORMAL;
};

}  // namespace Tovu
