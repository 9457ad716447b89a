// Audio sources and the step that moves their sounds on.
//
// Sources register while something sounds; the step (in the host's tween and
// animation phase) takes the list, advances each live source and keeps those
// still sounding for the next frame.
#include "platform/world/AudioSource.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "host/Host.h"
#include "host/engine/EngineInternal.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/world/AudioListener.h"

namespace platform {
namespace {

using Sources = host::engine::SteppedComponents<AudioSource>;
Sources& sources() {
    static Sources s;
    return s;
}

// Sounds run on unscaled time, so a changed time scale doesn't slow them. The frame number goes
// along so that a voice started this frame can be left out.
void stepAll() {
    const float dt = Time::unscaledDeltaTime();
    const auto frame = Time::frameCount();
    sources().stepTaken([&](AudioSource& s) { s.advance(frame, dt); });
}

// Frame steps summed in floats fall a hair short of a length they should
// reach exactly; this much short counts as reached.
constexpr double kEndSlack = 1e-4;

// NaN and infinities become 0; std::clamp alone would let a NaN through.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

// Only the settings are taken over, no voices and no pause state, so a copy of a sounding source
// starts out silent.
AudioSource::AudioSource(const AudioSource& other)
    : Copyable<AudioSource>(other),
      clip(other.clip),
      loop(other.loop),
      volume(other.volume),
      playOnAwake(other.playOnAwake) {}

void AudioSource::enlist() {
    sources().enlist(*this, enlisted_, stepAll);
}

// True means the caller must give up; the warning has then been logged.
bool AudioSource::refuse(const char* what) const {
    if (isActiveAndEnabled() && !isDestroyed()) return false;
    Debug::LogWarning(fmt::format("AudioSource: cannot {} on '{}': the source is not active and enabled", what,
                                  name()));
    return true;
}

// Opens a record and a voice holding its handle, by which endVoice finds it later. A Play voice
// overwrites main_, so the caller has to end the old one first; one-shots pile up beside it.
AudioSource::Voice* AudioSource::startVoice(const std::shared_ptr<AudioClip>& c, Record::Kind kind,
                                            float volumeScale) {
    Record r;
    r.kind = kind;
    r.clip = c->name;
    r.volume = clamp01(volume);
    // Unlike volume, a finite scale isn't held to 0..1: 2 is recorded as 2.
    r.volumeScale = std::isfinite(volumeScale) ? volumeScale : 0.0f;
    r.loop = kind == Record::Kind::Play && loop;
    r.startedAt = Time::unscaledTime();
    Voice v{c, 0, Time::frameCount(), records_.add(std::move(r))};
    enlist();
    if (kind == Record::Kind::Play) {
        main_ = std::move(v);
        playing_ = true;
        return &main_;
    }
    oneShots_.push_back(std::move(v));
    return &oneShots_.back();
}

void AudioSource::endVoice(const Voice& v, Record::End how) {
    if (Record* r = records_.find(v.record)) {
        r->end = how;
        r->endedAt = Time::unscaledTime();
    }
}

// Without a clip, a sound already playing goes on. Otherwise its record is closed before
// startVoice replaces main_. One-shots keep sounding, and come out of a pause too, since paused_
// covers the whole source.
void AudioSource::Play() {
    if (!clip) return;
    if (refuse("play")) return;
    if (playing_) endVoice(main_, Record::End::Stopped);
    paused_ = false;
    startVoice(clip, Record::Kind::Play, 1);
}

void AudioSource::Stop() {
    if (playing_) endVoice(main_, Record::End::Stopped);
    playing_ = false;
    main_ = {};
    for (auto& v : oneShots_) endVoice(v, Record::End::Stopped);
    oneShots_.clear();
    paused_ = false;
}

// Pausing a silent source does nothing, so a one-shot played later doesn't start out paused.
void AudioSource::Pause() {
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c) {
        Debug::LogWarning(fmt::format("AudioSource: a one-shot without a clip on '{}' plays nothing", name()));
        return;
    }
    if (refuse("play a one-shot")) return;
    // paused_ is left as it is: a one-shot added to a paused source waits for UnPause or Play.
    startVoice(c, Record::Kind::OneShot, volumeScale);
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

float AudioSource::time() const { return playing_ ? float(main_.elapsed) : 0.0f; }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

bool AudioSource::advance(std::int64_t frame, float dt) {
    // The step has taken the list, so the mark must go before enlist() can put the source back.
    enlisted_ = false;
    if (!playing_ && oneShots_.empty()) return false;
    // Back on the list first, so nothing that goes wrong below can drop a sound.
    enlist();
    if (isDestroyed() || !isActiveAndEnabled() || paused_ || AudioListener::pause()) return true;
    if (!(dt > 0)) return true;
    // A voice started in frame 10 gets its first dt in frame 11, since this frame's dt had passed
    // before it began.
    if (playing_ && main_.startFrame != frame) {
        const double length = main_.clip ? main_.clip->length : 0;
        main_.elapsed += dt;
        if (main_.elapsed + kEndSlack >= length) {
            if (loop && length > 0) {
                // Keeps the overshoot: with length 2, 1.95 + 0.1 wraps to 0.05. At 1.99995 the
                // slack already counts as the end but fmod changes nothing, so the next line
                // starts over at 0.
                main_.elapsed = std::fmod(main_.elapsed, length);
                if (main_.elapsed + kEndSlack >= length) main_.elapsed = 0;
            } else if (!loop) {
                endVoice(main_, Record::End::Finished);
                playing_ = false;
                main_ = {};
            } else {
                main_.elapsed = 0;  // a looping clip of no length sounds on at its start
            }
        }
    }
    std::erase_if(oneShots_, [&](Voice& v) {
        if (v.startFrame == frame) return false;
        v.elapsed += dt;
        if (v.elapsed + kEndSlack < (v.clip ? v.clip->length : 0)) return false;
        endVoice(v, Record::End::Finished);
        return true;
    });
    return playing_ || !oneShots_.empty();
}

}  // namespace platform
