#pragma once
// The result screen of a battle or a run. Its inner working is built later;
// the battle's end and the run's end call DisplayResult right after showing it.
#include "game/core/screens/ScreenUI.h"

namespace Tovu {

class EndGame : public ScreenUI {
public:
    void Initialize(UIManager* manager) override;
    void ActiveScreen() override;

    // `healthLeft`: the share of the enemies' total health still standing;
    // `deathOnRoad`: the crowd died on the course.
    void DisplayResult(bool isWin, float healthLeft, bool deathOnRoad);
};

}  // namespace Tovu
