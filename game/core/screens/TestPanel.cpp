/*
 * Turns button clicks into changes of global game state for testers. Level jumps write the Normal
 * level number first and then rebuild the level, and the add button credits coins through the data
 * manager when there is one. Both components write the same engine time scale, while each keeps
 * its own factor for its label and its next toggle.
 */
#include "game/core/screens/TestPanel.h"

#include <algorithm>
#include <string>

#include "foundation/GameRes.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/ScreenLinks.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace {

using davazi::sdk::GameRes;
using davazi::sdk::Level_type;

// 1 becomes 2; any other factor goes back to 1.
int toggled(int factor) { return factor == 1 ? 2 : 1; }

void show(const platform::Handle<platform::ui::Text>& label, int value) {
    if (auto* t = label.get()) t->text = std::to_string(value);
}

template <typename Fn>
void bindClick(const platform::Handle<platform::ui::Button>& button, Fn fn) {
    if (auto* b = button.get()) b->onClick.AddListener(std::move(fn));
}

void createLevel() {
    Tovu::links::createLevel();
}

}  // namespace

void TestPanel::Start() {
    bindClick(changeSpeed, [this] { ChangeSpeed(); });
    // Sets only the field and the label: the engine's own time scale is first written when
    // ChangeSpeed runs.
    timeScale = 1;
    show(speedTxt, timeScale);
    bindClick(nextBtn, [this] { Next(); });
    bindClick(backBtn, [this] { Back(); });
    bindClick(addBtn, [this] { Add(); });
}

void TestPanel::Add() {
    if (auto* dm = Tovu::DataManager::Instance()) dm->AddCoin(100000, 0, "reward");
}

void TestPanel::Back() {
    // The floor is 1: from level 1, max(1 - 1, 1) stores 1 again, and the level is still rebuilt.
    GameRes::SetLevel(Level_type::Normal, std::max(GameRes::GetLevel(Level_type::Normal) - 1, 1));
    createLevel();
}

void TestPanel::Next() {
    GameRes::SetLevel(Level_type::Normal, GameRes::GetLevel(Level_type::Normal) + 1);
    createLevel();
}

void TestPanel::ChangeSpeed() {
    timeScale = toggled(timeScale);
    platform::Time::setTimeScale(float(timeScale));
    show(speedTxt, timeScale);
}

void SpeedSpeedSpeed::Start() {
    speed = 1;
    show(display, speed);
    if (auto* b = gameObject().GetComponent<platform::ui::Button>()) b->onClick.AddListener([this] { ChangeSpeed(); });
}

void SpeedSpeedSpeed::ChangeSpeed() {
    speed = toggled(speed);
    show(display, speed);
    platform::Time::setTimeScale(float(speed));
}
