#pragma once
// The legacy animation player: named clips with their lengths, played one at a
// time. Clip contents are not modelled; what the system relies on is timing:
// which clip plays, its time, when it ends, and the events it fires on the way.
//
// A clip's time starts at the moment of Play and advances in the frame's
// animation step (after delayed calls) by the frame's scaled step (unscaled with
// UpdateMode::UnscaledTime), so it stands still at time scale 0. A player on an
// inactive object or a disabled player does not advance; disabling it stops
// every clip.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Scene.h"

namespace platform {

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// At `time` seconds into the clip, the method registered under `functionName`
// (Component::registerMethod) on the player's object is called.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    WrapMode wrapMode = WrapMode::Default;
    std::vector<AnimationEvent> events;

    static std::shared_ptr<AnimationClip> make(std::string name, float length, WrapMode wrap = WrapMode::Default) {
        auto c = std::make_shared<AnimationClip>();
        c->name = std::move(name);
        c->length = length;
        c->wrapMode = wrap;
        return c;
    }
};

// One clip in a player, under the name it was added with.
struct AnimationState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float time = 0;
    float speed = 1;
    WrapMode wrapMode = WrapMode::Default;  // Default: the clip's, then the player's
    bool playing = false;
    bool reachedEnd = false;  // a ClampForever clip held at its end

    float length() const { return clip ? clip->length : 0; }
    float normalizedTime() const { return length() > 0 ? time / length() : 0; }
};

class Animation : public Component {
public:
    enum class UpdateMode { Normal = 0, UnscaledTime = 1 };

    // The default clip: part of the player's clips, played by Play() and, with
    // playAutomatically, each time the player is enabled.
    std::shared_ptr<AnimationClip> clip;
    bool playAutomatically = true;
    UpdateMode updateMode = UpdateMode::Normal;
    WrapMode wrapMode = WrapMode::Default;  // for clips that have no mode of their own

    // Raised with the state's name when a Once clip reaches its end (it then stops
    // and rewinds) and when a ClampForever clip first reaches its end (it keeps
    // playing, held at the end). Looping clips never finish.
    Event<const std::string&> onFinished;

    // Adds (or replaces) a clip under `name`.
    void AddClip(std::shared_ptr<AnimationClip> c, const std::string& name);
    void RemoveClip(const std::string& name);
    int GetClipCount() const;
    AnimationClip* GetClip(const std::string& name) const;
    // The state of the clip of that name, or nullptr.
    AnimationState* state(const std::string& name);
    AnimationState* operator[](const std::string& name) { return state(name); }

    // Plays the named clip from its start and stops every other. A clip that is
    // already playing goes on without rewinding. False, and nothing changes, when
    // there is no such clip or the player is not active and enabled.
    bool Play(const std::string& name);
    bool Play();  // the default clip
    void Stop();  // every clip, rewound
    void Stop(const std::string& name);
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const;

    // Moves every playing clip on by `dt` seconds (the animation step calls it).
    void advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

    // The animation step: advances by `dt` unless the last Play came in `frame`.
    void stepFrame(std::int64_t frame, float dt);

private:
    AnimationState* findState(const std::string& name) const;
    AnimationState* ensureDefaultClip();
    void fireEvents(const AnimationState& s, float from, float to);
    void enlist();
    std::vector<std::unique_ptr<AnimationState>> states_;  // stable addresses
    std::int64_t startFrame_ = -1;  // frame in which the last Play happened
    bool registered_ = false;
};

}  // namespace platform
