/*
 * Drives the object's own audio source in one of two exclusive ways: Play acts only with
 * playOneShot off, PlayOneShot only with it on, and a call of the other kind does nothing. Stop
 * and AdjustVolume work whatever the music setting is.
 */
#include "game/core/audio/AudioPlayer.h"

#include <fmt/format.h>

#include "foundation/PlayerPrefsUtil.h"
#include "platform/Log.h"

using platform::AudioSource;

namespace {
bool soundOn() { return davazi::sdk::PlayerPrefsUtil::MusicSetting() != 0; }
}  // namespace

void AudioPlayer::Awake() {
    AudioSource* s = gameObject().GetComponent<AudioSource>();
    // An empty handle makes the later calls do nothing without a word; the warning below is the
    // only sign.
    audioSource = s ? s->handle<AudioSource>() : platform::Handle<AudioSource>();
    if (!s) platform::Debug::LogWarning(fmt::format("AudioPlayer: '{}' has no audio source", name()));
    if (!playOnAwake) return;
    // Returns at once for a one-shot, which the next lines play instead.
    Play();
    if (soundOn() && playOneShot)
        if (AudioSource* src = audioSource.get()) src->PlayOneShot(audioClip, volume);
}

void AudioPlayer::Play() {
    if (!soundOn() || playOneShot) return;
    AudioSource* s = audioSource.get();
    if (!s) return;
    s->clip = audioClip;
    s->loop = isLoop;
    s->volume = volume;
    s->Play();
}

void AudioPlayer::PlayOneShot(float v) {
    if (!soundOn() || !playOneShot) return;
    if (AudioSource* s = audioSource.get()) s->PlayOneShot(audioClip, v);
}

void AudioPlayer::Stop() {
    if (AudioSource* s = audioSource.get()) s->Stop();
}

void AudioPlayer::AdjustVolume(float v) {
    volume = v;
    if (AudioSource* s = audioSource.get()) s->volume = v;
}
