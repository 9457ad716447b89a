/*
 * Builds the manager object with its two child sources, wires them by handle and turns the table's
 * records into clips. The clips keep the order of the table, which decides between two of the same
 * name.
 */
#include "game/core/audio/AudioPrefab.h"

#include "game/core/audio/AudioManager.h"
#include "game/core/data/SoundClipTable.h"
#include "platform/Scene.h"
#include "platform/world/AudioClip.h"
#include "platform/world/AudioSource.h"

namespace Tovu {

using platform::GameObject;

AudioManager* BuildAudioManager(const SoundClipTable& sounds, GameObject* parent) {
    GameObject* obj = GameObject::Create("AudioManager", parent);
    auto* manager = obj->AddComponent<AudioManager>();
    auto* music = GameObject::Create("Music", obj)->AddComponent<platform::AudioSource>();
    auto* sound = GameObject::Create("Sound", obj)->AddComponent<platform::AudioSource>();
    // Without these two handles the manager finds its clips but has no source to play them on, and
    // logs a warning.
    manager->musicSource = music->handle<platform::AudioSource>();
    manager->soundSource = sound->handle<platform::AudioSource>();
    for (const SoundClipInfo& c : sounds.musics) manager->musics.push_back(platform::AudioClip::make(c.name, c.length));
    for (const SoundClipInfo& c : sounds.soundsFX)
        manager->soundsFX.push_back(platform::AudioClip::make(c.name, c.length));
    return manager;
}

}  // namespace Tovu
