#pragma once
// The sound of a scene object that carries its own audio source: a played
// clip (looped or not) or a one-shot, gated by the music setting like all game
// sound.
#include <memory>

#include "platform/Scene.h"
#include "platform/world/AudioClip.h"
#include "platform/world/AudioSource.h"

class AudioPlayer : public platform::Copyable<AudioPlayer> {
public:
    bool playOnAwake = true;
    bool playOneShot = false;  // the clip is a one-shot rather than a played clip
    bool isLoop = false;
    float volume = 1;
    std::shared_ptr<platform::AudioClip> audioClip;
    platform::Handle<platform::AudioSource> audioSource;  // the object's own, taken at creation

    // Takes the object's audio source; with playOnAwake, plays (Play, then the
    // one-shot when it is one).
    void Awake() override;
    // With the setting on and not a one-shot: plays the clip on the source with
    // isLoop and volume.
    void Play();
    // With the setting on and a one-shot: plays the clip once at `volume`.
    void PlayOneShot(float volume);
    void Stop();
    // Keeps `volume` and sets it on the source.
    void AdjustVolume(float volume);

    void remapReferences(const platform::CloneMap& map) override { audioSource = map.remap(audioSource); }
};
