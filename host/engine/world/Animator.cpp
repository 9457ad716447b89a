// The animator and the frame step that moves every animator on.
//
// Animators join the step's list when they are enabled; the step moves each
// live one on by the frame's scaled delta time and drops those that are gone,
// disabled or inactive (they join again when enabled).
#include "platform/world/Animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "host/engine/EngineInternal.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"
#include "platform/world/StateMachineBehaviour.h"

namespace platform {
namespace {

// An animator on the step's list: its life, and the animator itself, read
// only while the life lasts. `object` is its object when listed, only ever
// asked for ahead of its turn (never read through).
struct Listed {
    // Weak, so being on the list keeps no animator alive.
    std::weak_ptr<Component> life;
    Animator* animator = nullptr;
    const GameObject* object = nullptr;
    // The pointer stays good only while something else owns the animator, so stepAnimators() also
    // locks `life` before it runs a step.
    Animator* live() const { return life.expired() ? nullptr : animator; }
};

std::vector<Listed>& animators() {
    static std::vector<Listed> list;
    return list;
}

// Frame steps summed in floats fall a hair short of a time they should reach
// exactly: an event this close ahead of the playhead counts as passed.
constexpr double kEventSlack = 1e-5;
// At most this many passes of one looping clip fire their events in one step
// (a long frame over a very short clip).
constexpr long kMaxPassesPerStep = 64;
// Rounds of state entries in one step, when behaviours switch states on entry.
constexpr int kMaxEntryRounds = 8;
// Names reported as missing, per animator.
constexpr std::size_t kMaxReported = 64;

const char* typeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "Float";
        case AnimatorParameterType::Int: return "Int";
        case AnimatorParameterType::Bool: return "Bool";
        case AnimatorParameterType::Trigger: return "Trigger";
    }
    return "?";
}

// Seconds one pass of the state takes at its own speed: a 2 s clip at speed 0.5 takes 4 s. A speed
// of zero or below gives the plain clip length, which also avoids dividing by zero. The animator's
// own `speed` is not counted in.
double passLength(const AnimatorStateData& s) {
    return s.speed > 0 ? double(s.clip.length) / s.speed : double(s.clip.length);
}

// Calls `method` on every live component of `obj` that registered it; the
// number of components called.
int callOnComponents(GameObject& obj, const std::string& method) {
    // Receivers are gathered before any is called, because a call may add or remove components and
    // upset the loop over them. The first is kept apart so that a single receiver needs no vector
    // storage.
    std::shared_ptr<Component> first;
    std::vector<std::shared_ptr<Component>> more;
    for (auto& c : obj.components()) {
        if (c->isDestroyed() || !c->findMethod(method)) continue;
        if (!first) first = c;
        else more.push_back(c);
    }
    if (!first) return 0;
    // Checked again just before each call: an earlier receiver may have destroyed this component
    // or unregistered its method.
    auto call = [&](const std::shared_ptr<Component>& c) {
        if (c->isDestroyed()) return;
        const auto* fn = c->findMethod(method);
        if (!fn) return;
        auto f = *fn;  // the call may unregister it
        host::engine::guarded([&] { f(); });
    };
    call(first);
    for (auto& c : more) call(c);
    // Counts the receivers found at the start, including one that an earlier call destroyed before
    // its turn.
    return 1 + int(more.size());
}

}  // namespace

// Laid out in step with the controller's layers and states. It is held through a shared pointer so
// that deliverEntries() can keep the old set alive while one of its behaviours gives the animator
// another controller.
struct Animator::Behaviours {
    // [layer][state] -> the state's behaviours.
    std::vector<std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>>> perLayer;
};

// Takes the bare state name or the layer-qualified one: for state "Run" on layer "Base" both "Run"
// and "Base.Run" (4 + 1 + 3 characters) match. An info without a state has an empty name and
// matches nothing, not even an empty string.
bool AnimatorStateInfo::IsName(const std::string& n) const {
    if (name.empty()) return false;
    if (n == name) return true;
    return n.size() == layerName.size() + 1 + name.size() && n.compare(0, layerName.size(), layerName) == 0 &&
           n[layerName.size()] == '.' && n.compare(layerName.size() + 1, name.size(), name) == 0;
}

Animator::Animator(std::shared_ptr<const AnimatorControllerData> controller) { setController(std::move(controller)); }

// The copy shares the controller data but gets behaviours of its own and starts afresh: parameter
// values, playheads and running fades are not carried over.
Animator::Animator(const Animator& other)
    : Copyable<Animator>(other), speed(other.speed), applyRootMotion(other.applyRootMotion),
      controller_(other.controller_) {
    buildRuntime();
}

Animator::~Animator() = default;

void Animator::setController(std::shared_ptr<const AnimatorControllerData> controller) {
    controller_ = std::move(controller);
    buildRuntime();
}

// Works on a copy, so later changes to the caller's data do not reach the animator.
void Animator::setController(const AnimatorControllerData& controller) {
    setController(std::make_shared<const AnimatorControllerData>(controller));
}

// Rebuilds all that depends on the controller's shape. `layers_` must have its new size before
// Rebind() runs, since Rebind() fills the layers that are there and does not resize them.
void Animator::buildRuntime() {
    layers_.clear();
    params_.clear();
    reported_.clear();
    auto b = std::make_shared<Behaviours>();
    if (controller_) {
        layers_.resize(controller_->layers.size());
        b->perLayer.resize(controller_->layers.size());
        for (std::size_t i = 0; i < controller_->layers.size(); ++i) {
            const auto& states = controller_->layers[i].states;
            b->perLayer[i].resize(states.size());
            // Data for which Create() makes nothing is left out, so positions in this list need
            // not match those in the state's data.
            for (std::size_t s = 0; s < states.size(); ++s)
                for (const auto& data : states[s].behaviours)
                    if (auto made = StateMachineBehaviour::Create(data)) b->perLayer[i][s].push_back(std::move(made));
        }
    }
    // A new object takes the old one's place instead of being refilled: deliverEntries() compares
    // the pointers to notice the change while it still walks the old set.
    behaviours_ = std::move(b);
    Rebind();
}

// Puts parameters and layers back to the controller's defaults. The behaviour objects and the list
// of reported warnings are kept.
void Animator::Rebind() {
    params_.clear();
    deltaPosition_ = {};
    if (!controller_) {
        layers_.clear();
        return;
    }
    // Same order as the controller's parameters, so an index from paramIndex() fits both lists.
    for (const auto& p : controller_->parameters) params_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const auto& data = controller_->layers[i];
        // A default name that matches no state falls back to the first state; a layer without
        // states gets -1, which stateData() answers with null.
        int def = 0;
        for (std::size_t s = 0; s < data.states.size(); ++s)
            if (data.states[s].name == data.defaultState) {
                def = int(s);
                break;
            }
        Layer& l = layers_[i];
        l.current = Playing{data.states.empty() ? -1 : def};
        l.next = Playing{};
        l.fading = false;
        l.fadeElapsed = l.fadeDuration = 0;
        // One counter serves all layers and is not reset with them, so a layer rebuilt in the
        // middle of a step does not look like the one before it. Queued events and entry calls
        // compare this number to see whether they are out of date.
        l.generation = ++generations_;
    }
}

int Animator::GetLayerIndex(const std::string& layerName) const {
    if (!controller_) return -1;
    for (std::size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == layerName) return int(i);
    return -1;
}

bool Animator::HasState(int layer, const std::string& state) const {
    if (!controller_ || layer < 0 || layer >= int(controller_->layers.size())) return false;
    for (const auto& s : controller_->layers[std::size_t(layer)].states)
        if (s.name == state) return true;
    return false;
}

const AnimatorStateData* Animator::stateData(int layer, int state) const {
    if (!controller_ || layer < 0 || layer >= int(controller_->layers.size())) return nullptr;
    const auto& states = controller_->layers[std::size_t(layer)].states;
    return state >= 0 && state < int(states.size()) ? &states[std::size_t(state)] : nullptr;
}

// Repeats are matched by the whole text. Once the list is full, a new message is still logged but
// not remembered; buildRuntime() empties the list.
void Animator::reportOnce(const std::string& what) const {
    if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return;
    if (reported_.size() < kMaxReported) reported_.push_back(what);
    Debug::LogWarning(fmt::format("Animator on '{}': {}", name(), what));
}

// Turns a state name into a layer and state index. Layer -1 searches all layers from 0 up and the
// first match wins; `layer` and `index` are written only on success.
bool Animator::resolve(const char* op, const std::string& state, int& layer, int& index) const {
    if (!controller_) {
        reportOnce(fmt::format("{} '{}' with no controller", op, state));
        return false;
    }
    const int n = int(controller_->layers.size());
    if (layer < -1 || layer >= n) {
        reportOnce(fmt::format("{} '{}': no layer {}", op, state, layer));
        return false;
    }
    for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? n : layer + 1); ++l) {
        const auto& states = controller_->layers[std::size_t(l)].states;
        for (std::size_t s = 0; s < states.size(); ++s)
            if (states[s].name == state) {
                layer = l;
                index = int(s);
                return true;
            }
    }
    reportOnce(layer < 0 ? fmt::format("{}: no state '{}' on any layer", op, state)
                         : fmt::format("{}: no state '{}' on layer {}", op, state, layer));
    return false;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    int index = -1;
    if (!resolve("Play", state, layer, index)) return;
    Layer& l = layers_[std::size_t(layer)];
    // A time that is not finite means no start time was asked for: a state that is already current
    // plays on from where it is and only loses a running fade, while another state starts at 0.
    if (!std::isfinite(normalizedTime)) {
        if (l.current.state == index) {
            if (l.fading) {
                l.fading = false;
                l.next = Playing{};
                l.generation = ++generations_;
            }
            return;
        }
        normalizedTime = 0;
    }
    // The playhead is kept in clip seconds: a normalized 0.5 of a 2 s clip starts at 1 s. The
    // fresh Playing has not been entered yet, so the next step announces the state to its
    // behaviours, even when it is the same state again.
    l.current = Playing{index, double(std::max(0.0f, normalizedTime)) * stateData(layer, index)->clip.length};
    l.next = Playing{};
    l.fading = false;
    l.generation = ++generations_;
}

void Animator::CrossFade(const std::string& state, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    crossFade("CrossFade", state, layer, true, normalizedTransitionDuration, normalizedTimeOffset, true);
}

void Animator::CrossFadeInFixedTime(const std::string& state, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset) {
    crossFade("CrossFadeInFixedTime", state, layer, false, fixedTransitionDuration, fixedTimeOffset, false);
}

// Shared by both public forms: the flags say whether duration and offset are fractions or seconds.
void Animator::crossFade(const char* op, const std::string& state, int layer, bool normalized, float duration,
                         float offset, bool offsetNormalized) {
    int index = -1;
    if (!resolve(op, state, layer, index)) return;
    Layer& l = layers_[std::size_t(layer)];
    // Asking again for the state already being faded to changes nothing, so a caller may repeat
    // the request every frame without restarting the fade.
    if (l.fading && l.next.state == index) return;
    const AnimatorStateData& target = *stateData(layer, index);
    const double start =
        std::isfinite(offset) ? std::max(0.0, double(offset)) * (offsetNormalized ? target.clip.length : 1.0) : 0.0;
    // A fraction is taken of the target's pass, not of the current state's: 0.25 of a 2 s clip at
    // speed 2 (a 1 s pass) fades for 0.25 s.
    const double seconds = normalized ? double(duration) * passLength(target) : double(duration);
    l.generation = ++generations_;
    // Zero, negative, NaN and infinite durations switch at once. Beyond this point the duration is
    // above zero, which step() relies on when it divides by it.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        l.current = Playing{index, start};
        l.next = Playing{};
        l.fading = false;
        return;
    }
    if (l.fading) l.current = l.next;  // an interrupted fade goes on from its target
    l.next = Playing{index, start};
    l.fading = true;
    l.fadeElapsed = 0;
    l.fadeDuration = seconds;
}

// Returns an index good for both the controller's parameters and `params_`, or -1 after a warning.
// The first parameter with the name decides: if its type is wrong, no later one is tried.
// `triggerAsBool` lets GetBool() read a trigger too.
int Animator::paramIndex(const std::string& name, AnimatorParameterType want, const char* op,
                         bool triggerAsBool) const {
    if (!controller_) {
        reportOnce(fmt::format("{} '{}' with no controller", op, name));
        return -1;
    }
    const auto& ps = controller_->parameters;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        if (ps[i].name != name) continue;
        if (ps[i].type != want && !(triggerAsBool && ps[i].type == AnimatorParameterType::Trigger)) {
            reportOnce(fmt::format("{}: parameter '{}' is of type {}, not {}", op, name, typeName(ps[i].type),
                                   typeName(want)));
            return -1;
        }
        return int(i);
    }
    reportOnce(fmt::format("{}: no parameter '{}'", op, name));
    return -1;
}

void Animator::SetFloat(const std::string& name, float value) {
    const int i = paramIndex(name, AnimatorParameterType::Float, "SetFloat");
    if (i >= 0) params_[std::size_t(i)].f = value;
}
float Animator::GetFloat(const std::string& name) const {
    const int i = paramIndex(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? params_[std::size_t(i)].f : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    const int i = paramIndex(name, AnimatorParameterType::Int, "SetInteger");
    if (i >= 0) params_[std::size_t(i)].i = value;
}
int Animator::GetInteger(const std::string& name) const {
    const int i = paramIndex(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? params_[std::size_t(i)].i : 0;
}
void Animator::SetBool(const std::string& name, bool value) {
    const int i = paramIndex(name, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) params_[std::size_t(i)].b = value;
}
bool Animator::GetBool(const std::string& name) const {
    const int i = paramIndex(name, AnimatorParameterType::Bool, "GetBool", true);
    return i >= 0 && params_[std::size_t(i)].b;
}
// The trigger stays set until ResetTrigger() or Rebind(); stepping the animator does not clear it.
void Animator::SetTrigger(const std::string& name) {
    const int i = paramIndex(name, AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0) params_[std::size_t(i)].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    const int i = paramIndex(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0) params_[std::size_t(i)].b = false;
}

AnimatorStateInfo Animator::infoOf(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    const AnimatorStateData* s = stateData(layer, p.state);
    if (!s) return info;
    info.name = s->name;
    info.layerName = controller_->layers[std::size_t(layer)].name;
    // Whole passes are counted in: 5 s into a looping 2 s clip gives 2.5. A clip that does not
    // loop also goes above 1 once it has ended, since its playhead keeps running.
    info.normalizedTime = float(p.time / s->clip.length);
    info.length = float(passLength(*s));
    info.speed = s->speed;
    info.loop = s->clip.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= int(layers_.size())) return {};
    return infoOf(layer, layers_[std::size_t(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= int(layers_.size()) || !layers_[std::size_t(layer)].fading) return {};
    return infoOf(layer, layers_[std::size_t(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < int(layers_.size()) && layers_[std::size_t(layer)].fading;
}

// Asked again after calls into behaviours and components, any of which may destroy or disable the
// animator.
bool Animator::live() const { return !isDestroyed() && isActiveAndEnabled(); }

// Announces states not yet entered, on each layer the current one before the fade target. When a
// behaviour switches states, the scan starts again from the first layer. The limit on rounds keeps
// behaviours that switch back and forth from holding up the step; what is left waits for the next
// step.
void Animator::deliverEntries() {
    for (int round = 0; round < kMaxEntryRounds; ++round) {
        bool changed = false;
        for (std::size_t i = 0; i < layers_.size() && !changed; ++i) {
            for (int which = 0; which < 2 && !changed; ++which) {
                Layer& l = layers_[i];
                Playing& p = which == 0 ? l.current : l.next;
                if (p.state < 0 || p.entered || (which == 1 && !l.fading)) continue;
                // Marked before the calls, so a behaviour that fails or switches the layer does
                // not get the same entry announced again.
                p.entered = true;
                auto keep = behaviours_;
                if (i >= keep->perLayer.size() || std::size_t(p.state) >= keep->perLayer[i].size()) continue;
                auto& list = keep->perLayer[i][std::size_t(p.state)];
                if (list.empty()) continue;
                const AnimatorStateInfo info = infoOf(int(i), p);
                const std::uint32_t generation = l.generation;
                for (auto& b : list) {
                    host::engine::guarded([&] { b->OnStateEnter(*this, info, int(i)); });
                    if (!live()) return;
                    // The size is tested first because a new controller may have left fewer
                    // layers. `l` and `p` may dangle after such a change, so the calls use only
                    // the copied info and the kept behaviours.
                    if (i >= layers_.size() || layers_[i].generation != generation || behaviours_ != keep) {
                        changed = true;  // the behaviour switched the layer: start over
                        break;
                    }
                }
            }
        }
        if (!changed) return;
    }
}

// Moves one playhead on and adds what it passed: events to `out`, root motion to `motion`. It
// calls no component, so the layer references held by step() stay good.
void Animator::advance(Layer& l, int layer, Playing& p, double by, std::vector<PendingEvent>& out, Vector3& motion) {
    const AnimatorStateData* s = stateData(layer, p.state);
    if (!s) return;
    const double t0 = p.time, t1 = t0 + by * s->speed;
    // A state whose speed is zero or below stands still. `stepped` is not set then, so an event
    // right at the start time still fires on the first step that moves.
    if (!(t1 > t0)) return;
    const bool first = !p.stepped;
    p.stepped = true;
    p.time = t1;
    const AnimationClipData& clip = s->clip;
    const double len = clip.length;
    // One occurrence of an event at clip time `at`: passed in this step?
    auto passed = [&](double at) {
        // Consecutive steps share no moment, so an event fires once. With an event at 1.0, due at
        // 0.99999, a step ending at 0.999995 fires it and the next, starting there, does not. Only
        // the first step also takes an event exactly at its start.
        const double due = at - kEventSlack;
        return (first ? at >= t0 : due > t0) && due <= t1;
    };
    if (clip.loop) {
        // `rootMotion` covers one whole pass, so 0.5 s of a 2 s clip adds a quarter of it.
        motion += clip.rootMotion * float((t1 - t0) / len);
        if (!clip.events.empty()) {
            const long last = long(std::floor((t1 + kEventSlack) / len));
            // Starts one pass early because an event at the very end of a pass falls on the start
            // of the next. For a 2 s clip going from 3.9 to 4.1, passes 0 to 2 are looked at, and
            // an event at clip time 0 fires for pass 2, at 4.0.
            const long from = std::max({0L, long(std::floor(t0 / len)) - 1, last - kMaxPassesPerStep});
            for (long k = from; k <= last; ++k)
                for (const auto& e : clip.events)
                    if (passed(double(k) * len + e.time)) out.push_back({layer, l.generation, &e, s});
        }
    } else {
        // Clamped to the clip's end, where motion and events stop: from 0.9 to 1.2 in a 1 s clip
        // adds a tenth of the motion, and later steps add none.
        const double p0 = std::min(t0, len), p1 = std::min(t1, len);
        if (p1 > p0) motion += clip.rootMotion * float((p1 - p0) / len);
        for (const auto& e : clip.events) {
            const double at = e.time, due = at - kEventSlack;
            if ((first ? at >= p0 : due > p0) && due <= p1) out.push_back({layer, l.generation, &e, s});
        }
    }
}

// The order matters: states are announced, then all layers advance while events are only
// collected, then the events are called, and the root moves last. No outside code runs while the
// layers are being walked.
void Animator::step(float dt) {
    if (!controller_ || !live()) return;
    const auto keepController = controller_;  // events may give the animator a new one
    deliverEntries();
    if (!live()) return;
    // Cleared before the test for a standstill, so a paused animator does not keep showing the
    // last step's movement.
    deltaPosition_ = {};
    const double by = double(dt) * double(speed);
    if (!(by > 0) || !std::isfinite(by)) return;
    // Takes over the buffer to reuse its storage; it is handed back after the events have been
    // called.
    std::vector<PendingEvent> events = std::move(pending_);
    events.clear();
    Vector3 motion;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        Layer& l = layers_[i];
        Vector3 current, next;
        advance(l, int(i), l.current, by, events, current);
        if (l.fading) {
            advance(l, int(i), l.next, by, events, next);
            l.fadeElapsed += by;
            // The target's share of the motion: 0.05 s into a 0.2 s fade, a quarter comes from the
            // target and three quarters from the current state.
            const float w = float(std::min(1.0, l.fadeElapsed / l.fadeDuration));
            current = current * (1 - w) + next * w;
            // The small margin lets a fade end on time although its summed steps fall just short.
            // The target becomes current with its playhead and entered mark, and the generation
            // stays, so events collected in this step from either state are still delivered.
            if (l.fadeElapsed >= l.fadeDuration - 1e-9) {
                l.current = l.next;
                l.next = Playing{};
                l.fading = false;
            }
        }
        motion += current * controller_->layers[i].weight;
    }
    for (const auto& ev : events) {
        if (!live()) break;
        // An event may have switched this layer or replaced the controller. The layer's remaining
        // events are then dropped, while those of untouched layers still go out.
        if (std::size_t(ev.layer) >= layers_.size() || layers_[std::size_t(ev.layer)].generation != ev.generation)
            continue;
        if (callOnComponents(gameObject(), ev.event->functionName) == 0)
            Debug::LogError(fmt::format("Animation event '{}' of state '{}' has no receiver on '{}'",
                                        ev.event->functionName, ev.state->name, name()));
    }
    events.clear();
    pending_ = std::move(events);
    if (motion.sqrMagnitude() > 0 && live()) moveRoot(motion);
}

void Animator::moveRoot(const Vector3& local) {
    static const std::string kOnAnimatorMove = "OnAnimatorMove";
    // Set before the call so that an OnAnimatorMove handler can read it. Having such a handler
    // replaces the automatic move, even with `applyRootMotion` on.
    deltaPosition_ = transform().rotation() * local;
    if (callOnComponents(gameObject(), kOnAnimatorMove) > 0 || !applyRootMotion || !live()) return;
    transform().setPosition(transform().position() + deltaPosition_);
}

void Animator::OnEnable() {
    // Only enabling after a disable resets the animator, so a Play() made before the first enable
    // is kept.
    if (wasDisabled_) {
        wasDisabled_ = false;
        Rebind();
    }
    // An animator disabled and enabled again before the next step is still on the list; adding it
    // twice would step it twice a frame.
    if (listed) return;
    listed = true;
    animators().push_back({weak_from_this(), this, &gameObject()});
}

// Leaves the list alone: stepAnimators() drops the entry after its loop, so disabling in the
// middle of a step does not shift the entries being walked.
void Animator::OnDisable() { wasDisabled_ = true; }

}  // namespace platform

namespace host::engine {

void stepAnimators() {
    auto& list = platform::animators();
    if (list.empty()) return;
    const float dt = platform::Time::deltaTime();
    // Animators enabled during this step join at the end and move from the next.
    const std::size_t n = list.size();
    // Walked by index because an animator enabled during a step is appended, which may move the
    // list's storage.
    for (std::size_t i = 0; i < n; ++i) {
        // The animators, their counts and their objects lie apart in memory:
        // what later turns read first is asked for ahead of them. A
        // component made in one allocation with its counts keeps them just
        // before it. Asking for memory reads nothing, wherever it points.
        if (i + 2 < n) {
            const char* ahead = reinterpret_cast<const char*>(list[i + 2].animator);
            __builtin_prefetch(ahead - 16, 1);
            __builtin_prefetch(ahead);
        }
        if (i + 1 < n) {
            const char* object = reinterpret_cast<const char*>(list[i + 1].object);
            __builtin_prefetch(object);
            __builtin_prefetch(object + 64);
        }
        platform::Animator* a = list[i].live();
        if (!a || !a->isActiveAndEnabled()) continue;
        // Held through its step: an event may destroy it on the way.
        const auto keep = list[i].life.lock();
        guarded([&] { a->step(dt); });
    }
    // Clearing `listed` is what lets OnEnable() add the animator again. One that is already gone
    // is dropped without being touched.
    std::erase_if(list, [](const platform::Listed& e) {
        platform::Animator* a = e.live();
        if (a && a->isActiveAndEnabled()) return false;
        if (a) a->listed = false;
        return true;
    });
}

}  // namespace host::engine

// A fresh process has no animator on the step's list.
TANDREL_PROCESS_RESET(resetAnimators) { platform::animators().clear(); }
