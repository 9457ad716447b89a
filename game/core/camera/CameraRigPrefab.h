#pragma once
// The camera rig as scene data:
//
//   "CameraRig"        CameraController
//     "Pivot"          tilts about x
//       "HolderCamera"
//         "Main Camera"  Camera, tagged "MainCamera"
//
// Every part stands at local zero with no turn; the camera's lens is a
// perspective one of 60 degrees, clipping at 0.3 and 1000 (our own choice).
namespace platform {
class GameObject;
}

namespace Tovu {

// Builds the rig as the last child of `parent` (nullptr: at the end of the
// scene), its controller wired to the parts, and returns the root.
platform::GameObject* BuildCameraRig(platform::GameObject* parent = nullptr);

}  // namespace Tovu
