#pragma once
// A source of sound in the world: one played clip at a time, plus any number
// of overlapping one-shots. Nothing is heard; each start is recorded (clip,
// volume, when it began and how it ended) for tests and the app to read.
//
// Sound runs on the unscaled clock (a time scale of 0 does not hold it). A
// played clip ends after its length unless it loops; a one-shot ends after its
// clip's length. Both move on in the frame's animation step, from the frame
// after they started, while the source is active and enabled and neither it
// nor the listener (AudioListener) is paused.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/world/AudioClip.h"
#include "platform/world/RecordLog.h"

namespace platform {

class AudioSource : public Copyable<AudioSource> {
public:
    AudioSource() = default;
    // A copy takes the settings (clip, loop, volume, playOnAwake), nothing of
    // what plays or played.
    AudioSource(const AudioSource& other);

    std::shared_ptr<AudioClip> clip;  // what Play plays
    bool loop = false;
    // 0 to 1 (values outside are held at the nearer bound when a sound starts).
    float volume = 1;
    // Plays `clip` each time the source is enabled (its object activated).
    bool playOnAwake = true;

    // Plays `clip` from its start (a clip already playing starts over); the
    // one-shots go on. Nothing without a clip, and nothing (logged) on a source
    // that is not active and enabled.
    void Play();
    // Stops the played clip and cuts every one-shot.
    void Stop();
    // Holds the played clip and the one-shots where they are / lets them go on.
    void Pause();
    void UnPause();
    // Plays `c` once at `volume` × `volumeScale`, over whatever else plays.
    // Nothing (logged) without a clip or on a source that is not active and
    // enabled.
    void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);

    // The played clip or a one-shot sounds (paused sounds do not count).
    bool isPlaying() const;
    // Seconds into the played clip (0 when none plays).
    float time() const;
    // One-shots sounding now.
    int oneShotCount() const { return int(oneShots_.size()); }
    bool isPaused() const { return paused_; }

    struct Record {
        enum class Kind { Play, OneShot };
        // Stopped: cut by Stop, by the next Play, or by disabling the source.
        enum class End { Playing, Finished, Stopped };
        Kind kind = Kind::Play;
        std::string clip;
        float volume = 1;       // the source's volume when it started
        float volumeScale = 1;  // a one-shot's scale (1 for Play)
        bool loop = false;
        double startedAt = 0;  // unscaled time
        double endedAt = -1;   // unscaled time, -1 while playing
        End end = End::Playing;
    };
    // The newest starts of this source, oldest first.
    const RecordLog<Record>& records() const { return records_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The audio step: moves every sound on by `dt` seconds (not those started in
    // `frame`). Returns whether anything still sounds.
    bool advance(std::int64_t frame, float dt);

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double elapsed = 0;
        std::int64_t startFrame = 0;
        std::uint64_t record = 0;
    };
    Voice* startVoice(const std::shared_ptr<AudioClip>& c, Record::Kind kind, float volumeScale);
    void endVoice(const Voice& v, Record::End how);
    bool refuse(const char* what) const;
    void enlist();

    bool playing_ = false;  // main_ holds the played clip
    bool paused_ = false;
    Voice main_;
    std::vector<Voice> oneShots_;
    RecordLog<Record> records_;
    bool enlisted_ = false;  // on the audio step's list
};

}  // namespace platform
