#pragma once
// The tweening service: values driven from where they stand to a target over
// a time, along an ease curve.
//
// A tween is made by one of the Tweens operations and configured through the
// handle it returns (ease, delay, loops, time base, callbacks), before its first
// step. It reads its start value when it starts: at its first step once its
// delay has passed (in a sequence, when the sequence reaches it). Tweens step
// once per frame at the frame's tween point, on scaled time unless
// SetUpdate(true); a tween made during a frame takes its first step in the next
// frame, so a one-second tween made before frame 1 ends in the frame at which a
// second has passed.
//
// A tween ends in one of three ways:
//   - completed (its time ran out, Complete(), Kill(true)): the value is put at
//     its end, OnComplete runs, then OnKill;
//   - killed (Kill(), Kill(false)): the value stays where it is, OnKill runs;
//   - its target is gone (the object it drives, or the one given to SetTarget,
//     was destroyed): it ends silently, no callback runs.
// A handle outlives its tween harmlessly: operations on an ended tween do
// nothing.
#include <functional>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/world/Ease.h"

namespace platform {

class Component;
class GameObject;
class Transform;
namespace ui {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
}  // namespace ui

enum class LoopType { Restart = 0, Yoyo = 1 };
// How a path goes through its points: straight segments, a Catmull-Rom curve
// through every point, or cubic Bézier segments (see Tweens::Path).
enum class PathType { Linear = 0, CatmullRom = 1, CubicBezier = 2 };
// Fast: the shortest way to the target rotation. FastBeyond360: the Euler
// angles go from the current ones to the given ones, so a target of 720 about
// an axis turns two full turns.
enum class RotateMode { Fast = 0, FastBeyond360 = 1 };

namespace detail {
struct TweenCore;
}

class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    // Seconds before the tween starts (and reads its start value).
    Tween& SetDelay(float seconds);
    // `loops` runs in all (-1: without end). Restart jumps back to the start
    // value at each run; Yoyo goes back and forth.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // On unscaled time: runs on while the time scale is 0.
    Tween& SetUpdate(bool unscaledTime);
    // Ties the tween to `obj` as well: it ends silently when `obj` is
    // destroyed, and Tweens::Kill(obj) reaches it.
    Tween& SetTarget(GameObject* obj);

    // After every step that moved the value.
    Tween& OnUpdate(std::function<void()> fn);
    // At the end of each run of a loop (the last included).
    Tween& OnStepComplete(std::function<void()> fn);
    // Once, when the tween completes.
    Tween& OnComplete(std::function<void()> fn);
    // Once, when the tween ends for any reason but a vanished target.
    Tween& OnKill(std::function<void()> fn);
    // Paths: with the index of each waypoint as it is reached, in order (0 is
    // the first point given, not the start position).
    Tween& OnWaypointChange(std::function<void(int)> fn);

    // Ends the tween, completed (value at its end, OnComplete, OnKill) or not
    // (OnKill only). Synchronous.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // Not ended yet (waiting for its delay, running, or inside a sequence).
    bool IsActive() const;
    // Seconds of one run, or of every run with `includeLoops` (-1 when endless).
    float Duration(bool includeLoops = true) const;
    // Seconds run since it started (the delay not counted).
    float Elapsed() const;
    explicit operator bool() const { return IsActive(); }

    const std::shared_ptr<detail::TweenCore> core() const { return core_.lock(); }

protected:
    friend struct Tweens;
    friend class Sequence;
    explicit Tween(const std::shared_ptr<detail::TweenCore>& c) : core_(c) {}
    std::weak_ptr<detail::TweenCore> core_;
};

// Tweens and callbacks laid out on one timeline, played as one tween. A tween
// put into a sequence leaves the service's own list: the sequence steps it,
// and its delay counts as part of its length there.
class Sequence : public Tween {
public:
    Sequence() = default;
    // After everything added so far.
    Sequence& Append(Tween t);
    // At the same time as the last tween appended or joined.
    Sequence& Join(Tween t);
    // At `atSeconds` from the sequence's start.
    Sequence& Insert(float atSeconds, Tween t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

private:
    friend struct Tweens;
    explicit Sequence(const std::shared_ptr<detail::TweenCore>& c) : Tween(c) {}
};

struct Tweens {
    // The curve of a tween that names none (OutQuad unless changed; a fresh
    // process starts with OutQuad again).
    static Ease defaultEase();
    static void setDefaultEase(Ease ease);

    // Positions, in the world or local to the parent; a single axis keeps the
    // other two as they are at each step.
    static Tween Move(Transform& t, const Vector3& to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveZ(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, const Vector3& to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    static Tween LocalMoveZ(Transform& t, float to, float duration);
    // Rotations to Euler angles (degrees), in the world or local.
    static Tween Rotate(Transform& t, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, const Vector3& euler, float duration,
                             RotateMode mode = RotateMode::Fast);
    // Turns the forward axis toward `worldPoint` (y up), the shortest way.
    static Tween LookAt(Transform& t, const Vector3& worldPoint, float duration);
    // Local scale.
    static Tween Scale(Transform& t, const Vector3& to, float duration);
    static Tween Scale(Transform& t, float to, float duration);
    // Goes to `to` in `numJumps` hops, each rising `power` above the straight
    // line between start and end (world or local position).
    static Tween Jump(Transform& t, const Vector3& to, float power, int numJumps, float duration);
    static Tween LocalJump(Transform& t, const Vector3& to, float power, int numJumps, float duration);
    // From the current position through `points`, at an even speed along the
    // way (full 3-D). CubicBezier takes the points in threes: the control point
    // after the previous point, the control point before the next, the next
    // point. `resolution` is the number of samples of each curved segment.
    static Tween Path(Transform& t, std::vector<Vector3> points, float duration,
                      PathType type = PathType::Linear, int resolution = 10);
    static Tween LocalPath(Transform& t, std::vector<Vector3> points, float duration,
                           PathType type = PathType::Linear, int resolution = 10);
    // Shakes the local position about where it stands: `vibrato` moves per
    // second, each `strength` far, turned up to `randomness` degrees away from
    // the opposite of the move before; with `fadeOut` the moves shrink toward
    // the end. It ends where it started. Linear unless an ease is set.
    static Tween ShakePosition(Transform& t, float duration, float strength = 1, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);

    // UI: anchored position, colour and alpha of a graphic, a canvas group's
    // alpha, an image's fill amount.
    static Tween AnchorPos(ui::RectTransform& rt, const Vector2& to, float duration);
    static Tween Tint(ui::Graphic& g, const Color& to, float duration);
    static Tween Fade(ui::Graphic& g, float alpha, float duration);
    static Tween Fade(ui::CanvasGroup& group, float alpha, float duration);
    static Tween FillAmount(ui::Image& image, float to, float duration);

    // Any value through a getter and a setter (for what has no operation of
    // its own, such as a material's colour or property). Tie it to an object
    // with SetTarget so that it ends with it.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                    const Vector3& to, float duration);
    static Tween To(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& to,
                    float duration);
    // A plain value from `from` to `to`, handed to `onValue` at each step.
    static Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
    // A count: whole numbers (rounded to nearest) from `from` to `to`.
    static Tween Int(int from, int to, float duration, std::function<void(int)> onValue);
    // Calls `fn` after `delay` seconds (a tween of no value: Kill cancels it).
    static Tween DelayedCall(float delay, std::function<void()> fn);
    static Sequence NewSequence();

    // Ends every tween on `target` (the transform, component or object it
    // drives, or the object given to SetTarget; an object also reaches the
    // tweens of its transform and components). Returns how many ended.
    static int Kill(const void* target, bool complete = false);
    static int Complete(const void* target) { return Kill(target, true); }
    static int KillAll(bool complete = false);
    // Tweens not ended, sequences counting as one.
    static int activeCount();
};

}  // namespace platform
