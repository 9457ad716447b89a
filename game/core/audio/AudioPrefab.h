#pragma once
// The sound manager as scene data:
//
//   "AudioManager"   AudioManager
//     "Music"        AudioSource (the music track)
//     "Sound"        AudioSource (every one-shot)
//
// with the authored clips of the sound table.
struct SoundClipTable;
class AudioManager;

namespace platform {
class GameObject;
}

namespace Tovu {

// Builds the manager at the end of the scene (or under `parent`) and returns it.
AudioManager* BuildAudioManager(const SoundClipTable& sounds, platform::GameObject* parent = nullptr);

}  // namespace Tovu
