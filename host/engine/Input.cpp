// The primary pointer's state. What the host reports between frames (or during
// one) shows in the frame that runs next, whose number is known in advance: the
// current frame count plus one.
#include "host/Input.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "host/Host.h"
#include "host/engine/EngineInternal.h"

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"

namespace {

// Events are kept as frame numbers rather than flags, so nothing has to be cleared when a frame
// ends: a query compares the stamp with the current frame. A stamp of -1 means no such event yet.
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

// A move to the same point leaves the stamp alone, so it does not count as movement.
void moveState(platform::Vector2 p) {
    if (p == g.position) return;
    g.previous = g.position;
    g.position = p;
    g.moveFrame = nextFrame();
}

// The script of timed actions.
struct ScriptAction {
    enum Kind { Down, Move, Up } kind;
    // Due time on the unscaled clock, in the same unit as the duration below.
    double at;
    double over;
    platform::Vector2 to;
    std::uint64_t order;
};
struct Script {
    std::vector<ScriptAction> pending;  // by due time, then order queued
    bool moving = false;                // a move in progress
    ScriptAction move{};
    platform::Vector2 moveFrom;
    std::uint64_t nextOrder = 0;
    int stepId = 0;  // frame steps outlive resets
};
Script& script() {
    static Script s;
    return s;
}

void playScript();

// Inserts the action in due order; the order field passed in is overwritten. Two actions due at
// 2.0 play in the order they were queued.
void queueAction(ScriptAction a) {
    auto& s = script();
    // A NaN time would break the ordering that the binary search below relies on.
    if (!std::isfinite(a.at) || !std::isfinite(a.over) || a.over < 0) {
        platform::Debug::LogWarning("input script: an action with a bad time is dropped");
        return;
    }
    // The frame step is registered once, by the first accepted action, and the kept id stops a
    // second registration that would play the script twice per frame.
    if (s.stepId == 0) s.stepId = host::Engine::addFrameStep(host::Engine::Phase::Input, [] { playScript(); });
    a.order = s.nextOrder++;
    auto it = std::upper_bound(s.pending.begin(), s.pending.end(), a, [](const ScriptAction& x, const ScriptAction& y) {
        return x.at < y.at || (x.at == y.at && x.order < y.order);
    });
    s.pending.insert(it, a);
}

platform::Vector2 lerp(platform::Vector2 a, platform::Vector2 b, double t) {
    const float f = float(std::clamp(t, 0.0, 1.0));
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

// Plays all that is due by now. A move from x 0 to x 100, due at 1.0 and lasting 2.0, puts the
// pointer at 50 when the time is 2.0; at 3.1 the fraction is clamped, so it lands on 100 and ends.
void playScript() {
    auto& s = script();
    const double now = platform::Time::unscaledTime();
    // A running move first: it is placed for this frame, or ends.
    auto advanceMove = [&] {
        if (!s.moving) return;
        const double t = s.move.over > 0 ? (now - s.move.at) / s.move.over : 1;
        host::Input::moveTo(lerp(s.moveFrom, s.move.to, t));
        if (t >= 1) s.moving = false;
    };
    // Goes before the due actions, so a release due in this frame happens at the moved position
    // and not at last frame's.
    advanceMove();
    // The small tolerance absorbs rounding in summed times: 0.1 + 0.2 is slightly above 0.3 but
    // still counts as due at 0.3.
    while (!s.pending.empty() && s.pending.front().at <= now + 1e-9) {
        // Copied and removed before it acts, so nothing refers into the vector while the input
        // calls run.
        const ScriptAction a = s.pending.front();
        s.pending.erase(s.pending.begin());
        switch (a.kind) {
            case ScriptAction::Down: host::Input::press(a.to); break;
            case ScriptAction::Up: host::Input::release(); break;
            case ScriptAction::Move:
                if (s.moving) host::Input::moveTo(s.move.to);  // a move cut short ends at its point
                s.moving = true;
                s.move = a;
                // Read after the cut-short move has jumped to its end, so the new move starts from
                // there.
                s.moveFrom = g.position;
                // Progress counts from the due time, not from this frame, so a move picked up late
                // starts part of the way along, and one without duration finishes here.
                advanceMove();
                break;
        }
    }
}

}  // namespace

namespace host {

void InputScript::down(platform::Vector2 p, double at) { queueAction({ScriptAction::Down, at, 0, p, 0}); }
void InputScript::move(platform::Vector2 to, double at, double over) {
    queueAction({ScriptAction::Move, at, over, to, 0});
}
void InputScript::up(double at) { queueAction({ScriptAction::Up, at, 0, {}, 0}); }
// A negative hold counts as 0; both actions are then due together, and the queue order keeps the
// press first.
void InputScript::tap(platform::Vector2 p, double at, double hold) {
    down(p, at);
    up(at + std::max(0.0, hold));
}
bool InputScript::done() { return script().pending.empty() && !script().moving; }
void InputScript::clear() {
    auto& s = script();
    s.pending.clear();
    s.moving = false;
}

// The event system is told even when the position has not changed.
void Input::moveTo(platform::Vector2 p) {
    moveState(p);
    platform::ui::EventSystem::pointerMove(p);
}

// While the pointer is already held, a second press only moves it.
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

// A target that is not interactable still gets the pointer click, though with a warning; other
// failed checks send nothing. The result is the one found before the click.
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
    // Pressed earlier and released after frame 10 began, upFrame is 11: the button still reads as
    // held in frame 10 and no longer in frame 11.
    return g.upFrame > thisFrame() && g.downFrame <= thisFrame();
}

bool Input::GetMouseButtonUp(int button) { return button == 0 && g.upFrame == thisFrame(); }

// The up frame is included so that a touch remains to report its end, when the button itself no
// longer reads as held.
int Input::touchCount() { return (GetMouseButton(0) || GetMouseButtonDown(0) || GetMouseButtonUp(0)) ? 1 : 0; }

Touch Input::GetTouch(int index) {
    Touch t;
    if (index != 0 || touchCount() == 0) return t;
    t.position = g.position;
    // The first match wins: a press and release stamped with the same frame show as Began, and a
    // move in the frame of a press gives no delta.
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
TANDREL_PROCESS_RESET(resetPointerInput) {
    g = {};
    host::InputScript::clear();
}
