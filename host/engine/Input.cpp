// The primary pointer's state. What the host reports between frames (or during
// one) shows in the frame that runs next, whose number is known in advance: the
// current frame count plus one.
#include "host/Input.h"

#include <fmt/format.h>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"

namespace {

struct PointerState {
    platform::Vector2 position;
    platform::Vector2 previous;  // position before the last move
    bool held = false;
    std::int64_t downFrame = -1;
    std::int64_t upFrame = -1;
    std::int64_t moveFrame = -1;
};
PointerState g;

std::int64_t nextFrame() { return platform::Time::frameCount() + 1; }
std::int64_t thisFrame() { return platform::Time::frameCount(); }

void moveState(platform::Vector2 p) {
    if (p == g.position) return;
    g.previous = g.position;
    g.position = p;
    g.moveFrame = nextFrame();
}

}  // namespace

namespace host {

void Input::moveTo(platform::Vector2 p) {
    moveState(p);
    platform::ui::EventSystem::pointerMove(p);
}

void Input::press(platform::Vector2 p) {
    moveState(p);
    if (g.held) return;
    g.held = true;
    g.downFrame = nextFrame();
    platform::ui::EventSystem::pointerDown(p);
}

void Input::release(platform::Vector2 p) {
    moveState(p);
    if (!g.held) return;
    g.held = false;
    g.upFrame = nextFrame();
    platform::ui::EventSystem::pointerUp(p);
}

void Input::release() { release(g.position); }

void Input::click(platform::Vector2 p) {
    press(p);
    release(p);
}

platform::ui::ClickResult Input::click(platform::GameObject* target) {
    const auto c = platform::ui::checkClick(target);
    using R = platform::ui::ClickResult;
    if (c.result != R::Clicked)
        platform::Debug::LogWarning(fmt::format("input: click on '{}' {}", target ? target->name() : std::string("(none)"),
                                                platform::ui::toString(c.result)));
    if (c.result == R::Clicked || c.result == R::NotInteractable) click(c.point);
    return c.result;
}

bool Input::held() { return g.held; }

}  // namespace host

namespace platform {

Vector3 Input::mousePosition() { return {g.position.x, g.position.y, 0}; }

bool Input::GetMouseButtonDown(int button) { return button == 0 && g.downFrame == thisFrame(); }

bool Input::GetMouseButton(int button) {
    if (button != 0) return false;
    // A press the frames have not reached yet does not count; one released in a
    // gap the frames have not reached still does.
    if (g.held) return g.downFrame <= thisFrame();
    return g.upFrame > thisFrame() && g.downFrame <= thisFrame();
}

bool Input::GetMouseButtonUp(int button) { return button == 0 && g.upFrame == thisFrame(); }

int Input::touchCount() { return (GetMouseButton(0) || GetMouseButtonDown(0) || GetMouseButtonUp(0)) ? 1 : 0; }

Touch Input::GetTouch(int index) {
    Touch t;
    if (index != 0 || touchCount() == 0) return t;
    t.position = g.position;
    if (g.downFrame == thisFrame())
        t.phase = TouchPhase::Began;
    else if (g.upFrame == thisFrame())
        t.phase = TouchPhase::Ended;
    else if (g.moveFrame == thisFrame()) {
        t.phase = TouchPhase::Moved;
        t.deltaPosition = g.position - g.previous;
    }
    return t;
}

}  // namespace platform

// A fresh process starts with the pointer up at the origin.
TANDREL_PROCESS_RESET(resetPointerInput) { g = {}; }
