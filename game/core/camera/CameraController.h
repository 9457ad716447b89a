#pragma once
// The game's one camera: a rig whose root the game places and moves, a pivot
// child whose local tilt about x is the viewing angle, a holder, and the main
// camera below it, which alone is shaken (see CameraRigPrefab.h).
//
// The controller sits on the root. It places the rig for each level, follows
// the running crowd smoothly, moves and tilts on request and shakes the main
// camera, one shake at a time: a new shake cuts the running one short from a
// centred camera, so repeated shakes never leave it off its rest position.
// Every reference is a handle: a rig part that is gone makes the operations
// that need it do nothing.
#include "game/core/base/Singleton.h"
#include "platform/Camera.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/Tween.h"

namespace Tovu {

class CameraController : public platform::Copyable<CameraController, Singleton<CameraController>> {
public:
    // The follow offset of a run level (set by ResetCamera).
    platform::Vector3 offset;
    // The smoothing's running velocity of each position component, kept
    // between frames.
    float velocityX = 0;
    float velocityY = 0;
    float velocityZ = 0;
    platform::Handle<platform::GameObject> pivot;         // the tilting child
    platform::Handle<platform::GameObject> holderCamera;  // holds the main camera
    platform::Handle<platform::Camera> mainCamera;        // at local zero except while shaking
    // The running or last shake.
    platform::Tween KillCameraShake;

    // Places the rig for the level the normal level counter names: a battle
    // view by the screen's shape, or the run view of the current game mode.
    void ResetCamera();
    // Follows the crowd at `position` running along `direction` (each frame):
    // the position smoothed toward the crowd plus the offset, the rotation
    // turned toward `direction`.
    void HandleFollow(const platform::Vector3& position, const platform::Vector3& direction);
    // Smooths the position toward `target` + `offset`; the rotation stays.
    void FollowTarget(const platform::Vector3& target, const platform::Vector3& offset);
    // Tweens the rig's world position to `position` over `time` seconds.
    void MoveTo(const platform::Vector3& position, float time);
    // Tweens the pivot's local rotation to `euler` over `time` seconds.
    void Rotate(const platform::Vector3& euler, float time);
    // Shakes the main camera for `dur` seconds, `stre` far, `vib` moves per
    // second turned up to `randness` degrees, fading out when `smooth`; it
    // ends at local zero.
    void ShakeCamera(float dur, float stre, int vib, int randness, bool smooth);

    // A copy refers to its own rig parts and has no shake of its own.
    void remapReferences(const platform::CloneMap& map) override;

private:
    bool shakeStored_ = false;
};

}  // namespace Tovu
