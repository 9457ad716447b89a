#pragma once
// The box-shaped collider (platform/world/Collider.h has every shape).
#include "platform/world/Collider.h"
