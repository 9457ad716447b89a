#pragma once
// The purchase component: products per country, purchases and the online time.
// No purchase component exists yet.
#include "platform/Scene.h"

namespace davazi::sdk {

class InappHelper : public platform::Component {
public:
    static inline InappHelper* Instance = nullptr;
};

}  // namespace davazi::sdk
