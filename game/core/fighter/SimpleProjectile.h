#pragma once
// A shot that flies horizontally toward its target at `speed` and hits on
// arrival (within 0.5 units, measured at its own height). It removes itself
// when its target is gone, when the fight is over, or `lifeTime` seconds after
// it was fired; after a hit it shows its impact and is removed 2 s later.
#include <string>

#include "game/core/fighter/DamageInfo.h"
#include "platform/Scene.h"

namespace Tovu {

class SimpleProjectile : public platform::Copyable<SimpleProjectile> {
public:
    SimpleProjectile();
    SimpleProjectile(const SimpleProjectile& other);

    bool isActive = false;  // flying
    std::string impactSound;
    platform::Handle<platform::GameObject> display;
    platform::Handle<platform::GameObject> impact;  // may be absent
    DamageInfo damageInfo;
    platform::Handle<Controller> target;
    float speed = 40;
    float lifeTime = 5;

    virtual void Active(Controller* newTarget, const DamageInfo& info, const std::string& sound);
    virtual void Collision();
    virtual void AutoDestroy();

    void Update() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    void registerMethods();
};

}  // namespace Tovu
