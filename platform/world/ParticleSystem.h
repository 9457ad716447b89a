#pragma once
// A particle effect. Nothing is drawn: the system keeps its timing (playing,
// time into the cycle, when the last particles fade) and records each play.
//
// A playing system emits for `main.duration` seconds, then stops unless it
// loops; its particles fade `main.startLifetime` seconds after emission ends
// (Clear removes them at once). Time runs on the scaled clock (or the unscaled
// one with `main.useUnscaledTime`) and moves on in the frame's animation step,
// from the frame after Play, while the system is active and enabled.
// Deactivating the system stops and clears it; enabling it plays it again when
// `main.playOnAwake` is set.
#include <cstdint>

#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/RecordLog.h"

namespace platform {

class ParticleSystem : public Copyable<ParticleSystem> {
public:
    ParticleSystem() = default;
    // A copy takes the settings (main), nothing of what plays or played.
    ParticleSystem(const ParticleSystem& other);

    struct MainModule {
        float duration = 5;       // seconds of one emission cycle
        bool loop = true;
        float startLifetime = 5;  // seconds a particle lives
        Color startColor;
        bool playOnAwake = true;
        bool useUnscaledTime = false;
    };
    MainModule main;

    // `withChildren`: the same for every particle system on the objects below.
    // Play starts a stopped system from its start (a playing one goes on);
    // nothing on a system that is not active and enabled.
    void Play(bool withChildren = true);
    // Ends the emission; the particles out fade as they would.
    void Stop(bool withChildren = true);
    // Removes the particles out; a playing system goes on emitting.
    void Clear(bool withChildren = true);

    bool isPlaying() const { return playing_; }
    // Seconds into the current cycle.
    float time() const { return float(time_); }
    // Playing, or particles not yet faded.
    bool IsAlive() const;

    struct Record {
        enum class End { Playing, Finished, Stopped };
        double startedAt = 0;  // on the system's clock
        double endedAt = -1;
        End end = End::Playing;
        Color startColor;
    };
    // The newest plays, oldest first.
    const RecordLog<Record>& records() const { return records_; }

    void OnEnable() override;
    void OnDisable() override;

    // The particle step: moves the system on by `dt` seconds unless it was
    // played in `frame`. Returns whether it is still alive.
    bool advance(std::int64_t frame, float dt);

private:
    void playSelf();
    void stopSelf(Record::End how);
    double now() const;
    void enlist();

    bool playing_ = false;
    double time_ = 0;
    double fade_ = 0;  // seconds until the particles out are gone
    std::int64_t startFrame_ = -1;
    std::uint64_t record_ = 0;
    RecordLog<Record> records_;
    bool enlisted_ = false;
};

}  // namespace platform
