#pragma once
// A marker component of the mediation set-up object; it holds nothing and does nothing.
#include "platform/Scene.h"

namespace davazi::sdk {

class MediationCf : public platform::Component {};

}  // namespace davazi::sdk
