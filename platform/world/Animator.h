#pragma once
// The animator: plays an authored controller (AnimatorControllerData) on its
// object. Clip contents are not modelled; what the game relies on is timing
// (which state each layer plays, its normalised time, cross-fades), the
// parameters, the events on the clips, the state behaviours and root motion.
//
// Time. Every enabled animator on an active object steps once per frame in the
// frame's animation step (after delayed calls, before late updates) by the
// frame's scaled delta time x `speed`; a state's clip time moves by that x the
// state's speed. At time scale 0, at `speed` 0 or below (no backward playback)
// nothing moves and no event fires. Normalised time is clip time over clip
// length: a looping state counts its passes in the integer part, a one-shot
// state holds its last pose and its normalised time goes on past 1.
//
// Layers. Each layer plays one current state and, during a cross-fade, the
// state faded in as well (`GetNextAnimatorStateInfo`). Both move on during the
// fade; when it has run its duration (animator time) the state faded in becomes
// the current one and the other stops. A normalised transition duration is a
// fraction of the length of the state faded in. Cross-fading to the state being
// faded in already changes nothing; cross-fading to the current state (not
// fading) restarts it through a fade from its running pass. A cross-fade that
// interrupts another goes on from the state that was being faded in.
// `Play` switches at once. A layer of -1 means the first layer that has the
// state. A state, layer or parameter the controller lacks does nothing and is
// logged once per animator and name.
//
// Events. When a playing state's clip time passes an event's time, the method
// of that name registered on the object's components (Component::registerMethod)
// is called, on each component that registered it, in component order; none
// registered is logged. A looping state fires again at each pass; during a
// cross-fade both states fire, the state faded out until the fade is done.
// Events are fired after the step moved every layer, in layer order; a call
// that changes its layer (Play, CrossFade, Rebind, a new controller) drops the
// layer's events still pending in this step, and one that destroys, deactivates
// or disables the animator drops all of them. An exception in a call is logged
// and the others go on.
//
// State entry. A state's behaviours (platform/world/StateMachineBehaviour.h)
// hear OnStateEnter at the first step that plays it, before time moves.
//
// Root motion. A step whose states carry root motion (AnimationClipData::
// rootMotion) has a `deltaPosition` in world space. Components of the object
// that registered a method "OnAnimatorMove" are then called instead of the
// animator moving the object; without any, with `applyRootMotion` the object's
// position moves by it.
//
// The animator returns to its default states and parameter defaults when it is
// given a controller, on `Rebind`, and when it is enabled again after being
// disabled (or its object deactivated). A copy (Instantiate) shares the
// controller data, takes `speed` and `applyRootMotion`, and starts afresh.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/AnimatorControllerData.h"

namespace platform {

class StateMachineBehaviour;

// What a layer plays, as of the last change or step.
struct AnimatorStateInfo {
    std::string name;       // the state; "" when there is none
    std::string layerName;
    float normalizedTime = 0;
    float length = 0;       // seconds of one pass at the state's speed
    float speed = 1;        // the state's speed
    bool loop = false;
    // The state's name, or "<layer name>.<state name>".
    bool IsName(const std::string& n) const;
};

class Animator : public Copyable<Animator> {
public:
    // As a start time: keep the state's time when it plays already, else its start.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorControllerData> controller);
    Animator(const Animator& other);
    ~Animator() override;

    // Playback speed of the whole animator (0 pauses it).
    float speed = 1;
    bool applyRootMotion = false;

    // The controller played; nullptr plays nothing. The data is shared, never
    // changed.
    void setController(std::shared_ptr<const AnimatorControllerData> controller);
    void setController(const AnimatorControllerData& controller);  // keeps a copy
    const AnimatorControllerData* controller() const { return controller_.get(); }
    int layerCount() const { return int(layers_.size()); }
    // The layer of that name, or -1.
    int GetLayerIndex(const std::string& layerName) const;
    bool HasState(int layer, const std::string& state) const;

    // Switches `layer` to `state` at `normalizedTime` (kKeepTime: the current
    // state goes on as it is, any other starts at 0); ends a cross-fade.
    void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
    // Fades `layer` into `state` over a fraction of that state's length
    // (normalised) or over seconds (fixed), starting it at the given offset
    // (kKeepTime / 0: its start). A duration of 0 or less switches at once.
    void CrossFade(const std::string& state, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = kKeepTime);
    void CrossFadeInFixedTime(const std::string& state, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = 0);
    // Every parameter to its default and every layer to its default state at 0.
    void Rebind();

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    // Bools, and triggers read as bools.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // A trigger stays set until it is reset (or a rebind).
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being faded in; an empty info when the layer is not fading.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // The root motion of the last step, in world space.
    const Vector3& deltaPosition() const { return deltaPosition_; }

    // The animation step: moves every layer on by `dt` seconds of animator time
    // before `speed` (the frame step calls it).
    void step(float dt);

    void OnEnable() override;
    void OnDisable() override;

    // Host bookkeeping: on the frame step's list.
    bool listed = false;

private:
    struct Playing {
        int state = -1;
        double time = 0;  // clip seconds since the start of its first pass
        bool entered = false;
        bool stepped = false;  // moved once: its start is behind it
    };
    struct Layer {
        Playing current;
        Playing next;
        bool fading = false;
        double fadeElapsed = 0, fadeDuration = 0;
        std::uint32_t generation = 0;  // bumped at every change of what it plays
    };
    struct Param {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Behaviours;  // the behaviour instances, per layer and state
    struct PendingEvent {
        int layer;
        std::uint32_t generation;
        const AnimationEventData* event;
        const AnimatorStateData* state;
    };

    const AnimatorStateData* stateData(int layer, int state) const;
    AnimatorStateInfo infoOf(int layer, const Playing& p) const;
    // The layer index for a call (-1 searched by state) and the state's index;
    // false, logged, when either is missing.
    bool resolve(const char* op, const std::string& state, int& layer, int& index) const;
    void crossFade(const char* op, const std::string& state, int layer, bool normalized, float duration,
                   float offset, bool offsetNormalized);
    // Its index, or -1 (logged) when missing or of another type; a trigger
    // passes for a bool with `triggerAsBool`.
    int paramIndex(const std::string& name, AnimatorParameterType want, const char* op,
                   bool triggerAsBool = false) const;
    void reportOnce(const std::string& what) const;
    void buildRuntime();
    void deliverEntries();
    void advance(Layer& l, int layer, Playing& p, double by, std::vector<PendingEvent>& out, Vector3& motion);
    void fireEvents(const std::vector<PendingEvent>& events);
    void moveRoot(const Vector3& local);
    bool live() const;

    std::shared_ptr<const AnimatorControllerData> controller_;
    std::vector<Layer> layers_;
    std::vector<Param> params_;
    std::shared_ptr<Behaviours> behaviours_;
    Vector3 deltaPosition_;
    std::uint32_t generations_ = 0;  // the last generation handed to a layer
    bool wasDisabled_ = false;
    mutable std::vector<std::string> reported_;
    std::vector<PendingEvent> pending_;  // reused between steps
};

}  // namespace platform
