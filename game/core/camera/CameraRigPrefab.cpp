/*
 * Builds the camera rig from four nested objects and wires its controller. The nesting lets
 * CameraController move the root, tilt the pivot and shake the camera without one motion
 * overwriting another.
 */
#include "game/core/camera/CameraRigPrefab.h"

#include "game/core/camera/CameraController.h"
#include "platform/Camera.h"
#include "platform/Scene.h"

namespace Tovu {

using platform::Camera;
using platform::GameObject;

GameObject* BuildCameraRig(GameObject* parent) {
    GameObject* root = GameObject::Create("CameraRig", parent);
    GameObject* pivot = GameObject::Create("Pivot", root);
    GameObject* holder = GameObject::Create("HolderCamera", pivot);
    GameObject* camObj = GameObject::Create("Main Camera", holder);
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 1000;

    // The controller comes after the parts, whose handles it needs.
    auto* controller = root->AddComponent<CameraController>();
    controller->pivot = pivot->handle();
    controller->holderCamera = holder->handle();
    controller->mainCamera = cam->handle<Camera>();
    return root;
}

}  // namespace Tovu
