#pragma once
// A sound asset: a name and a length. The samples are not modelled; what the
// system relies on is which clip plays, for how long and how loud.
//
// Clips come from authored data, which registers them under their names;
// components hold them by shared pointer (an empty one is "no clip").
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds

    // A clip that belongs to no registry (tests, scene data). A length that is
    // negative or not a number becomes 0.
    static std::shared_ptr<AudioClip> make(std::string name, float length);
};

// The registry of clips by name, filled by whoever loads the authored data.
// Main thread only; cleared with the process-wide state.
struct AudioClips {
    // Registers a clip. A name already taken keeps its first clip (logged) and
    // that clip is returned; a length that is negative or not a number is
    // refused (logged, nullptr).
    static std::shared_ptr<AudioClip> add(const std::string& name, float length);
    // The clip of that name, or nullptr.
    static std::shared_ptr<AudioClip> find(const std::string& name);
    // Every clip, in the order registered.
    static const std::vector<std::shared_ptr<AudioClip>>& all();
    static void clear();
};

}  // namespace platform
