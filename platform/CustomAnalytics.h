#pragma once
// The engine's own custom analytics events.
#include <string>

#include "platform/Object.h"

namespace platform {

struct CustomAnalytics {
    static void CustomEvent(const std::string& name);
    static void CustomEvent(const std::string& name, const ObjectDictionary& params);
};

}  // namespace platform
