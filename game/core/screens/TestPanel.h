#pragma once
// Tester tools, present only where a scene places them: a panel that switches
// the game speed, jumps between levels and adds gold, and a lone speed button.
#include "platform/Scene.h"

namespace platform::ui {
class Button;
class Text;
}  // namespace platform::ui

class TestPanel : public platform::Component {
public:
    platform::Handle<platform::ui::Button> changeSpeed;
    int timeScale = 1;
    platform::Handle<platform::ui::Text> speedTxt;
    platform::Handle<platform::ui::Button> nextBtn, backBtn, addBtn;

    void Start() override;
    void Add();
    void Back();
    void Next();
    void ChangeSpeed();
};

// Sits on an object that also carries a button.
class SpeedSpeedSpeed : public platform::Component {
public:
    platform::Handle<platform::ui::Text> display;
    int speed = 1;

    void Start() override;
    void ChangeSpeed();
};
