#pragma once
// The billboard templates ("game/billboards"): one per size, each a root with
// board objects and framed surfaces whose colliders sit on the billboard tap
// layer. buildBillboardHub puts the hub with its Gadsme and test adapters in
// the scene, each adapter with its own templates.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/in_world/AdCanvasSize.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace platform {
class Camera;
class GameObject;
class MeshRenderer;
}  // namespace platform

namespace davazi::sdk {

class AdCanvasHelper;
class GadsmeHelper;
class AdTestHelper;
class PooledAdCanvas;

struct BillboardSurfaceSpec {
    float width = 1;
    float height = 1;
    float yaw = 0;  // degrees about the vertical axis
    platform::Vector3 offset;
    std::string placementId;
};

struct BillboardBoardSpec {
    std::string name;
    platform::Vector3 position;
    platform::Vector3 size{1, 1, 1};
};

struct BillboardTemplateSpec {
    AdCanvasSize size = AdCanvasSize::Size6x5;
    std::string name;
    int placementType = 0;
    std::vector<BillboardSurfaceSpec> surfaces;
    std::vector<BillboardBoardSpec> boards;
};

struct BillboardTemplates {
    static constexpr const char* kResource = "game/billboards";
    std::string layer;
    std::vector<BillboardTemplateSpec> billboards;
};

// Throws Tovu::data::DataError naming `file` and the field.
BillboardTemplates readBillboardTemplates(const std::string& text, const std::string& file);
// The shipped templates; throws as above (or when the file is missing).
BillboardTemplates loadBillboardTemplates();

enum class BillboardKind { Gadsme, Test };
// Builds one template of `kind` under `parent` (active; the adapter's set-up
// deactivates it).
platform::GameObject* buildBillboardTemplate(const BillboardTemplateSpec& spec, const std::string& layer,
                                             BillboardKind kind, platform::GameObject* parent);

struct BillboardHubOptions {
    bool withGadsme = true;
    bool withTest = true;
    // The test adapter's registry key (it has no network type of its own).
    int testType = 4;
    // Sizes to build templates of (empty: every size of the file).
    std::vector<AdCanvasSize> sizes;
};

struct BillboardHub {
    AdCanvasHelper* hub = nullptr;
    GadsmeHelper* gadsme = nullptr;
    AdTestHelper* test = nullptr;
};

// The hub object "AdCanvasHelper" at the end of the scene, its adapters on
// child objects in listAdRes order (Gadsme, then test), their templates under
// them, and the hub's default texture. Before the first frame.
BillboardHub buildBillboardHub(const BillboardTemplates& templates, const BillboardHubOptions& options = {});

// Building steps every adapter's templates share.
namespace billboard_parts {

// The template's root under `parent`, its board objects in `boards`.
platform::GameObject* buildRoot(const BillboardTemplateSpec& spec, platform::GameObject* parent,
                                std::vector<platform::Handle<platform::GameObject>>& boards);
// Surface `i`'s frame under `root`, at the surface's offset and yaw.
platform::GameObject* buildFrame(const BillboardSurfaceSpec& s, int i, platform::GameObject* root);
// The frame's renderer and the surface under it: its renderer (the surface
// material) and its collider on layer `layerNo`. Returns the surface renderer.
platform::MeshRenderer* buildSurface(const BillboardSurfaceSpec& s, int i, int layerNo, platform::GameObject* frame);

using TemplateBuilder = std::function<platform::GameObject*(const BillboardTemplateSpec&, platform::GameObject*)>;
// The templates of the `sizes` wanted (empty: all) under the adapter, in its
// AdsPrefabs, and the adapter at the end of the hub's listAdRes.
void addTemplates(AdCanvasHelper& hub, PooledAdCanvas& adapter, const BillboardTemplates& templates,
                  const std::vector<AdCanvasSize>& sizes, const TemplateBuilder& build);

}  // namespace billboard_parts

}  // namespace davazi::sdk
