#pragma once
// Traps fired by the runners' contact and the course triggers: TNT, the
// drawbridge, animated and rolling hazards, jump pads, the side lane, the
// death and edge markers, and the sensing machine gun.
//
// The triggers that test their own contacts record them when the physics
// reports them and act after the frame's movement (LateUpdate).
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/Collider.h"
#include "platform/world/Tween.h"

namespace platform {
class Animation;
class Material;
class ParticleSystem;
}  // namespace platform

namespace Tovu {

class AllyRunner;

class TrapTNT : public platform::Copyable<TrapTNT> {
public:
    std::shared_ptr<platform::Material> matTNT;
    std::vector<platform::Handle<platform::Collider>> colliderAttack;
    platform::Handle<platform::GameObject> BntUpBridge;
    std::vector<platform::Handle<platform::ParticleSystem>> fx;

    void Start() override;
    void StartTNT();
    void remapReferences(const platform::CloneMap& map) override;

private:
    void explode();
};

class TriggerBridge : public platform::Copyable<TriggerBridge> {
public:
    platform::Handle<platform::GameObject> Bridge1, Bridge2;
    platform::Handle<platform::GameObject> BntUpBridge;
    platform::Handle<platform::GameObject> TriggerDeath;

    void Start() override;
    void StartBridge();
    void remapReferences(const platform::CloneMap& map) override;
};

// Every runner that enters jumps.
class JumperTrigger : public platform::Copyable<JumperTrigger> {
public:
    bool isTrigged = false;
    void OnTriggerEnter(const platform::Collider& other) override;
    void LateUpdate() override;

private:
    std::vector<platform::Handle<AllyRunner>> pending_;
};

// Moves the whole crowd up to the side lane, or down at its end.
class TriggerSideOn : public platform::Copyable<TriggerSideOn> {
public:
    bool isTrigged = false;
    bool isEndJump = false;
    platform::Handle<platform::GameObject> ObjSideOn;
    platform::Handle<platform::GameObject> PosEndJump;

    void OnTriggerEnter(const platform::Collider& other) override;
    void LateUpdate() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    bool pending_ = false;
};

// Where a runner that falls into a gap ends its fall.
class TriggerDeath : public platform::Copyable<TriggerDeath> {
public:
    platform::Handle<platform::GameObject> PosEnd;
    // The point a runner at `runnerPos` falls to: its own x.
    platform::Vector3 FallTarget(const platform::Vector3& runnerPos) const;
    void remapReferences(const platform::CloneMap& map) override;
};

// Where a runner that runs off the course's edge ends its fall.
class TriggerEdge : public platform::Copyable<TriggerEdge> {
public:
    platform::Handle<platform::GameObject> PosEnd;
    // The point a runner at `runnerPos` falls to: its own z.
    platform::Vector3 FallTarget(const platform::Vector3& runnerPos) const;
    void remapReferences(const platform::CloneMap& map) override;
};

class Obs_Anim : public platform::Copyable<Obs_Anim> {
public:
    platform::Handle<platform::Animation> anim;
    std::string name;
    void OnTriggerEnter(const platform::Collider& other) override;
    void LateUpdate() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    bool pending_ = false;
};

class Obstacle_RollingBall : public platform::Copyable<Obstacle_RollingBall> {
public:
    platform::Handle<platform::GameObject> theBall;
    std::vector<platform::Handle<platform::GameObject>> tranPaths;
    platform::PathType pathType = platform::PathType::Linear;
    float duration = 3;
    std::vector<platform::Vector3> pos;
    bool triggered = false;

    void OnTriggerEnter(const platform::Collider& other) override;
    void LateUpdate() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    void roll();
    bool pending_ = false;
};

// Tracks what stands in its volume; it fires no shot.
class MachineGunObstacle : public platform::Copyable<MachineGunObstacle> {
public:
    std::vector<platform::Handle<platform::ParticleSystem>> fxShoot;
    std::vector<platform::Handle<platform::GameObject>> firePoint;
    platform::Handle<platform::GameObject> bulletPrefab;
    platform::Handle<platform::GameObject> target;
    bool canShoot = true;

    void OnTriggerStay(const platform::Collider& other) override;
    void OnTriggerExit(const platform::Collider& other) override;
    void remapReferences(const platform::CloneMap& map) override;
};

}  // namespace Tovu
