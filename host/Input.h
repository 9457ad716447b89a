#pragma once
// The host's side of pointer input: tests and the app's scripted player move,
// press and release the primary pointer. Each call updates what
// platform::Input reports in the next frame and dispatches the UI pointer
// events at once (platform/ui/EventSystem.h).
#include "platform/Math.h"
#include "platform/ui/EventSystem.h"

namespace host {

struct Input {
    static void moveTo(platform::Vector2 screenPoint);
    static void press(platform::Vector2 screenPoint);
    static void release(platform::Vector2 screenPoint);
    static void release();  // where the pointer is
    // Press and release at one point.
    static void click(platform::Vector2 screenPoint);
    // Press and release at the centre of `target`, when the pointer there reaches
    // it (the rules of platform::ui::click); otherwise nothing is pressed.
    static platform::ui::ClickResult click(platform::GameObject* target);
    static bool held();
};

}  // namespace host
