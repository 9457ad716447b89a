/*
 * Finds clips by name in two lists and hands them to two sources, so that music and effects can be
 * stopped apart from each other. An effect does not start inside the call that asks for it:
 * IEDeplayPlayOneShot waits at least one frame first. A caller can therefore request an effect and
 * then call Play in the same frame, although Play cuts whatever the effect source is sounding.
 */
#include "game/core/audio/AudioManager.h"

#include <cmath>

#include <fmt/format.h>

#include "foundation/PlayerPrefsUtil.h"
#include "platform/Log.h"
#include "platform/world/AudioListener.h"

using platform::AudioClip;
using platform::AudioSource;

namespace {

// Null entries in the list are skipped; without a match the result is null, on which the callers
// do nothing.
std::shared_ptr<AudioClip> firstNamed(const std::vector<std::shared_ptr<AudioClip>>& clips, const std::string& name) {
    for (auto& c : clips)
        if (c && c->name == name) return c;
    return nullptr;
}

}  // namespace

bool AudioManager::soundOn() { return davazi::sdk::PlayerPrefsUtil::MusicSetting() != 0; }

void AudioManager::Play(const std::string& name, bool isloop) {
    if (!soundOn()) return;
    auto clip = firstNamed(musics, name);
    if (!clip) return;
    // Reached only once the clip is found, so an unknown name leaves the running sounds alone.
    if (AudioSource* s = soundSource.get()) s->Stop();
    AudioSource* m = musicSource.get();
    if (!m) {
        platform::Debug::LogWarning(fmt::format("AudioManager: no music source to play '{}' on", name));
        return;
    }
    m->clip = clip;
    m->loop = isloop;
    m->Play();
}

void AudioManager::Stop() {
    if (AudioSource* m = musicSource.get()) m->Stop();
}

void AudioManager::PlayOneShot(const std::string& clipName, float volume, float delay) {
    if (!soundOn()) return;
    if (auto clip = firstNamed(soundsFX, clipName)) StartCoroutine(IEDeplayPlayOneShot(clip, volume, delay));
}

void AudioManager::PlayOneShot(const std::shared_ptr<AudioClip>& audioClip, float volume, float delay) {
    if (!soundOn() || !audioClip) return;
    StartCoroutine(IEDeplayPlayOneShot(audioClip, volume, delay));
}

// The clip is taken by value, so the routine shares ownership of it through the wait. A zero,
// negative or non-finite delay falls back to the next frame.
platform::Routine AudioManager::IEDeplayPlayOneShot(std::shared_ptr<AudioClip> audioClip, float volume, float delay) {
    // The routine belongs to the manager: once the manager is gone it is never
    // resumed, so the effect is dropped.
    if (std::isfinite(delay) && delay > 0)
        co_await platform::WaitForSeconds{delay};
    else
        co_await platform::NextFrame{};
    // Looked up after the wait, since the source may have gone in the meantime.
    if (AudioSource* s = soundSource.get())
        s->PlayOneShot(audioClip, volume);
    else
        platform::Debug::LogWarning(fmt::format("AudioManager: no sound source to play '{}' on", audioClip->name));
}

void AudioManager::PauseAudio() { platform::AudioListener::setPause(true); }

void AudioManager::ResumeAudio() { platform::AudioListener::setPause(false); }

void AudioManager::remapReferences(const platform::CloneMap& map) {
    musicSource = map.remap(musicSource);
    soundSource = map.remap(soundSource);
}
