// The tweening service: one list of running tweens stepped at the frame's
// tween point (Engine.cpp, step 9).
//
// Every tween is a core with its timing, its callbacks and what it drives: a
// start hook that reads the start value and an apply hook that puts the value
// at an eased share of the way. A sequence is a core whose apply hook moves its
// children to the matching point of its timeline. Each tween holds its target
// by handle and is checked before every apply and after every callback, so a
// target destroyed meanwhile (even by the tween's own callback) ends it
// silently.
#include "platform/world/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "host/Host.h"
#include "host/engine/EngineInternal.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace detail {

// The service's list holds the owning reference until a sequence takes the tween over, while Tween
// and Sequence handles lock a weak one. Once the core is dropped, a call on an old handle finds
// nothing and does nothing.
struct TweenCore {
    // What it drives.
    std::function<void()> onStart;
    // The eased share can lie outside 0 to 1 when a curve overshoots, so hooks that need a bounded
    // share clamp it or test for `e >= 1` themselves.
    std::function<void(float eased)> apply;
    // What it is tied to: the object (of a transform or component) and the
    // component; either may be absent. The key and the owner are what Kill
    // by target compares.
    Handle<GameObject> owner;
    // The flag tells "tied to nothing" from "tied to something now gone". Both leave an empty
    // handle, but only the second may end the tween.
    bool hasOwner = false;
    std::weak_ptr<Component> component;
    bool hasComponent = false;
    Handle<GameObject> link;  // SetTarget
    bool hasLink = false;
    // Besides being compared as an address, this is cast back to `Component` in alive() when
    // `hasComponent` is set, so it must then hold exactly the Component pointer.
    const void* key = nullptr;
    const void* ownerKey = nullptr;
    const void* linkKey = nullptr;

    // Timing.
    float duration = 0;
    float delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    // Unset falls through to `kindEase` and then to the service's default, looked up at each
    // render.
    Ease ease = Ease::Unset;
    Ease kindEase = Ease::Unset;  // the kind's own default (shakes: Linear)
    bool unscaled = false;
    // runTweens skips a tween during the frame it was made in, so the code that made it can finish
    // setting it up, and its first step does not count time from before it existed.
    std::int64_t madeInFrame = -1;

    // Callbacks.
    std::function<void()> onUpdate, onStepComplete, onComplete, onKill;
    std::function<void(int)> onWaypoint;
    // Paths: the waypoints' distances along the way, and the last one reported.
    std::vector<float> waypointAt;
    // Index into `waypointAt`, -1 while none has been reported in the current run; each new run
    // sets it back so the waypoints are reported again.
    int lastWaypoint = -1;
    float pathLength = 0;

    // A sequence's timeline.
    struct Child {
        std::shared_ptr<TweenCore> tween;  // null for a callback
        std::function<void()> callback;
        float at = 0;
        bool fired = false;  // a callback runs once per run of the sequence
    };
    bool isSequence = false;
    // Kept sorted by `at`, and within one time in the order added; seekSequence relies on this to
    // start children and run callbacks in timeline order.
    std::vector<Child> children;
    float lastTweenAt = 0;  // where the last appended or joined tween starts
    float seqTime = 0;      // the timeline's position last applied

    // State.
    double time = 0;  // since it was made, delay included
    bool started = false;
    bool ended = false;
    bool inSequence = false;
    // Set by render() before the apply hook is called, because a path's hook reads it to keep
    // waypoint reports to forward runs.
    bool forward = true;  // the way the current run goes (Yoyo)
    int loopIndex = 0;

    // The delay is left out, so callers add it where they need it: three loops of 2 s give 6
    // whatever the delay. A negative loop count gives infinity, which no elapsed time reaches.
    float total() const { return loops < 0 ? std::numeric_limits<float>::infinity() : duration * float(loops); }
};

}  // namespace detail

using detail::TweenCore;

namespace {

// Frame steps summed in floats fall a hair short of a length they should
// reach exactly; this much short counts as reached.
constexpr double kEndSlack = 1e-4;

// State shared by every tween in the process. The generator has a fixed seed until the process
// reset at the end of the file seeds it from the engine's settings.
struct Service {
    std::vector<std::shared_ptr<TweenCore>> list;
    Ease defaultEase = Ease::OutQuad;
    std::mt19937 rng{1};
};
Service& service() {
    static Service s;
    return s;
}

// Calling an empty std::function throws, so callbacks that were not set are skipped here and
// callers need not test for them.
template <typename F>
void safeCall(const F& fn) {
    if (fn) host::engine::guarded([&] { fn(); });
}

// Whether everything the tween is tied to still exists; ends it silently when not.
// Asked several times a step of every tween: the component's weak reference
// is checked through its key (the component itself), with no reference taken.
bool alive(TweenCore& c) {
    if (c.ended) return false;
    bool ok = true;
    if (c.hasOwner && !c.owner) ok = false;
    // The order matters: `key` is read through only after the weak reference shows that the
    // component's memory is still held.
    if (ok && c.hasComponent)
        ok = !c.component.expired() && !static_cast<const Component*>(c.key)->isDestroyed();
    if (ok && c.hasLink && !c.link) ok = false;
    // Marked directly instead of through finish(), so neither OnComplete nor OnKill runs for a
    // tween whose target is gone.
    if (!ok) c.ended = true;
    return ok;
}

void seekSequence(TweenCore& s, float to, bool callbacks);

// Start values are read when the delay has passed, not when the tween is made, so changes to the
// target in between count. The flag is set before the hook and rearm() leaves it alone, so the
// hook runs once and later runs reuse the same start value.
void ensureStarted(TweenCore& c) {
    if (c.started) return;
    c.started = true;
    if (c.onStart) host::engine::guarded([&] { c.onStart(); });
}

// Puts the value at share `p` of run `loop`.
void render(TweenCore& c, int loop, float p, bool callbacks) {
    // Any loop type but Restart turns the odd runs around: share 0.25 of run 1 becomes 0.75, so
    // the value travels back to its start.
    c.forward = c.loopType == LoopType::Restart || loop % 2 == 0;
    const float q = c.forward ? p : 1 - p;
    if (c.isSequence) {
        // The timeline gets the plain share, and each child applies its own curve. On a backward
        // run the callbacks are held back for the children too.
        seekSequence(c, q * c.duration, callbacks && c.forward);
        return;
    }
    const Ease e = c.ease != Ease::Unset ? c.ease : c.kindEase != Ease::Unset ? c.kindEase : service().defaultEase;
    if (c.apply) host::engine::guarded([&] { c.apply(EaseEvaluate(e, q)); });
}

// The end of a tween; with `callbacks`, OnComplete (when completed) and OnKill.
void finish(TweenCore& c, bool completed, bool callbacks) {
    // Set before the callbacks, so an OnComplete or OnKill that kills this same tween finds it
    // ended and returns, and neither runs twice.
    c.ended = true;
    if (!callbacks) return;
    if (completed) safeCall(c.onComplete);
    safeCall(c.onKill);
}

// Makes a sequence's children ready for another run of it.
void rearm(TweenCore& s) {
    s.seqTime = 0;
    for (auto& ch : s.children) {
        ch.fired = false;
        if (!ch.tween) continue;
        ch.tween->ended = false;
        ch.tween->loopIndex = 0;
        ch.tween->time = 0;
        ch.tween->lastWaypoint = -1;
        if (ch.tween->isSequence) rearm(*ch.tween);
    }
}

// Moves a tween to `t` seconds after it was made (its delay included), with
// its callbacks when `callbacks`.
void advanceTo(TweenCore& c, double t, bool callbacks) {
    if (!alive(c)) return;
    c.time = t;
    // The time is stored before this return, so a waiting tween keeps counting through its delay.
    if (t < double(c.delay) - kEndSlack) return;
    ensureStarted(c);
    if (!alive(c)) return;
    const double local = std::max(0.0, t - c.delay);
    const bool done = c.loops >= 0 && local >= double(c.total()) - kEndSlack;
    int loop = 0;
    // The share stays 1 when the tween is done, and also for a zero duration, where dividing would
    // fail. An endless tween of zero length therefore shows its end value at every step and is not
    // done.
    float p = 1;
    if (done) {
        loop = std::max(0, c.loops - 1);
    } else if (c.duration > 0) {
        loop = int(std::floor(local / c.duration));
        p = float((local - double(loop) * c.duration) / c.duration);
    }
    // Finishing the old run first lets its last waypoints and sequence children be reached. Runs
    // jumped over entirely are counted but not rendered: going from run 0 to run 2 renders the end
    // of run 0, then calls OnStepComplete twice.
    if (loop > c.loopIndex) {
        // The end of the run it was in, then each run passed.
        render(c, c.loopIndex, 1, callbacks);
        if (!alive(c)) return;
        for (int k = c.loopIndex; k < loop; ++k) {
            if (callbacks) safeCall(c.onStepComplete);
            if (!alive(c)) return;
        }
        // Moved on only after the callbacks, and rearmed before the new run is rendered, since
        // that render already needs fresh children and waypoints.
        c.loopIndex = loop;
        c.lastWaypoint = -1;
        if (c.isSequence) rearm(c);
    }
    render(c, loop, std::clamp(p, 0.0f, 1.0f), callbacks);
    if (!alive(c)) return;
    // The order within a step is value, OnUpdate, OnStepComplete, OnComplete, OnKill. The run that
    // ends the tween gets its OnStepComplete below, not in the loop above, so a tween of 3 loops
    // reports 3 in all.
    if (callbacks) safeCall(c.onUpdate);
    if (!alive(c) || !done) return;
    if (callbacks) safeCall(c.onStepComplete);
    if (!alive(c)) return;
    finish(c, true, callbacks);
}

// Moves a sequence's timeline to `to`: the children reached start, run and
// end in timeline order; a callback runs once its time is reached (forward).
void seekSequence(TweenCore& s, float to, bool callbacks) {
    s.seqTime = to;
    // Walked by index with the size read each turn, because a callback may add to this sequence
    // and make the vector reallocate.
    for (std::size_t i = 0; i < s.children.size(); ++i) {
        auto& ch = s.children[i];
        if (!ch.tween) {
            if (callbacks && !ch.fired && ch.at <= to + kEndSlack) {
                ch.fired = true;
                // Copied out, as is the child tween below, since `ch` and the function stored in
                // it may move if the callback adds children. `fired` is set first, so a nested
                // seek does not run it again.
                auto fn = ch.callback;
                safeCall(fn);
            }
            continue;
        }
        auto tw = ch.tween;
        // A child not yet reached is left alone, so its start value is read when its turn comes.
        // After a restart, a child that has already started is still moved, to t = 0, which puts
        // back its start value if it has no delay.
        if (tw->ended || (to < ch.at && !tw->started)) continue;
        const double t = std::max(0.0, double(to) - ch.at);
        // Capped at the child's own end so that a late timeline lands on it exactly. A child at 1
        // with delay 0.5 and duration 2 gets t = 3 at timeline 4, which is cut to 2.5, its last
        // moment.
        advanceTo(*tw, std::min<double>(t, double(tw->delay) + tw->total()), callbacks);
    }
}

// Ends a tween at once, completed or not.
void kill(TweenCore& c, bool complete) {
    if (!alive(c)) return;
    if (!complete) {
        finish(c, false, true);
        return;
    }
    // A tween killed during its delay has not read its start value yet, and the apply hook needs
    // it.
    ensureStarted(c);
    if (!alive(c)) return;
    if (c.isSequence) {
        // The rest of the timeline at once, callbacks included.
        seekSequence(c, c.duration, true);
        for (auto& ch : c.children)
            if (ch.tween && !ch.tween->ended) kill(*ch.tween, true);
    } else {
        // A finite tween goes straight to its last run, so a Yoyo of 2 loops ends back at its
        // start value. An endless one has no last run and ends the one it is in. OnStepComplete
        // then runs once, however many runs were skipped.
        const int last = c.loops < 0 ? c.loopIndex : std::max(0, c.loops - 1);
        c.loopIndex = last;
        render(c, last, 1, false);
    }
    if (!alive(c)) return;
    safeCall(c.onStepComplete);
    if (!alive(c)) return;
    finish(c, true, true);
}

// A negative, infinite or NaN duration becomes 0, which makes the tween finish on its first step
// after the delay. Putting the core on the list here is what keeps it alive after the caller drops
// its reference.
std::shared_ptr<TweenCore> make(float duration) {
    auto c = std::make_shared<TweenCore>();
    c->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    c->madeInFrame = Time::frameCount();
    service().list.push_back(c);
    return c;
}

// The hooks built on this keep a raw Transform pointer. The owner handle taken here is what stops
// them from being called once the object is gone.
std::shared_ptr<TweenCore> onTransform(Transform& t, float duration) {
    auto c = make(duration);
    c->key = &t;
    if (auto* obj = t.gameObject()) {
        c->owner = obj->handle();
        c->hasOwner = true;
        c->ownerKey = obj;
    }
    return c;
}

// A component that is already destroyed, or that no shared pointer holds, still gets a core, but
// alive() ends it at the first check. Its game object is not asked for in that case.
std::shared_ptr<TweenCore> onComponent(Component& comp, float duration) {
    auto c = make(duration);
    c->key = &comp;
    c->component = comp.weak_from_this();
    c->hasComponent = true;
    if (!c->component.expired() && !comp.isDestroyed()) {
        c->owner = comp.gameObject().handle();
        c->hasOwner = true;
        c->ownerKey = &comp.gameObject();
    }
    return c;
}

// Not clamped, so an overshooting curve carries through: from 0 to 10 at share 1.1 gives 11.
Vector3 lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t) {
    // glm takes the shorter way and handles nearly equal rotations.
    const glm::quat r = glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), t);
    return Quaternion{r.x, r.y, r.z, r.w}.normalized();
}

// A position tween, in the world or local; `axis` < 0 moves all three.
std::shared_ptr<TweenCore> movePosition(Transform& t, const Vector3& to, float duration, bool local, int axis) {
    auto c = onTransform(t, duration);
    // Shared between the two hooks, since each std::function stores its own copy of what it
    // captures; the start hook writes the value and the apply hook reads it.
    auto from = std::make_shared<Vector3>();
    Transform* tr = &t;
    c->onStart = [tr, from, local] { *from = local ? tr->localPosition() : tr->position(); };
    c->apply = [tr, from, to, local, axis](float e) {
        // Read afresh at every step so that a single-axis tween replaces one coordinate and keeps
        // the others. A MoveX and a MoveY can then run on one transform together.
        Vector3 p = local ? tr->localPosition() : tr->position();
        const Vector3 v = lerp(*from, to, e);
        if (axis < 0) p = v;
        else if (axis == 0) p.x = v.x;
        else if (axis == 1) p.y = v.y;
        else p.z = v.z;
        local ? tr->setLocalPosition(p) : tr->setPosition(p);
    };
    return c;
}

std::shared_ptr<TweenCore> rotate(Transform& t, const Vector3& euler, float duration, RotateMode mode, bool local) {
    auto c = onTransform(t, duration);
    Transform* tr = &t;
    // Angles blended as plain numbers can pass a full turn: 0 to 720 spins twice. The quaternion
    // branch takes the shorter way instead, so 350 to 10 turns by 20 degrees.
    if (mode == RotateMode::FastBeyond360) {
        auto from = std::make_shared<Vector3>();
        c->onStart = [tr, from, local] { *from = local ? tr->localEulerAngles() : tr->eulerAngles(); };
        c->apply = [tr, from, euler, local](float e) {
            const Vector3 a = lerp(*from, euler, e);
            local ? tr->setLocalEulerAngles(a) : tr->setEulerAngles(a);
        };
    } else {
        auto from = std::make_shared<Quaternion>();
        const Quaternion target = Quaternion::Euler(euler);
        c->onStart = [tr, from, local] { *from = local ? tr->localRotation() : tr->rotation(); };
        c->apply = [tr, from, target, local](float e) {
            // From share 1 on, the target itself is set, so the tween ends on the exact rotation
            // and a curve going past 1 does not turn beyond it.
            const Quaternion q = e >= 1 ? target : slerp(*from, target, e);
            local ? tr->setLocalRotation(q) : tr->setRotation(q);
        };
    }
    return c;
}

std::shared_ptr<TweenCore> jump(Transform& t, const Vector3& to, float power, int numJumps, float duration,
                                bool local) {
    auto c = onTransform(t, duration);
    Transform* tr = &t;
    auto from = std::make_shared<Vector3>();
    const int n = std::max(1, numJumps);
    c->onStart = [tr, from, local] { *from = local ? tr->localPosition() : tr->position(); };
    c->apply = [tr, from, to, power, n, local](float e) {
        Vector3 p = lerp(*from, to, e);
        // Each hop a parabola of height `power` over the straight line.
        const float u = std::clamp(e, 0.0f, 1.0f) * float(n);
        const float f = u - std::floor(u);
        if (e < 1) p.y += power * 4 * f * (1 - f);
        local ? tr->setLocalPosition(p) : tr->setPosition(p);
    };
    return c;
}

// Samples of a path from `start` through `points`, and where along the way each
// of `points` lies.
struct PathShape {
    std::vector<Vector3> samples;
    std::vector<float> at;  // distance of each sample from the start
    std::vector<float> waypointAt;
    float length = 0;
};

// Runs from `p1` at t = 0 to `p2` at t = 1; `p0` and `p3` only shape the direction at the two
// ends. The curve thus passes through every given point.
Vector3 catmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

Vector3 bezier(const Vector3& a, const Vector3& c1, const Vector3& c2, const Vector3& b, float t) {
    const float u = 1 - t;
    return a * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + b * (t * t * t);
}

PathShape shapePath(const Vector3& start, const std::vector<Vector3>& points, PathType type, int resolution) {
    PathShape s;
    // Steps per curved segment; the lower bound of 1 also keeps the division by `res` valid.
    const int res = std::clamp(resolution, 1, 100);
    auto add = [&](const Vector3& p) {
        if (!s.samples.empty()) s.length += Vector3::Distance(s.samples.back(), p);
        s.samples.push_back(p);
        s.at.push_back(s.length);
    };
    // The start is the sample at distance 0 but not a waypoint, so waypoint 0 is the first point
    // the caller gave.
    add(start);
    if (type == PathType::CubicBezier && points.size() % 3 != 0) {
        Debug::LogWarning("Tween path: a cubic Bezier path takes its points in threes; drawn as Catmull-Rom");
        type = PathType::CatmullRom;
    }
    if (type == PathType::Linear) {
        for (auto& p : points) {
            add(p);
            s.waypointAt.push_back(s.length);
        }
    } else if (type == PathType::CatmullRom) {
        std::vector<Vector3> all{start};
        all.insert(all.end(), points.begin(), points.end());
        for (std::size_t i = 0; i + 1 < all.size(); ++i) {
            // The first and last segments lack an outer neighbour, so their own end point stands
            // in for it.
            const Vector3& p0 = i > 0 ? all[i - 1] : all[i];
            const Vector3& p3 = i + 2 < all.size() ? all[i + 2] : all[i + 1];
            // Counts from 1 because the segment's first point is already there as the end of the
            // one before. Three points at resolution 10 give 31 samples.
            for (int k = 1; k <= res; ++k) add(catmullRom(p0, all[i], all[i + 1], p3, float(k) / float(res)));
            s.waypointAt.push_back(s.length);
        }
    } else {
        Vector3 prev = start;
        for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
            for (int k = 1; k <= res; ++k) add(bezier(prev, points[i], points[i + 1], points[i + 2], float(k) / float(res)));
            // The control points are no waypoints: each third point is.
            s.waypointAt.push_back(s.length);
            prev = points[i + 2];
        }
    }
    return s;
}

// Goes by distance, not by curve parameter, so the speed along the path follows the easing even
// where samples lie unevenly. With samples at 0, 2 and 6, d = 3 falls in the second segment at f =
// 0.25.
Vector3 pointAt(const PathShape& s, float d) {
    if (s.samples.size() < 2 || s.length <= 0) return s.samples.empty() ? Vector3{} : s.samples.back();
    d = std::clamp(d, 0.0f, s.length);
    const auto it = std::lower_bound(s.at.begin(), s.at.end(), d);
    // A distance of 0 finds index 0, which has no sample before it, so the first segment is used.
    // Coinciding samples give a segment of length 0, and f is then 1 to avoid dividing by it.
    const std::size_t i = std::max<std::size_t>(1, std::size_t(it - s.at.begin()));
    if (i >= s.samples.size()) return s.samples.back();
    const float seg = s.at[i] - s.at[i - 1];
    const float f = seg > 0 ? (d - s.at[i - 1]) / seg : 1;
    return lerp(s.samples[i - 1], s.samples[i], f);
}

std::shared_ptr<TweenCore> path(Transform& t, std::vector<Vector3> points, float duration, PathType type,
                                int resolution, bool local) {
    auto c = onTransform(t, duration);
    Transform* tr = &t;
    auto shape = std::make_shared<PathShape>();
    // A raw pointer on purpose: a shared one captured in the core's own hooks would keep the core
    // alive for good.
    TweenCore* self = c.get();  // the hooks live inside the core
    // The shape is built at the start, not when the tween is made, because its first point is
    // where the transform stands then.
    c->onStart = [tr, shape, self, points = std::move(points), type, resolution, local] {
        *shape = shapePath(local ? tr->localPosition() : tr->position(), points, type, resolution);
        self->waypointAt = shape->waypointAt;
        self->pathLength = shape->length;
    };
    c->apply = [tr, shape, self, local](float e) {
        const float d = e * shape->length;
        const Vector3 p = pointAt(*shape, d);
        local ? tr->setLocalPosition(p) : tr->setPosition(p);
        if (!self->forward || !self->onWaypoint) return;
        // Each waypoint passed since the last step, in order.
        while (self->lastWaypoint + 1 < int(self->waypointAt.size()) &&
               self->waypointAt[std::size_t(self->lastWaypoint + 1)] <= d + 1e-4f * std::max(1.0f, shape->length)) {
            ++self->lastWaypoint;
            // Copied because the callback may set another one on this tween, which would destroy
            // the function while it runs.
            auto fn = self->onWaypoint;
            fn(self->lastWaypoint);
            if (!alive(*self)) return;
        }
    };
    return c;
}

// Three normally distributed coordinates favour no direction once normalized, unlike three uniform
// ones. A vector too short to normalize is drawn again, up to 8 times, before falling back to up.
Vector3 randomDirection(std::mt19937& rng) {
    std::normal_distribution<float> n(0, 1);
    for (int i = 0; i < 8; ++i) {
        Vector3 v{n(rng), n(rng), n(rng)};
        if (v.sqrMagnitude() > 1e-6f) return v.normalized();
    }
    return Vector3::up();
}

std::shared_ptr<TweenCore> shake(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                                 bool fadeOut) {
    auto c = onTransform(t, duration);
    // Keeps the service's default curve from bunching the swings together; SetEase still overrides
    // it.
    c->kindEase = Ease::Linear;
    Transform* tr = &t;
    struct Shake {
        Vector3 rest;
        std::vector<Vector3> offsets;  // the offsets visited, ending at zero
    };
    auto sh = std::make_shared<Shake>();
    const float dur = c->duration;
    c->onStart = [tr, sh, dur, strength, vibrato, randomness, fadeOut] {
        sh->rest = tr->localPosition();
        sh->offsets.clear();
        auto& rng = service().rng;
        // `vibrato` counts swings per second: 10 over 0.5 s gives 5. At least one swing is made,
        // even for a zero duration.
        const int n = std::max(1, int(std::lround(float(std::max(0, vibrato)) * dur)));
        const float spread = std::clamp(randomness, 0.0f, 180.0f);
        std::uniform_real_distribution<float> angle(-spread, spread);
        Vector3 dir = randomDirection(rng);
        for (int i = 0; i < n; ++i) {
            if (i > 0) {
                // Back the other way, turned by up to `randomness` about a random axis.
                dir = (Quaternion::AngleAxis(angle(rng), randomDirection(rng)) * -dir).normalized();
            }
            // With 5 swings and fading, the factors are 1, 0.8, 0.6, 0.4 and 0.2; the zero offset
            // added after the loop then brings the transform back to rest.
            const float fade = fadeOut ? float(n - i) / float(n) : 1.0f;
            sh->offsets.push_back(Vector3::Scale(dir, strength) * fade);
        }
        sh->offsets.push_back(Vector3{});
    };
    c->apply = [tr, sh](float e) {
        if (sh->offsets.empty()) return;
        // Each offset takes an equal share of the time, approached from the one before or from
        // rest. With 6 offsets, e = 0.25 gives u = 1.5, halfway from the first to the second. At e
        // = 1 the index is held to the last entry and the offset is exactly zero.
        const float u = std::clamp(e, 0.0f, 1.0f) * float(sh->offsets.size());
        const std::size_t i = std::min(sh->offsets.size() - 1, std::size_t(u));
        const Vector3 before = i == 0 ? Vector3{} : sh->offsets[i - 1];
        const Vector3 off = e >= 1 ? Vector3{} : lerp(before, sh->offsets[i], u - float(i));
        // Set from the remembered rest position, not added to the current one, so offsets do not
        // pile up and the shake ends where it began.
        tr->setLocalPosition(sh->rest + off);
    };
    return c;
}

// Ties the tween to no object: only a link given with SetTarget lets it end with one or be found
// by Tweens::Kill. Without a getter it starts from a value-initialized T, which is 0 for float.
template <typename T, typename Lerp>
std::shared_ptr<TweenCore> value(std::function<T()> get, std::function<void(const T&)> set, const T& to,
                                 float duration, Lerp lerpFn) {
    auto c = make(duration);
    auto from = std::make_shared<T>();
    c->onStart = [get, from] {
        if (get) *from = get();
    };
    c->apply = [set, from, to, lerpFn](float e) {
        if (set) set(lerpFn(*from, to, e));
    };
    return c;
}

}  // namespace

// --- Tween ---

Tween& Tween::SetEase(Ease ease) {
    if (auto c = core_.lock()) c->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (auto c = core_.lock()) c->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}
// Any negative count means endless, and 0 is taken as 1. Loops and delay should be set before the
// tween is added to a sequence, because its length is measured at that moment.
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto c = core_.lock()) {
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        c->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto c = core_.lock()) c->unscaled = unscaledTime;
    return *this;
}
// Adds a second tie beside the owner: losing either ends the tween, and Tweens::Kill matches
// either. Null removes the link.
Tween& Tween::SetTarget(GameObject* obj) {
    if (auto c = core_.lock()) {
        c->link = obj ? obj->handle() : Handle<GameObject>();
        c->hasLink = obj != nullptr;
        c->linkKey = obj;
    }
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (auto c = core_.lock()) c->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (auto c = core_.lock()) c->onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto c = core_.lock()) c->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (auto c = core_.lock()) c->onKill = std::move(fn);
    return *this;
}
Tween& Tween::OnWaypointChange(std::function<void(int)> fn) {
    if (auto c = core_.lock()) c->onWaypoint = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    // The locked reference keeps the core alive through its own callbacks, even if one of them
    // empties the service's list.
    if (auto c = core_.lock()) kill(*c, complete);
}

bool Tween::IsActive() const {
    auto c = core_.lock();
    // Asks the handles directly, since alive() would mark the core as ended and this is a const
    // query.
    return c && !c->ended && (!c->hasOwner || c->owner) && (!c->hasLink || c->link);
}

float Tween::Duration(bool includeLoops) const {
    auto c = core_.lock();
    if (!c) return 0;
    if (!includeLoops) return c->duration;
    // -1 stands for endless here, in place of the infinity used inside. The delay is not counted.
    return c->loops < 0 ? -1 : c->total();
}

float Tween::Elapsed() const {
    auto c = core_.lock();
    return c ? float(std::max(0.0, c->time - c->delay)) : 0;
}

// --- Sequence ---

namespace {
// Takes `t` out of the service's list into sequence `s` at `at`.
void adopt(TweenCore& s, const Tween& t, float at) {
    auto c = t.core();
    // A started tween is refused because its start value is already read and its clock already
    // runs on the service's list; one already in a sequence would be moved by two timelines.
    if (!c || c.get() == &s || c->ended || c->inSequence || c->started) {
        Debug::LogWarning("Sequence: a tween that ended, started or sits in a sequence already cannot be added");
        return;
    }
    // From here the service passes the tween over and drops it at its next sweep, which leaves the
    // sequence's child entry as its owner.
    c->inSequence = true;
    at = std::max(0.0f, at);
    s.children.push_back({c, nullptr, at});
    // Ordered by time, in the order added within one time.
    std::stable_sort(s.children.begin(), s.children.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    const float end = c->loops < 0 ? c->duration : c->delay + c->total();
    if (c->loops < 0) {
        Debug::LogWarning("Sequence: an endless tween plays one run inside a sequence");
        c->loops = 1;
    }
    // Grows the timeline but does not shrink it. A tween at 1 with delay 0.5 and two loops of 1 s
    // ends at 3.5, so a sequence of 2 s becomes 3.5 and one of 5 s stays as it is.
    s.duration = std::max(s.duration, at + end);
}
}  // namespace

Sequence& Sequence::Append(Tween t) {
    if (auto s = core_.lock()) {
        // Noted before adopt() lengthens the sequence, so a following Join starts beside this
        // tween and not after it. If A lasts 2 s and B is appended, B starts at 2, and so does
        // anything joined next.
        s->lastTweenAt = s->duration;
        adopt(*s, t, s->duration);
    }
    return *this;
}
Sequence& Sequence::Join(Tween t) {
    if (auto s = core_.lock()) adopt(*s, t, s->lastTweenAt);
    return *this;
}
Sequence& Sequence::Insert(float atSeconds, Tween t) {
    if (auto s = core_.lock()) adopt(*s, t, std::isfinite(atSeconds) ? atSeconds : 0);
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    if (auto s = core_.lock())
        if (std::isfinite(seconds) && seconds > 0) s->duration += seconds;
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto s = core_.lock()) InsertCallback(s->duration, std::move(fn));
    return *this;
}
Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (auto s = core_.lock()) {
        const float at = std::isfinite(atSeconds) ? std::max(0.0f, atSeconds) : 0;
        s->children.push_back({nullptr, std::move(fn), at});
        std::stable_sort(s->children.begin(), s->children.end(),
                         [](const auto& a, const auto& b) { return a.at < b.at; });
        // Lengthened to reach the callback, because a time beyond the end would not be played.
        s->duration = std::max(s->duration, at);
    }
    return *this;
}

// --- Tweens ---

Ease Tweens::defaultEase() { return service().defaultEase; }
// Unset is the last fallback in render() and names no curve, so it is turned into OutQuad. Tweens
// without a curve of their own follow a change at once, even while running.
void Tweens::setDefaultEase(Ease ease) { service().defaultEase = ease == Ease::Unset ? Ease::OutQuad : ease; }

Tween Tweens::Move(Transform& t, const Vector3& to, float d) { return Tween(movePosition(t, to, d, false, -1)); }
// The zeros only fill the vector: with an axis given, the other coordinates are taken from the
// transform.
Tween Tweens::MoveX(Transform& t, float to, float d) { return Tween(movePosition(t, {to, 0, 0}, d, false, 0)); }
Tween Tweens::MoveY(Transform& t, float to, float d) { return Tween(movePosition(t, {0, to, 0}, d, false, 1)); }
Tween Tweens::MoveZ(Transform& t, float to, float d) { return Tween(movePosition(t, {0, 0, to}, d, false, 2)); }
Tween Tweens::LocalMove(Transform& t, const Vector3& to, float d) { return Tween(movePosition(t, to, d, true, -1)); }
Tween Tweens::LocalMoveX(Transform& t, float to, float d) { return Tween(movePosition(t, {to, 0, 0}, d, true, 0)); }
Tween Tweens::LocalMoveY(Transform& t, float to, float d) { return Tween(movePosition(t, {0, to, 0}, d, true, 1)); }
Tween Tweens::LocalMoveZ(Transform& t, float to, float d) { return Tween(movePosition(t, {0, 0, to}, d, true, 2)); }

Tween Tweens::Rotate(Transform& t, const Vector3& euler, float d, RotateMode mode) {
    return Tween(rotate(t, euler, d, mode, false));
}
Tween Tweens::LocalRotate(Transform& t, const Vector3& euler, float d, RotateMode mode) {
    return Tween(rotate(t, euler, d, mode, true));
}

Tween Tweens::LookAt(Transform& t, const Vector3& worldPoint, float d) {
    auto c = onTransform(t, d);
    Transform* tr = &t;
    auto from = std::make_shared<Quaternion>();
    auto to = std::make_shared<Quaternion>();
    c->onStart = [tr, from, to, worldPoint] {
        *from = tr->rotation();
        // The direction is fixed once at the start, so later movement of the transform does not
        // change the target rotation. A point closer than about 1e-5 gives no usable direction,
        // and the rotation then stays as it is.
        const Vector3 dir = worldPoint - tr->position();
        *to = dir.sqrMagnitude() > 1e-10f ? Quaternion::LookRotation(dir) : *from;
    };
    c->apply = [tr, from, to](float e) { tr->setRotation(e >= 1 ? *to : slerp(*from, *to, e)); };
    return Tween(c);
}

Tween Tweens::Scale(Transform& t, const Vector3& to, float d) {
    auto c = onTransform(t, d);
    Transform* tr = &t;
    auto from = std::make_shared<Vector3>();
    c->onStart = [tr, from] { *from = tr->localScale(); };
    c->apply = [tr, from, to](float e) { tr->setLocalScale(lerp(*from, to, e)); };
    return Tween(c);
}
Tween Tweens::Scale(Transform& t, float to, float d) { return Scale(t, Vector3{to, to, to}, d); }

Tween Tweens::Jump(Transform& t, const Vector3& to, float power, int numJumps, float d) {
    return Tween(jump(t, to, power, numJumps, d, false));
}
Tween Tweens::LocalJump(Transform& t, const Vector3& to, float power, int numJumps, float d) {
    return Tween(jump(t, to, power, numJumps, d, true));
}

Tween Tweens::Path(Transform& t, std::vector<Vector3> points, float d, PathType type, int resolution) {
    return Tween(path(t, std::move(points), d, type, resolution, false));
}
Tween Tweens::LocalPath(Transform& t, std::vector<Vector3> points, float d, PathType type, int resolution) {
    return Tween(path(t, std::move(points), d, type, resolution, true));
}

Tween Tweens::ShakePosition(Transform& t, float d, float strength, int vibrato, float randomness, bool fadeOut) {
    return Tween(shake(t, d, {strength, strength, strength}, vibrato, randomness, fadeOut));
}
Tween Tweens::ShakePosition(Transform& t, float d, const Vector3& strength, int vibrato, float randomness,
                            bool fadeOut) {
    return Tween(shake(t, d, strength, vibrato, randomness, fadeOut));
}

Tween Tweens::AnchorPos(ui::RectTransform& rt, const Vector2& to, float d) {
    auto c = onComponent(rt, d);
    auto* r = &rt;
    auto from = std::make_shared<Vector2>();
    c->onStart = [r, from] { *from = r->anchoredPosition; };
    c->apply = [r, from, to](float e) { r->anchoredPosition = *from + (to - *from) * e; };
    return Tween(c);
}

Tween Tweens::Tint(ui::Graphic& g, const Color& to, float d) {
    auto c = onComponent(g, d);
    auto* gr = &g;
    auto from = std::make_shared<Color>();
    c->onStart = [gr, from] { *from = gr->color; };
    c->apply = [gr, from, to](float e) { gr->color = lerp(*from, to, e); };
    return Tween(c);
}

Tween Tweens::Fade(ui::Graphic& g, float alpha, float d) {
    auto c = onComponent(g, d);
    auto* gr = &g;
    auto from = std::make_shared<float>();
    c->onStart = [gr, from] { *from = gr->color.a; };
    // Writes only the alpha, so changes made to the other channels meanwhile are kept.
    c->apply = [gr, from, alpha](float e) { gr->color.a = *from + (alpha - *from) * e; };
    return Tween(c);
}

Tween Tweens::Fade(ui::CanvasGroup& group, float alpha, float d) {
    auto c = onComponent(group, d);
    auto* g = &group;
    auto from = std::make_shared<float>();
    c->onStart = [g, from] { *from = g->alpha; };
    c->apply = [g, from, alpha](float e) { g->alpha = *from + (alpha - *from) * e; };
    return Tween(c);
}

Tween Tweens::FillAmount(ui::Image& image, float to, float d) {
    auto c = onComponent(image, d);
    auto* im = &image;
    auto from = std::make_shared<float>();
    c->onStart = [im, from] { *from = im->fillAmount(); };
    c->apply = [im, from, to](float e) { im->setFillAmount(*from + (to - *from) * e); };
    return Tween(c);
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to, float d) {
    // value() passes its setter a const reference, so the by-value setter is wrapped. The wrapper
    // itself is never empty, which is why the caller's setter is tested inside it.
    std::function<void(const float&)> set = [setter](const float& v) {
        if (setter) setter(v);
    };
    return Tween(value<float>(std::move(getter), std::move(set), to, d,
                              [](float a, float b, float t) { return a + (b - a) * t; }));
}
Tween Tweens::To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, const Vector3& to,
                 float d) {
    return Tween(value<Vector3>(std::move(getter), std::move(setter), to, d,
                                [](const Vector3& a, const Vector3& b, float t) { return lerp(a, b, t); }));
}
Tween Tweens::To(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& to, float d) {
    return Tween(value<Color>(std::move(getter), std::move(setter), to, d,
                              [](const Color& a, const Color& b, float t) { return lerp(a, b, t); }));
}

Tween Tweens::Float(float from, float to, float d, std::function<void(float)> onValue) {
    auto c = make(d);
    // The start is given, so there is no start hook and nothing is read from a target.
    c->apply = [from, to, onValue](float e) {
        if (onValue) onValue(from + (to - from) * e);
    };
    return Tween(c);
}

Tween Tweens::Int(int from, int to, float d, std::function<void(int)> onValue) {
    auto c = make(d);
    c->apply = [from, to, onValue](float e) {
        if (!onValue) return;
        // Worked in double because the gap between two ints can overflow int, and float cannot
        // hold every int exactly. From 0 to 10, share 0.26 gives 2.6, passed on as 3. The clamp
        // covers curves that overshoot near the ends of the range, and from share 1 on `to` is
        // passed exactly.
        const double v = double(from) + (double(to) - double(from)) * double(e);
        onValue(e >= 1 ? to : int(std::clamp(std::llround(v), (long long)INT32_MIN, (long long)INT32_MAX)));
    };
    return Tween(c);
}

Tween Tweens::DelayedCall(float delay, std::function<void()> fn) {
    auto c = make(0);
    c->delay = std::isfinite(delay) && delay > 0 ? delay : 0;
    // With no length and no hooks, the tween completes on its first step after the delay, in a
    // later frame even for a delay of 0. Killing it drops the call, killing it with `complete`
    // makes it at once, and setting OnComplete on the returned tween replaces it.
    c->onComplete = std::move(fn);
    return Tween(c);
}

Sequence Tweens::NewSequence() {
    // Starts with no length; the timeline grows as tweens, intervals and callbacks are added. The
    // service does not step it in this frame, so it can be filled first.
    auto c = make(0);
    c->isSequence = true;
    c->kindEase = Ease::Linear;
    return Sequence(c);
}

int Tweens::Kill(const void* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    // A copy: callbacks may make or end tweens.
    auto list = service().list;
    for (auto& c : list) {
        // Tweens inside a sequence belong to its timeline and are not killed singly. The sequence
        // itself has no key or owner, so it is matched only through SetTarget.
        if (c->ended || c->inSequence) continue;
        if (c->key != target && c->ownerKey != target && c->linkKey != target) continue;
        if (!alive(*c)) continue;
        kill(*c, complete);
        ++n;
    }
    return n;
}

int Tweens::KillAll(bool complete) {
    int n = 0;
    // Tweens made by callbacks during this loop are not in the copy, so they live on.
    auto list = service().list;
    for (auto& c : list) {
        if (c->ended || c->inSequence || !alive(*c)) continue;
        kill(*c, complete);
        ++n;
    }
    return n;
}

// A sequence counts as one, whatever it holds. Tweens whose target is gone are marked as ended
// along the way.
int Tweens::activeCount() {
    int n = 0;
    for (auto& c : service().list)
        if (!c->ended && !c->inSequence && alive(*c)) ++n;
    return n;
}

}  // namespace platform

namespace host::engine {

void runTweens() {
    using namespace platform;
    auto& s = service();
    if (s.list.empty()) return;
    const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    const auto frame = Time::frameCount();
    // Tweens made during this step (by callbacks) wait for the next frame.
    const std::size_t n = s.list.size();
    // The second bound matters if a callback makes the list shorter than the count taken above.
    for (std::size_t i = 0; i < n && i < s.list.size(); ++i) {
        // The tweens lie apart in memory, and so do their targets: what a
        // later turn reads first is asked for ahead of it, the tween two
        // turns ahead, then (from the lines asked for a turn earlier) what it
        // drives and the object it is tied to, with that object's counts just
        // before it. The keys are only asked for, never read through.
        if (i + 2 < s.list.size()) {
            const TweenCore* ahead = s.list[i + 2].get();
            __builtin_prefetch(&ahead->ended);
            __builtin_prefetch(&ahead->owner);
            __builtin_prefetch(&ahead->duration);
        }
        if (i + 1 < s.list.size()) {
            const TweenCore* next = s.list[i + 1].get();
            if (const char* key = static_cast<const char*>(next->key)) {
                __builtin_prefetch(key);
                __builtin_prefetch(key + 64);
                __builtin_prefetch(key + 128);
            }
            if (const char* object = static_cast<const char*>(next->ownerKey)) {
                __builtin_prefetch(object - 16);
                __builtin_prefetch(object + 48);
            }
        }
        // A reference of its own, because a callback that makes a tween can reallocate the list,
        // and the core must outlive its step.
        auto c = s.list[i];
        if (c->ended || c->inSequence || c->madeInFrame == frame) continue;
        advanceTo(*c, c->time + double(c->unscaled ? unscaled : scaled), true);
    }
    // Done after the loop so that indices hold while it runs. Tweens adopted by a sequence leave
    // here too and live on in its children.
    std::erase_if(s.list, [](const auto& c) { return c->ended || c->inSequence; });
}

}  // namespace host::engine

// A fresh process has no tween running and the first default curve.
TANDREL_PROCESS_RESET(resetTweens) {
    auto& s = platform::service();
    // Dropped without any callback, so no OnKill or OnComplete runs during a reset.
    s.list.clear();
    s.defaultEase = platform::Ease::OutQuad;
    // Seeding again from the settings makes shakes draw the same random numbers in each fresh
    // process with the same seed.
    s.rng.seed(host::Engine::settings().seed);
}
