#pragma once
// Road enemies: they wait on the course, wake when a crowd runner touches
// them and take runners out of the crowd. A creeper chases its runner while
// speeding up and explodes next to it; a zombie pulls its runner out, attacks
// it and kills it 0.4 s later. Contacts are recorded when the physics reports
// them and handled after the frame's movement.
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/Collider.h"

namespace platform {
class Animator;
class AudioSource;
class Renderer;
}  // namespace platform

namespace Tovu {

class AllyRunner;

class EnemyRoad : public platform::Component {
public:
    platform::Handle<platform::Animator> animator;
    platform::Handle<platform::AudioSource> soundSource;
    platform::Handle<platform::GameObject> deathFx;
    float speed = 0;
    float attackRange = 0;
    platform::Handle<AllyRunner> target;

    bool isActive() const { return active; }

    virtual void UpdateLogic() = 0;
    virtual void TriggerEnter(const platform::Collider& other) = 0;
    virtual void Die() = 0;

    void Update() override;
    void OnTriggerEnter(const platform::Collider& other) override;
    void LateUpdate() override;
    void remapReferences(const platform::CloneMap& map) override;

protected:
    EnemyRoad() = default;
    EnemyRoad(const EnemyRoad& other);
    // Moves toward the target on the ground plane, facing away from it.
    void chaseStep();
    // The explosion, the effect and the end of this enemy.
    void explode();
    bool active = false;

private:
    std::vector<platform::Handle<platform::Collider>> pending_;
};

class Creeper : public platform::Copyable<Creeper, EnemyRoad> {
public:
    platform::Handle<platform::Renderer> render;
    float kIncreSpeed = 0;
    float explodeRadius = 2;
    int layerTarget = 0;

    void Start() override;
    void UpdateLogic() override;
    void TriggerEnter(const platform::Collider& other) override;
    void Die() override;
    void remapReferences(const platform::CloneMap& map) override;
};

class Zombie : public platform::Copyable<Zombie, EnemyRoad> {
public:
    float timer = 0;
    int state = 0;

    void Start() override;
    void UpdateLogic() override;
    void TriggerEnter(const platform::Collider& other) override;
    void Die() override;
};

// The animation events of a road enemy's attack.
class EnemyRoadAnimEvent : public platform::Copyable<EnemyRoadAnimEvent> {
public:
    platform::Handle<EnemyRoad> enemyRoad;
    platform::Handle<platform::GameObject> bomb;

    EnemyRoadAnimEvent();
    EnemyRoadAnimEvent(const EnemyRoadAnimEvent& other);
    void ThrowBomb();
    void KillTarget();
    void remapReferences(const platform::CloneMap& map) override;

private:
    void registerEvents();
};

// Creates one road enemy from its templates at start.
class EnemySpawner : public platform::Copyable<EnemySpawner> {
public:
    std::vector<platform::Handle<platform::GameObject>> enemyOnRoads;
    int enemyID = 0;
    bool isRandom = false;
    platform::Handle<platform::GameObject> Sphere;

    void Start() override;
    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace Tovu
