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

// A script of timed pointer actions, played by the frames: an action due at
// `at` seconds of unscaled time takes effect in the first frame that starts at
// or after it, in the order due (then the order queued). A move runs over
// `over` seconds, the pointer placed on the straight line at each frame's start
// and at the end point when it is over. Cleared by Engine::reset.
//   InputScript::down({100, 200}, 1.0);
//   InputScript::move({400, 200}, 1.0, 0.5);
//   InputScript::up(1.5);
struct InputScript {
    static void down(platform::Vector2 screenPoint, double at);
    static void move(platform::Vector2 to, double at, double over);
    static void up(double at);  // where the pointer is then
    // A down and an up at one point, `hold` seconds apart.
    static void tap(platform::Vector2 screenPoint, double at, double hold = 0);
    // Whether every action queued has been played.
    static bool done();
    static void clear();
};

}  // namespace host
