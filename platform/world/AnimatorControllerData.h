#pragma once
// An animator controller as authored data: its parameters and its layers of
// states, each state playing one clip with its length, loop flag and events.
// The animator service plays controllers of this shape; the game's data files
// describe them.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform {

enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

struct AnimatorParameterData {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    // The value after a rebind; only the member of the parameter's type is used.
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// Calls the operation `functionName` on the components of the animator's
// object when the state's playback passes `time` (seconds into the clip).
struct AnimationEventData {
    float time = 0;
    std::string functionName;
};

struct AnimationClipData {
    std::string name;
    float length = 1;  // seconds, > 0
    bool loop = false;
    std::vector<AnimationEventData> events;  // in time order
    // How far one pass of the clip carries its object (root motion), along the
    // object's own axes; none by default.
    Vector3 rootMotion;
};

// A behaviour attached to a state, told when the state is entered. `type`
// names the behaviour; a behaviour that sets a bool carries its parameter and
// value.
struct StateBehaviourData {
    std::string type;
    std::string parameterName;
    bool status = false;
};

struct AnimatorStateData {
    std::string name;
    AnimationClipData clip;
    float speed = 1;  // >= 0
    std::vector<StateBehaviourData> behaviours;
};

struct AnimatorLayerData {
    std::string name;
    float weight = 1;
    std::string defaultState;  // the state entered after a rebind
    std::vector<AnimatorStateData> states;
};

struct AnimatorControllerData {
    std::string name;
    std::vector<AnimatorParameterData> parameters;
    std::vector<AnimatorLayerData> layers;  // layer 0 first
};

}  // namespace platform
