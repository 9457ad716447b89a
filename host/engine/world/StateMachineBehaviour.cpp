// The registry of state behaviour types, by the names the controllers use.
#include "platform/world/StateMachineBehaviour.h"

#include <unordered_map>

#include <fmt/format.h>

#include "platform/Log.h"

namespace platform {
namespace {

// Built on first use, so types can be registered during static initialization, whatever order the
// source files start in.
std::unordered_map<std::string, StateMachineBehaviour::Factory>& factories() {
    static std::unordered_map<std::string, StateMachineBehaviour::Factory> map;
    return map;
}

}  // namespace

void StateMachineBehaviour::Register(const std::string& type, Factory factory) {
    // A later registration replaces an earlier one of the same name, and an empty factory removes
    // the name.
    if (factory) factories()[type] = std::move(factory);
    else factories().erase(type);
}

bool StateMachineBehaviour::IsRegistered(const std::string& type) { return factories().contains(type); }

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(const StateBehaviourData& data) {
    auto it = factories().find(data.type);
    if (it == factories().end()) {
        Debug::LogError(fmt::format("State behaviour '{}' is not registered; its state goes without it", data.type));
        return nullptr;
    }
    // A factory may return null. That is logged and passed on, so callers must expect null here as
    // well as for an unknown type.
    auto made = it->second(data);
    if (!made) Debug::LogError(fmt::format("State behaviour '{}' made no behaviour", data.type));
    return made;
}

}  // namespace platform
