#pragma once
// The immersive in-world ad helper: the ids of its immersive placements.
#include <string>
#include <vector>

#include "platform/Scene.h"

namespace davazi::sdk {

class GoogleHelper : public platform::Component {
public:
    // The live helper, or null while none exists.
    static GoogleHelper* Instance;

    // One entry per placement: its immersive ad-unit ids.
    std::vector<std::vector<std::string>> listIdsImmersive;

    void Awake() override;
    // Reads the stored list ("mem_list_immirsive", empty by default).
    void Start() override;
    void OnDestroy() override;

    // Rebuilds listIdsImmersive from '#'-separated groups, each split at ';' into
    // the ids of one placement; empty parts are kept.
    void initListIds(const std::string& slist);
};

}  // namespace davazi::sdk
