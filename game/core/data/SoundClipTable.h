#pragma once
// The game's audio clips by asset name ("game/sounds"): the music tracks and
// the sound effects the sound manager looks names up in.
#include <string>
#include <vector>

struct SoundClipInfo {
    std::string name;
    float length = 0;  // seconds
};

struct SoundClipTable {
    std::vector<SoundClipInfo> musics;
    std::vector<SoundClipInfo> soundsFX;

    const SoundClipInfo* findMusic(const std::string& name) const;
    const SoundClipInfo* findEffect(const std::string& name) const;
};

// The clip names the game plays by name, and whether each is a music track.
struct RequiredClip {
    const char* name;
    bool music;
};
const std::vector<RequiredClip>& requiredSoundClips();

namespace Tovu {
// Throws data::DataError naming `file` and the field.
SoundClipTable readSoundClipTable(const std::string& text, const std::string& file);
}  // namespace Tovu
