#pragma once
// Straight-flying pooled projectiles of the runners' guns. An arrow returns to
// the pool "Projectile" 3 s after launch, hit or not, and hurts the first
// chaser it meets.
#include <memory>

#include "game/core/fighter/DamageInfo.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/Collider.h"

namespace Tovu {

class Projectile : public platform::Component {
public:
    float speed = 0;
    platform::Handle<platform::GameObject> display;
    platform::Handle<platform::GameObject> impact;
    bool isActive = false;
    bool isPooled = false;
    DamageInfo damageInfo;
    platform::Vector3 direction;
    float lifeTimer = 0;

    virtual void Initialize(const platform::Vector3& direction, const DamageInfo& damageInfo);
    virtual void UpdateLogic();
    virtual void Move();
    virtual void OnCollision(platform::GameObject* other) = 0;
    // Returns to the pool after `time` seconds (at once for 0 or less).
    void Deactive(float time);

    void Update() override;
    void OnTriggerEnter(const platform::Collider& other) override;
    void LateUpdate() override;
    void remapReferences(const platform::CloneMap& map) override;

protected:
    Projectile() = default;
    Projectile(const Projectile&) = default;
    std::vector<platform::Handle<platform::GameObject>> pending_;
};

class Arrow : public platform::Copyable<Arrow, Projectile> {
public:
    void Initialize(const platform::Vector3& direction, const DamageInfo& damageInfo) override;
    void OnCollision(platform::GameObject* other) override;
};

}  // namespace Tovu
