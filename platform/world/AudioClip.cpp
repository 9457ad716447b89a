/*
 * Keeps the process-wide sound clips in two containers that share ownership of each clip: a vector
 * for registration order and a map for lookup by name. add writes to both and clear empties both,
 * so they stay in step.
 */
#include "platform/world/AudioClip.h"

#include <cmath>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace platform {
namespace {

struct Registry {
    std::vector<std::shared_ptr<AudioClip>> clips;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> byName;
};
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::make(std::string name, float length) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    // Infinity also becomes 0.
    c->length = (std::isfinite(length) && length > 0) ? length : 0;
    return c;
}

std::shared_ptr<AudioClip> AudioClips::add(const std::string& name, float length) {
    // Length 0 passes, infinity does not. The check runs before the name lookup, so a bad length
    // gives nullptr even for a registered name.
    if (!std::isfinite(length) || length < 0) {
        Debug::LogError(fmt::format("AudioClips: clip '{}' refused: its length {} is not a duration", name, length));
        return nullptr;
    }
    auto& r = registry();
    if (auto it = r.byName.find(name); it != r.byName.end()) {
        Debug::LogWarning(fmt::format("AudioClips: a clip named '{}' exists already; the first one is kept", name));
        return it->second;
    }
    auto c = AudioClip::make(name, length);
    r.clips.push_back(c);
    r.byName.emplace(name, c);
    return c;
}

std::shared_ptr<AudioClip> AudioClips::find(const std::string& name) {
    auto& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

// A reference to the live vector: a later add or clear can invalidate iterators into it.
const std::vector<std::shared_ptr<AudioClip>>& AudioClips::all() { return registry().clips; }

void AudioClips::clear() {
    registry().clips.clear();
    registry().byName.clear();
}

TANDREL_PROCESS_RESET(resetAudioClips) { AudioClips::clear(); }

}  // namespace platform
