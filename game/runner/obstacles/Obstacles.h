/*
 * Declares the components that hazard objects carry: public fields hold the settings and the hooks
 * act on them. Most classes declare Start alone, with no per-frame hook, so their motion has to be
 * set going there; Obs_Rolling and Obs_Cannon have an Update as well or instead. Classes that hold
 * handles to other objects also override remapReferences, which redirects those handles when an
 * object is cloned. A new handle field needs its place in that override, or the clone goes on
 * pointing at the original's objects.
 */
#pragma once
// The self-running hazards of the course modules. Each only moves its own
// object (or its named parts), endlessly from its start; what kills a runner
// is the ObstacleCollider marker on a collider.
#include <string>
#include <vector>

#include "game/runner/traps/Obstacle_Trigger_Interface.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/Collider.h"

namespace platform {
// Only a Handle to the body is held below, so a forward declaration is enough here; code that uses
// the body needs its full type.
class Rigidbody;
}

namespace Tovu {

class DestroyableObstacleFxPos : public platform::Copyable<DestroyableObstacleFxPos> {
public:
    // The class has no Start or Update, so this list does nothing until other code reads it. The
    // elements are handles, so a reader has to allow for an object that is gone.
    std::vector<platform::Handle<platform::GameObject>> destructionFxPos;
    void remapReferences(const platform::CloneMap& map) override;
};

class FragileObstacle : public platform::Copyable<FragileObstacle> {
public:
    platform::Handle<platform::Rigidbody> rig;
    void remapReferences(const platform::CloneMap& map) override;
};

class Obstacle30_BoxingStuff : public platform::Copyable<Obstacle30_BoxingStuff> {
public:
    std::vector<platform::Handle<platform::GameObject>> boxings;
    void remapReferences(const platform::CloneMap& map) override;
};

// Has no field and no hook of its own, so all it gives an object is its type, which a component
// lookup can find.
class Obstacle5_Saw_GoAround : public platform::Copyable<Obstacle5_Saw_GoAround> {};

class Obs_Moving : public platform::Copyable<Obs_Moving> {
public:
    float offset = 0, delay = 0, duration = 0;
    bool isRight = true;
    void Start() override;
};

class Obs_Pendulum : public platform::Copyable<Obs_Pendulum> {
public:
    float leftAngleLimit = 0, rightAngleLimit = 0, speed = 0, delay = 0;
    bool isRight = true;
    void Start() override;
};

class Obstacle11_SpikeWall_Stab : public platform::Copyable<Obstacle11_SpikeWall_Stab> {
public:
    bool leftSide = false;
    float movementRange = 2.7f;
    void Start() override;
};

// The second template argument makes the trigger interface a base, so a caller holding only that
// interface can reach ChangeTrapStatus here.
class Obstacle12_StabbingSpikes_Stab
    : public platform::Copyable<Obstacle12_StabbingSpikes_Stab, Obstacle_Trigger_Interface> {
public:
    bool stabbing = true;
    void Start() override;
    // Starts a stab phase with its own chain, beside any chain running.
    void ChangeTrapStatus() override;
};

class Obstacle13_SpikePit : public platform::Copyable<Obstacle13_SpikePit> {
public:
    float movingTime = 0;
    void Start() override;
};

class Obstacle15_SpikeBarrier_Spin : public platform::Copyable<Obstacle15_SpikeBarrier_Spin> {
public:
    void Start() override;
};

class Obstacle16_RollingSpikeCylinder_Movement
    : public platform::Copyable<Obstacle16_RollingSpikeCylinder_Movement> {
public:
    float yRange = 0, zRange = 0, phaseTime = 0, stallTime = 0;
    void Start() override;
};

class Obstacle19_DualRotatingPendulums : public platform::Copyable<Obstacle19_DualRotatingPendulums> {
public:
    // These parts are separate objects, so a cloned hazard needs both handles remapped to its own
    // parts; otherwise it would act on those of the original.
    platform::Handle<platform::GameObject> rotatingPart1, rotatingPart2;
    bool canRotate = true;
    void Start() override;
    void remapReferences(const platform::CloneMap& map) override;
};

class Obstacle1_MovingLongBox : public platform::Copyable<Obstacle1_MovingLongBox> {
public:
    bool moving = false;
    float movingTime = 0;
    void Start() override;
};

class Obstacle1_MovingPanel : public platform::Copyable<Obstacle1_MovingPanel> {
public:
    bool horizontalMove = false;
    float verticalMovingTime = 0;
    bool movingFromLeft = false, movingFromTop = false;
    void Start() override;
};

class Obstacle2_MobileSphere : public platform::Copyable<Obstacle2_MobileSphere> {
public:
    bool initOnAir = false;
    void Start() override;
};

class Obstacle3_ImmobileSphere : public platform::Copyable<Obstacle3_ImmobileSphere> {
public:
    void Start() override;
};

class Obstacle4_Springs_Bounce : public platform::Copyable<Obstacle4_Springs_Bounce> {
public:
    void Start() override;
};

class Obstacle5_Saw_Horizontal_Movement : public platform::Copyable<Obstacle5_Saw_Horizontal_Movement> {
public:
    bool moving = false, moveFromLeft = false;
    float movementRange = 0;
    void Start() override;
};

class Obstacle8_SlamHammer : public platform::Copyable<Obstacle8_SlamHammer> {
public:
    void Start() override;
};

class Obstacle9_Axe : public platform::Copyable<Obstacle9_Axe> {
public:
    void Start() override;
};

class Obstacle_XMovement : public platform::Copyable<Obstacle_XMovement> {
public:
    bool moving = false;
    float movingRange = 0, movingTime = 0, stallTime = 0;
    void Start() override;
};

// The numbers are written out, so reordering the names does not change the value each one stands
// for.
enum class spinAxis { x = 0, y = 1, z = 2 };

class Obstacle_SelfSpinner : public platform::Copyable<Obstacle_SelfSpinner> {
public:
    spinAxis spinningAxis = spinAxis::y;
    float timePerRound = 1;
    bool clockwise = true;
    void Start() override;
};

class Obs_Rolling : public platform::Copyable<Obs_Rolling> {
public:
    float speed = 0;
    // An int, unlike the bool side flags of the other hazards, so zero and negative values are
    // possible; it starts at 0.
    int direction = 0;
    void Update() override;
};

class Obs_Cannon : public platform::Copyable<Obs_Cannon> {
public:
    platform::Handle<platform::GameObject> bulletRef;
    float repeatTime = 0;
    float speedBullet = 0;
    platform::Handle<platform::GameObject> bulletCurr;
    platform::Handle<platform::GameObject> bulletShoot;
    // A plain value, not a handle, so cloning has nothing to remap here.
    platform::Vector3 posSpawn;
    bool isActive = false;
    float countTime = 0;

    Obs_Cannon();
    // Declaring a copy constructor removes the implicit default one, which is why both are
    // declared. Check its definition whenever a field is added to the class.
    Obs_Cannon(const Obs_Cannon& other);
    void Start() override;
    void Shoot();
    void Update() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    void registerNames();
    // A double keeps fine steps when the game time grows large: near 131072 seconds a float can
    // only move in steps of 1/64 second.
    double nextShot_ = 0;  // game time of the next shot
};

// A field of `count` moving hazards in rows ahead of `origin`, each a box
// collider carrying the deadly marker with one of the moving kinds, and
// a kinematic body so that its contacts are reported. For benchmarks and
// tests of busy courses.
std::vector<platform::GameObject*> BuildMovingObstacles(int count, const platform::Vector3& origin,
                                                       float spacing = 4);

}  // namespace Tovu
