// The legacy animation player and the frame step that moves its clips on.
//
// Players register while they play; the step (the host's tween phase) takes the
// list, advances each live, active player that did not start playing in this
// very frame, and keeps those still playing for the next frame.
#include "platform/Animation.h"

#include <cmath>

#include <fmt/format.h>

#include "host/Host.h"
#include "host/engine/EngineInternal.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"

namespace platform {
namespace {

using Players = host::engine::SteppedComponents<Animation>;
// Built at first use, so the reset below and the first enlist can both reach it whatever order
// static objects are initialised in.
Players& players() {
    static Players p;
    return p;
}

// Both deltas are read once, and each player picks one by its updateMode. A destroyed player that
// something still holds returns before it can enlist again, so it drops off the list here.
void stepAll() {
    const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    const auto frame = Time::frameCount();
    players().stepTaken([&](Animation& a) {
        if (a.isDestroyed()) return;
        a.stepFrame(frame, a.updateMode == Animation::UpdateMode::UnscaledTime ? unscaled : scaled);
    });
}

// Frame steps summed in floats fall a hair short of a length they should
// reach exactly; this much short counts as reached.
constexpr float kEndSlack = 1e-4f;

// The state's own mode wins, then the clip's, then the player's. If all three are Default, the
// result falls to the default branch in advance, which plays once and stops.
WrapMode effectiveWrap(const AnimationState& s, WrapMode player) {
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    if (s.clip && s.clip->wrapMode != WrapMode::Default) return s.clip->wrapMode;
    return player;
}

}  // namespace

void Animation::enlist() {
    players().enlist(*this, registered_, stepAll);
}

// The step has already taken the list, so the flag must be cleared before enlist, which would
// otherwise do nothing. A clip started in frame 10 keeps time 0 for that frame and first moves in
// frame 11.
void Animation::stepFrame(std::int64_t frame, float dt) {
    // Back on the list first, so an exception in an event cannot drop a playing
    // player; one that stopped leaves at the next step.
    registered_ = false;
    if (!isPlaying()) return;
    enlist();
    if (isActiveAndEnabled() && frame != startFrame_) advance(dt);
}

// A name already in use keeps its AnimationState object, so pointers to it stay valid, but
// everything in it starts over: it no longer plays, and its time, speed and wrap mode return to
// their defaults.
void Animation::AddClip(std::shared_ptr<AnimationClip> c, const std::string& name) {
    if (!c) return;
    for (auto& s : states_)
        if (s->name == name) {
            *s = AnimationState{};
            s->name = name;
            s->clip = std::move(c);
            return;
        }
    auto s = std::make_unique<AnimationState>();
    s->name = name;
    s->clip = std::move(c);
    states_.push_back(std::move(s));
}

// Destroys the state, so a pointer obtained from state() dangles afterwards.
void Animation::RemoveClip(const std::string& name) {
    std::erase_if(states_, [&](const auto& s) { return s->name == name; });
}

int Animation::GetClipCount() const {
    int n = int(states_.size());
    // The default clip gets a state only once something asks for it, but counts before that: two
    // added clips and an unlisted default give 3.
    if (clip && !findState(clip->name)) ++n;
    return n;
}

AnimationClip* Animation::GetClip(const std::string& name) const {
    if (auto* s = findState(name)) return s->clip.get();
    if (clip && clip->name == name) return clip.get();
    return nullptr;
}

AnimationState* Animation::findState(const std::string& name) const {
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

AnimationState* Animation::state(const std::string& name) {
    ensureDefaultClip();
    return findState(name);
}

// A state already listed under the clip's name is returned as it is, even if it holds a different
// clip.
AnimationState* Animation::ensureDefaultClip() {
    if (!clip) return nullptr;
    if (auto* s = findState(clip->name)) return s;
    AddClip(clip, clip->name);
    return findState(clip->name);
}

bool Animation::Play(const std::string& name) {
    auto* s = state(name);
    if (!s) {
        Debug::LogWarning(fmt::format("Animation: no clip '{}' to play on '{}'", name, this->name()));
        return false;
    }
    // Refused before any state is touched.
    if (!isActiveAndEnabled()) return false;
    for (auto& other : states_)
        if (other.get() != s) {
            other->playing = false;
            other->time = 0;
            other->reachedEnd = false;
        }
    // A clip already playing runs on from its current time. That includes a ClampForever clip
    // resting at its end, which needs a Stop before it can start over.
    if (!s->playing) {
        s->playing = true;
        s->time = 0;
        s->reachedEnd = false;
        startFrame_ = Time::frameCount();
    }
    enlist();
    return true;
}

bool Animation::Play() {
    auto* s = ensureDefaultClip();
    return s ? Play(s->name) : false;
}

// The player stays listed until the next step finds nothing playing. onFinished is not raised.
void Animation::Stop() {
    for (auto& s : states_) {
        s->playing = false;
        s->time = 0;
        s->reachedEnd = false;
    }
}

void Animation::Stop(const std::string& name) {
    if (auto* s = findState(name)) {
        s->playing = false;
        s->time = 0;
        s->reachedEnd = false;
    }
}

bool Animation::IsPlaying(const std::string& name) const {
    auto* s = findState(name);
    return s && s->playing;
}

bool Animation::isPlaying() const {
    for (auto& s : states_)
        if (s->playing) return true;
    return false;
}

void Animation::fireEvents(const AnimationState& s, float from, float to) {
    if (!s.clip) return;
    for (auto& ev : s.clip->events) {
        // The window excludes `from` and includes `to`, so an event at 0.3 fires in the step 0.2
        // to 0.3 and not in 0.3 to 0.4. An event at 0 would fall outside it, hence the second test
        // for a step leaving 0.
        if (!(ev.time > from && ev.time <= to) && !(from == 0 && ev.time == 0 && to > 0)) continue;
        const std::function<void()>* fn = nullptr;
        // The first live component that has the method receives the event; later ones are not
        // called.
        for (auto& c : gameObject().components())
            if (!c->isDestroyed())
                if ((fn = c->findMethod(ev.functionName))) break;
        if (!fn) {
            Debug::LogError(fmt::format("Animation event '{}' of clip '{}' has no receiver on '{}'", ev.functionName,
                                        s.name, name()));
            continue;
        }
        // Called through a copy, since the handler may destroy the component that owns the
        // function.
        auto call = *fn;
        call();
    }
}

void Animation::advance(float dt) {
    // Names first: an event or a finish listener may add, remove or play clips.
    std::vector<std::string> names;
    for (auto& s : states_)
        if (s->playing) names.push_back(s->name);
    for (auto& n : names) {
        // Looked up afresh, because an earlier clip's handlers may have removed or stopped this
        // one.
        auto* s = findState(n);
        if (!s || !s->playing) continue;
        const float len = s->length();
        const float from = s->time;
        float to = from + dt * s->speed;
        switch (effectiveWrap(*s, wrapMode)) {
            case WrapMode::Loop:
            case WrapMode::PingPong:
                if (len > 0 && to >= len - kEndSlack) {
                    // With length 1, a step from 0.9 to 1.15 leaves time 0.15 and fires the events
                    // up to 1, then those from 0 to 0.15. At 0.99995 the slack applies: fmod would
                    // leave the time there and wrap again next frame, so it is set to 0.
                    s->time = to >= len ? std::fmod(to, len) : 0;
                    fireEvents(*s, from, len);
                    // Starting from -1 lets an event at time 0 fire on the new lap.
                    if ((s = findState(n)) && s->playing) fireEvents(*s, -1, s->time);
                } else {
                    s->time = len > 0 ? to : 0;
                    fireEvents(*s, from, s->time);
                }
                break;
            case WrapMode::ClampForever:
                s->time = to >= len - kEndSlack ? len : to;
                fireEvents(*s, from, s->time);
                // The state keeps playing at its end, so reachedEnd limits onFinished to one call
                // per run.
                if ((s = findState(n)) && s->playing && s->time >= len && !s->reachedEnd) {
                    s->reachedEnd = true;
                    onFinished.raise(n);
                }
                break;
            default:
                s->time = to >= len - kEndSlack ? len : to;
                fireEvents(*s, from, s->time);
                if ((s = findState(n)) && s->playing && s->time >= len) {
                    // Stopped and rewound before the listeners run, so one that plays the same
                    // clip again starts it from 0 and is not undone here.
                    s->playing = false;
                    s->time = 0;
                    onFinished.raise(n);
                }
                break;
        }
    }
}

void Animation::OnEnable() {
    if (playAutomatically && clip) Play();
}

// Rewinds too, so a player enabled again with playAutomatically starts its clip from the
// beginning.
void Animation::OnDisable() { Stop(); }

}  // namespace platform

// A fresh process has no player playing (the frame step itself stays).
TANDREL_PROCESS_RESET(resetAnimationPlayers) { platform::players().list.clear(); }
