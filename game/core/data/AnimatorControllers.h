#pragma once
// The animator controllers of the game's models ("game/animators"), by name.
#include <string>
#include <vector>

#include "platform/world/AnimatorControllerData.h"

namespace Tovu {

struct AnimatorControllers {
    std::vector<platform::AnimatorControllerData> controllers;

    const platform::AnimatorControllerData* find(const std::string& name) const;
};

// Lookups over one controller, for the checks of the files that name its states.
const platform::AnimatorParameterData* findParameter(const platform::AnimatorControllerData& controller,
                                                     const std::string& name);
const platform::AnimatorStateData* findState(const platform::AnimatorLayerData& layer, const std::string& name);
// The state of that name on any layer.
const platform::AnimatorStateData* findStateOnAnyLayer(const platform::AnimatorControllerData& controller,
                                                       const std::string& name);

// Throws data::DataError naming `file` and the field.
AnimatorControllers readAnimatorControllers(const std::string& text, const std::string& file);

}  // namespace Tovu
