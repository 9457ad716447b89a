#pragma once
// The runners' guns: each fires pooled projectiles from the pool "Projectile"
// along its owner's forward on its own timer, each shot carrying damage 1.
#include <string>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace Tovu {

class Projectile;

class WeaponItem : public platform::Component {
public:
    std::string weaponName;
    virtual void Active(platform::Transform* owner) = 0;
    virtual void UpdateLogic() = 0;

protected:
    WeaponItem() = default;
    WeaponItem(const WeaponItem&) = default;
};

// The state and firing shared by the three kinds.
class Gun : public WeaponItem {
public:
    platform::Handle<Projectile> projectile;  // the template
    float timer = 0;
    platform::Transform* owner = nullptr;

    // Stores the owner and waits a random 0..1 s before the first shot.
    void Active(platform::Transform* owner) override;
    // Counts down and fires, then waits `interval()`.
    void UpdateLogic() override;
    virtual float interval() const = 0;
    // One shot: the directions its projectiles take.
    virtual void Fire();
    // Spawns one projectile at the gun flying along `direction`.
    void Shoot(const platform::Vector3& direction);
    void remapReferences(const platform::CloneMap& map) override;

protected:
    Gun() = default;
    Gun(const Gun&) = default;
    platform::Handle<platform::GameObject> ownerObject_;
};

class AK47 : public platform::Copyable<AK47, Gun> {
public:
    float interval() const override { return 0.8f; }
};

class CrossBow : public platform::Copyable<CrossBow, Gun> {
public:
    float interval() const override { return 1.0f; }
};

class Shotgun : public platform::Copyable<Shotgun, Gun> {
public:
    float interval() const override { return 2.5f; }
    // Forward, then turned by +15 and -15 degrees about the world's vertical.
    void Fire() override;
};

}  // namespace Tovu
