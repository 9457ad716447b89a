/*
 * Turns a JSON text into animator controllers and checks it on the way, so that a name used inside
 * a controller is known to exist there. Each controller's parameters are read before its layers,
 * because state behaviours are checked against them. The lookup functions serve both these checks
 * and callers that hold a finished controller; they return pointers into the vectors, or null when
 * nothing matches.
 */
#include "game/core/data/AnimatorControllers.h"

#include <fmt/format.h>

#include "game/core/data/DataReader.h"

namespace Tovu {

using data::DataNode;
using platform::AnimatorParameterType;

// The pointer refers to an element of the vector and is valid only until that vector changes.
const platform::AnimatorControllerData* AnimatorControllers::find(const std::string& name) const {
    for (const auto& c : controllers)
        if (c.name == name) return &c;
    return nullptr;
}

const platform::AnimatorParameterData* findParameter(const platform::AnimatorControllerData& controller,
                                                     const std::string& name) {
    for (const auto& p : controller.parameters)
        if (p.name == name) return &p;
    return nullptr;
}

const platform::AnimatorStateData* findState(const platform::AnimatorLayerData& layer, const std::string& name) {
    for (const auto& s : layer.states)
        if (s.name == name) return &s;
    return nullptr;
}

// State names are unique only within a layer, so when two layers both have the name, the earlier
// layer's state is returned.
const platform::AnimatorStateData* findStateOnAnyLayer(const platform::AnimatorControllerData& controller,
                                                       const std::string& name) {
    for (const auto& layer : controller.layers)
        if (const auto* s = findState(layer, name)) return s;
    return nullptr;
}

namespace {

// State behaviours this game attaches to states.
constexpr const char* kResetStatus = "ResetStatus";

// The type decides how "default" is read, with zero or false when it is absent. A trigger takes no
// default, so one given in the file is not looked at.
platform::AnimatorParameterData readParameter(const DataNode& node) {
    platform::AnimatorParameterData p;
    p.name = node.nonEmptyString("name");
    const std::string type = node.string("type");
    if (type == "Float") {
        p.type = AnimatorParameterType::Float;
        p.defaultFloat = node.numberOr("default", 0);
    } else if (type == "Int") {
        p.type = AnimatorParameterType::Int;
        p.defaultInt = node.integerOr("default", 0);
    } else if (type == "Bool") {
        p.type = AnimatorParameterType::Bool;
        p.defaultBool = node.booleanOr("default", false);
    } else if (type == "Trigger") {
        p.type = AnimatorParameterType::Trigger;
    } else {
        node.failAt("type", fmt::format("unknown parameter type \"{}\" (expected Float, Int, Bool or Trigger)", type));
    }
    return p;
}

// The controller passed in is still being built: its parameters must be complete, but its layers
// need not be.
platform::AnimatorStateData readState(const DataNode& node, const platform::AnimatorControllerData& controller) {
    platform::AnimatorStateData s;
    s.name = node.nonEmptyString("name");
    s.speed = node.nonNegativeUpToOr("speed", 100, 1.0f);
    const DataNode clip = node.at("clip");
    s.clip.name = clip.nonEmptyString("name");
    // Normalised time is playback time over the length: it must not be 0.
    s.clip.length = clip.positiveUpTo("length", 600);
    s.clip.loop = clip.booleanOr("loop", false);
    float last = 0;
    for (const DataNode& e : clip.itemsOr("events")) {
        platform::AnimationEventData ev;
        ev.time = e.nonNegative("time");
        // The end of the clip itself is allowed: with a length of 1, an event at 1.0 passes and
        // one at 1.1 is refused.
        if (ev.time > s.clip.length)
            e.failAt("time", fmt::format("expected a time within the clip's length {}", s.clip.length));
        // Only a step back is refused, so events may share a time: 0.2, 0.5, 0.5 passes, while
        // 0.5, 0.2 fails at the second event.
        if (ev.time < last) e.failAt("time", "expected events in time order");
        last = ev.time;
        ev.functionName = e.nonEmptyString("function");
        s.clip.events.push_back(std::move(ev));
    }
    for (const DataNode& b : node.itemsOr("behaviours")) {
        platform::StateBehaviourData behaviour;
        behaviour.type = b.string("type");
        if (behaviour.type != kResetStatus)
            b.failAt("type", fmt::format("unknown state behaviour \"{}\"", behaviour.type));
        behaviour.parameterName = b.nonEmptyString("parameterName");
        const auto* p = findParameter(controller, behaviour.parameterName);
        // The behaviour carries a true or false status, so a parameter of another type is refused
        // just like an unknown name.
        if (!p || p->type != AnimatorParameterType::Bool)
            b.failAt("parameterName",
                     fmt::format("\"{}\" is not a Bool parameter of this controller", behaviour.parameterName));
        behaviour.status = b.boolean("status");
        s.behaviours.push_back(std::move(behaviour));
    }
    return s;
}

}  // namespace

AnimatorControllers readAnimatorControllers(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    AnimatorControllers out;
    const auto items = root.items("controllers");
    // Checked before anything is read, since find returns the first match and would hide a second
    // controller of the same name.
    data::requireUnique(items, "name", [](const DataNode& n) { return n.nonEmptyString("name"); });
    for (const DataNode& node : items) {
        platform::AnimatorControllerData c;
        c.name = node.nonEmptyString("name");
        const auto params = node.itemsOr("parameters");
        data::requireUnique(params, "name", [](const DataNode& n) { return n.nonEmptyString("name"); });
        // This must stay ahead of the layers: readState looks its behaviours' parameters up in c.
        for (const DataNode& p : params) c.parameters.push_back(readParameter(p));
        const auto layers = node.items("layers");
        if (layers.empty()) node.failAt("layers", "expected at least one layer");
        for (const DataNode& l : layers) {
            platform::AnimatorLayerData layer;
            layer.name = l.nonEmptyString("name");
            layer.weight = l.nonNegativeUpToOr("weight", 1, 1.0f);
            const auto states = l.items("states");
            // Also guards the front() call below, which needs a first state.
            if (states.empty()) l.failAt("states", "expected at least one state");
            // Uniqueness is checked per layer, so two layers may each have a state of the same
            // name.
            data::requireUnique(states, "name", [](const DataNode& n) { return n.nonEmptyString("name"); });
            for (const DataNode& s : states) layer.states.push_back(readState(s, c));
            // The first state in the file is the default when none is named.
            layer.defaultState = l.stringOr("defaultState", layer.states.front().name);
            // A default named in the file may be misspelt; the check makes sure that looking it up
            // on this layer finds a state.
            if (!findState(layer, layer.defaultState))
                l.failAt("defaultState", fmt::format("unknown state \"{}\"", layer.defaultState));
            c.layers.push_back(std::move(layer));
        }
        out.controllers.push_back(std::move(c));
    }
    return out;
}

}  // namespace Tovu
