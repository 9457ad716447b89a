/*
 * Forwards each request to the GameManager, looked up anew per call, so no pointer to the flow is
 * kept.
 */
#include "game/core/screens/ScreenLinks.h"

#include "game/core/flow/GameManager.h"

namespace Tovu::links {

bool createLevel() {
    GameManager* gm = GameManager::Instance();
    if (gm) gm->CreateLevel();
    return gm != nullptr;
}

void startLevel() {
    if (GameManager* gm = GameManager::Instance()) gm->StartLevel();
}

void startBattle() {
    if (GameManager* gm = GameManager::Instance()) gm->StartBattle();
}

}  // namespace Tovu::links
