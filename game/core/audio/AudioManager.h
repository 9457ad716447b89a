#pragma once
// All game sound: the music track on one audio source, overlapping sound
// effects on another. The music setting (PlayerPrefsUtil::MusicSetting, read
// at every call) switches all of it: while it is 0 nothing new starts; what
// already plays goes on.
#include <memory>
#include <string>
#include <vector>

#include "game/core/base/Singleton.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/world/AudioClip.h"
#include "platform/world/AudioSource.h"

class AudioManager : public platform::Copyable<AudioManager, Singleton<AudioManager>> {
public:
    // Looked up by clip name, the first match in its array winning.
    std::vector<std::shared_ptr<platform::AudioClip>> soundsFX;
    std::vector<std::shared_ptr<platform::AudioClip>> musics;
    platform::Handle<platform::AudioSource> musicSource;  // the current track
    platform::Handle<platform::AudioSource> soundSource;  // every one-shot

    // Starts the track `name` of `musics` from its start (replacing the current
    // one) and cuts the sound effects playing now. Nothing with the setting at 0
    // or without such a track.
    void Play(const std::string& name, bool isloop);
    // Stops the music; sound effects go on.
    void Stop();
    // Plays the effect `clipName` of `soundsFX` (or the clip given) once on the
    // sound source at `volume` after `delay` seconds of game time (the next
    // frame at the earliest). The setting is read now, not when it sounds.
    void PlayOneShot(const std::string& clipName, float volume, float delay);
    void PlayOneShot(const std::shared_ptr<platform::AudioClip>& audioClip, float volume, float delay);
    // The routine behind both: waits, then plays the one-shot.
    platform::Routine IEDeplayPlayOneShot(std::shared_ptr<platform::AudioClip> audioClip, float volume, float delay);
    // Pauses / resumes every sound of the application (the listener's pause).
    void PauseAudio();
    void ResumeAudio();

    void remapReferences(const platform::CloneMap& map) override;

private:
    static bool soundOn();
};
