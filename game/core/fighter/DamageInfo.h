#pragma once
// The record of one hit, handed to the victim's OnTakeDamage. The battle
// weapons fill `damage` only; the runners' projectiles carry it too.
#include <string>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace Tovu {

class Controller;

struct DamageInfo {
    float damage = 0;
    int idSender = 0;
    platform::Vector3 hitDirection;
    float stunForce = 0;
    float stunTime = 0;
    std::string impactSound;  // clip name; empty: none
    platform::Handle<Controller> owner;
};

}  // namespace Tovu
