#pragma once
// A projectile that strikes its target at once where it stands.
#include "game/core/fighter/SimpleProjectile.h"

namespace Tovu {

class Thunder : public platform::Copyable<Thunder, SimpleProjectile> {
public:
    void Active(Controller* newTarget, const DamageInfo& info, const std::string& sound) override;
};

}  // namespace Tovu
