/*
 * Drives the camera rig by giving each kind of motion its own transform: the root is placed and
 * turned, the pivot is tilted, and the main camera alone is shaken. ResetCamera sets the starting
 * view and, for run levels, the offset that HandleFollow then uses each frame. Both follow methods
 * share the three velocity fields, so changing from one to the other carries the current speed
 * over.
 */
#include "game/core/camera/CameraController.h"

#include <limits>

#include "game/core/base/Constant.h"
#include "game/core/base/GameStates.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace Tovu {

using platform::GameObject;
using platform::Mathf;
using platform::Quaternion;
using platform::Transform;
using platform::Tweens;
using platform::Vector3;

namespace {

// The larger time makes the camera lag more along x than along y and z.
constexpr float kSmoothX = 0.2f;   // seconds
constexpr float kSmoothYZ = 0.1f;  // seconds
constexpr float kTurnRate = 13.0f;  // of the way per second
constexpr float kUnlimited = std::numeric_limits<float>::infinity();

}  // namespace

void CameraController::ResetCamera() {
    Transform& rig = transform();
    Transform* tilt = pivot ? &pivot->transform() : nullptr;
    if (!tilt) platform::Debug::LogWarning("CameraController: the rig has no pivot");

    Vector3 position;
    Vector3 angles;
    if (!Constant::IsRunLevel()) {
        // The casts keep the fraction: 2400 by 1080 gives 2.22 and takes the higher view, while
        // integers would give exactly 2 and miss it. 1920 by 1080 gives 1.78 and takes the lower
        // one.
        const float r = float(platform::Screen::height()) / float(platform::Screen::width());
        position = r > 2.0f ? Vector3{0, 35, 18} : Vector3{0, 31, 20};
        angles = {50, 0, 0};
    } else if (GameStates::GameMode == GAMEMODE::NORMAL) {
        position = {0, 5, -15};
        angles = {20, 0, 0};
        offset = {0, 10, -15};
    } else {
        offset = {0, 23, -20};
        position = {0, 20, -20};
        angles = {50, 0, 0};
    }
    // The root is placed even when the pivot is missing; only the tilt is skipped then.
    rig.setPosition(position);
    rig.setRotation(Quaternion::identity());
    if (tilt) tilt->setLocalEulerAngles(angles);
}

void CameraController::HandleFollow(const Vector3& position, const Vector3& direction) {
    Transform& rig = transform();
    const float dt = platform::Time::deltaTime();
    // The offset is turned by the running direction. With offset (0, 10, -15), running along +z
    // aims 15 behind on z, and running along +x aims 15 behind on x; the height is 10 in both
    // cases.
    const Vector3 target{position.x + (offset.x + offset.z) * direction.x, position.y + offset.y,
                         position.z + offset.z * direction.z};
    Vector3 p = rig.position();
    p.x = Mathf::SmoothDamp(p.x, target.x, velocityX, kSmoothX, kUnlimited, dt);
    p.y = Mathf::SmoothDamp(p.y, target.y, velocityY, kSmoothYZ, kUnlimited, dt);
    p.z = Mathf::SmoothDamp(p.z, target.z, velocityZ, kSmoothYZ, kUnlimited, dt);
    rig.setPosition(p);
    // Turns part of the remaining way each frame: at 1/60 second the share is about 0.22.
    rig.setRotation(Quaternion::LerpUnclamped(rig.rotation(), Quaternion::LookRotation(direction), dt * kTurnRate));
}

// The parameter hides the member of the same name, so the offset stored by ResetCamera plays no
// part here.
void CameraController::FollowTarget(const Vector3& target, const Vector3& offset) {
    Transform& rig = transform();
    const float dt = platform::Time::deltaTime();
    const Vector3 goal = target + offset;
    Vector3 p = rig.position();
    p.x = Mathf::SmoothDamp(p.x, goal.x, velocityX, kSmoothX, kUnlimited, dt);
    p.y = Mathf::SmoothDamp(p.y, goal.y, velocityY, kSmoothYZ, kUnlimited, dt);
    p.z = Mathf::SmoothDamp(p.z, goal.z, velocityZ, kSmoothYZ, kUnlimited, dt);
    rig.setPosition(p);
}

void CameraController::MoveTo(const Vector3& position, float time) { Tweens::Move(transform(), position, time); }

void CameraController::Rotate(const Vector3& euler, float time) {
    if (GameObject* p = pivot.get()) {
        // The pivot is turned rather than the root, whose rotation HandleFollow rewrites every
        // time it runs.
        Tweens::LocalRotate(p->transform(), euler, time);
        return;
    }
    platform::Debug::LogWarning("CameraController: the rig has no pivot to rotate");
}

void CameraController::ShakeCamera(float dur, float stre, int vib, int randness, bool smooth) {
    platform::Camera* cam = mainCamera.get();
    if (!cam) {
        platform::Debug::LogWarning("CameraController: no main camera to shake");
        return;
    }
    Transform& ct = cam->transform();
    // The flag stays set once a first shake has started, so this also runs after a shake that has
    // already ended; centring the camera again is harmless then.
    if (shakeStored_) {
        KillCameraShake.Kill(false);
        ct.setLocalPosition({});
    }
    // The callback holds a handle to the camera instead of the controller, so it can find the
    // camera gone and do nothing.
    auto camera = mainCamera;
    KillCameraShake = Tweens::ShakePosition(ct, dur, stre, vib, float(randness), smooth).OnComplete([camera] {
        if (platform::Camera* c = camera.get()) c->transform().setLocalPosition({});
    });
    shakeStored_ = true;
}

void CameraController::remapReferences(const platform::CloneMap& map) {
    pivot = map.remap(pivot);
    holderCamera = map.remap(holderCamera);
    mainCamera = map.remap(mainCamera);
    // Without this the copy's first shake would act on the tween it was copied with, which belongs
    // to the source rig.
    KillCameraShake = platform::Tween{};
    shakeStored_ = false;
}

}  // namespace Tovu
