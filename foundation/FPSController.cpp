/*
 * Smooths the frame time in Update and draws it as text in OnGUI, with deltaTime as the only state
 * between them.
 */
#include "foundation/FPSController.h"

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/GUI.h"
#include "platform/Time.h"

namespace davazi::sdk {

// Unscaled time keeps the reading going while the game's time scale is 0. From 0.020 s, a frame of
// 0.030 s moves the value to 0.021 s.
void FPSController::Update() { deltaTime += (platform::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSController::label() const {
    // A frame time of zero would give an infinite rate.
    const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
    return fmt::format("{:.1f} ms ({:.0f} fps)", deltaTime * 1000.0f, fps);
}

void FPSController::OnGUI() {
    const int w = platform::Screen::width();
    const int h = platform::Screen::height();
    platform::GUIStyle style;
    style.alignment = platform::ui::TextAnchor::UpperLeft;
    style.fontStyle = platform::ui::FontStyle::Bold;
    // Integer arithmetic: a height of 1080 gives 5400 / 110 = 49.
    style.fontSize = h * 5 / 110;
    style.textColor = platform::Color{1, 239.0f / 255.0f, 0, 1};
    platform::GUI::Label(platform::Rect{xShow * float(w), yShow * float(h), float(w), 100}, label(), style);
}

}  // namespace davazi::sdk
