/*
 * Turns the billboard template text into checked specs, then into scene objects. A spec becomes a
 * root with boards, and a frame and surface per ad area; the root gets the billboard component of
 * the chosen kind, which receives the surface records and board handles. The hub builder runs this
 * for each adapter wanted, and the results become that adapter's prefabs. The build steps do not
 * check the specs again, so they rely on the reader having done so.
 */
#include "ads/in_world/BillboardTemplates.h"

#include <algorithm>

#include <fmt/format.h>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/AdTestHelper.h"
#include "ads/in_world/GadsmeHelper.h"
#include "game/core/data/DataReader.h"
#include "platform/Gadsme.h"
#include "platform/Resources.h"
#include "platform/world/Collider.h"
#include "platform/world/LayerMask.h"
#include "platform/world/Material.h"
#include "platform/world/Renderer.h"

namespace davazi::sdk {

using Tovu::data::DataNode;

BillboardTemplates readBillboardTemplates(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    BillboardTemplates out;
    out.layer = root.nonEmptyString("layer");
    // Checked here because buildBillboardTemplate later puts the layer number on each surface
    // without testing it.
    if (platform::LayerMask::NameToLayer(out.layer) < 0) root.failAt("layer", "expected a named layer");
    std::vector<int> seen;
    for (const DataNode& node : root.items("billboards")) {
        BillboardTemplateSpec spec;
        const int size = node.integerIn("size", 0, 5);
        // A size may have one template only. For sizes 0, 3, 3 the third entry is reported, at its
        // own size field.
        if (std::find(seen.begin(), seen.end(), size) != seen.end())
            node.failAt("size", fmt::format("a second template of size {}", size));
        seen.push_back(size);
        spec.size = static_cast<AdCanvasSize>(size);
        spec.name = node.nonEmptyString("name");
        spec.placementType = node.integerIn("placementType", 0, 4);
        const auto surfaces = node.items("surfaces");
        if (surfaces.empty()) node.failAt("surfaces", "expected at least one surface");
        for (const DataNode& s : surfaces) {
            BillboardSurfaceSpec ss;
            ss.width = s.positive("width");
            ss.height = s.positive("height");
            ss.yaw = s.numberOr("yaw", 0);
            // Without an offset the surface keeps the spec's default one; yaw likewise falls back
            // to 0.
            if (s.has("offset")) ss.offset = s.vector3("offset");
            ss.placementId = s.nonEmptyString("placementId");
            spec.surfaces.push_back(ss);
        }
        for (const DataNode& b : node.itemsOr("boards")) {
            BillboardBoardSpec bs;
            bs.name = b.nonEmptyString("name");
            bs.position = b.vector3("position");
            bs.size = b.vector3("size");
            spec.boards.push_back(bs);
        }
        out.billboards.push_back(std::move(spec));
    }
    if (out.billboards.empty()) root.failAt("billboards", "expected at least one template");
    return out;
}

BillboardTemplates loadBillboardTemplates() {
    const std::string file = Tovu::data::fileNameOf(BillboardTemplates::kResource);
    auto text = platform::Resources::LoadText(BillboardTemplates::kResource);
    // A missing file raises the same error type as a bad field, with an empty field path, so
    // callers handle one kind of failure.
    if (!text) throw Tovu::data::DataError(file, "", "the file is missing");
    return readBillboardTemplates(*text, file);
}

namespace billboard_parts {

namespace {

// Makes a new material and texture at each call, so surfaces built here do not share one. With a
// common material, a texture set on one surface would appear on the others too.
std::shared_ptr<platform::Material> surfaceMaterial() {
    auto m = std::make_shared<platform::Material>("adcanvas_surface");
    m->mainTexture = std::make_shared<platform::Texture2D>(4, 4);
    return m;
}

}  // namespace

platform::GameObject* buildRoot(const BillboardTemplateSpec& spec, platform::GameObject* parent,
                                std::vector<platform::Handle<platform::GameObject>>& boards) {
    using platform::GameObject;
    GameObject* root = GameObject::Create(spec.name, parent);
    // Boards are children of the root, so their positions are relative to it and they move with
    // the billboard. Handles are appended to `boards` without clearing it, so the caller passes an
    // empty list.
    for (const auto& b : spec.boards) {
        GameObject* post = GameObject::Create(b.name, root);
        post->transform().setLocalPosition(b.position);
        post->transform().setLocalScale(b.size);
        post->AddComponent<platform::MeshRenderer>();
        boards.push_back(post->handle());
    }
    return root;
}

platform::GameObject* buildFrame(const BillboardSurfaceSpec& s, int i, platform::GameObject* root) {
    platform::GameObject* frame = platform::GameObject::Create(fmt::format("Frame{}", i), root);
    frame->transform().setLocalPosition(s.offset);
    frame->transform().setLocalRotation(platform::Quaternion::Euler(0, s.yaw, 0));
    return frame;
}

platform::MeshRenderer* buildSurface(const BillboardSurfaceSpec& s, int i, int layerNo, platform::GameObject* frame) {
    // The frame's renderer sits on the parent of the surface object, which is where BaseAdInfo
    // expects to find it relative to `mesh`.
    frame->AddComponent<platform::MeshRenderer>();
    platform::GameObject* surface = platform::GameObject::Create(fmt::format("Surface{}", i), frame);
    surface->layer = layerNo;
    auto* mesh = surface->AddComponent<platform::MeshRenderer>();
    mesh->setSharedMaterial(surfaceMaterial());
    auto* box = surface->AddComponent<platform::BoxCollider>();
    // The collider is as wide and high as the surface and 0.05 deep: a surface of 6 by 5 gets a
    // box of 6 x 5 x 0.05. It is on the surface object itself, so a ray hit leads straight to the
    // components there.
    box->size = platform::Vector3{s.width, s.height, 0.05f};
    return mesh;
}

void addTemplates(AdCanvasHelper& hub, PooledAdCanvas& adapter, const BillboardTemplates& templates,
                  const std::vector<AdCanvasSize>& sizes, const TemplateBuilder& build) {
    for (const auto& spec : templates.billboards) {
        // An empty `sizes` skips the filter and builds each template. Otherwise a template is
        // built only if its size is listed.
        if (!sizes.empty() && std::find(sizes.begin(), sizes.end(), spec.size) == sizes.end()) continue;
        platform::GameObject* t = build(spec, &adapter.gameObject());
        // The builder must return an object that carries a BaseAdCanvasObject, since the result of
        // GetComponent is used without a check.
        adapter.AdsPrefabs.push_back(t->GetComponent<BaseAdCanvasObject>()->handle<BaseAdCanvasObject>());
    }
    // The adapter is listed even when the size filter left it no templates. The order of these
    // calls is the order of listAdRes.
    hub.listAdRes.push_back(adapter.handle<BaseAdCanvas>());
}

}  // namespace billboard_parts

// Builds the objects first and collects handles to them, then adds the billboard component and
// moves the collected lists into it. Surface records keep the order of spec.surfaces, so record 0
// belongs to Frame0 and Surface0.
platform::GameObject* buildBillboardTemplate(const BillboardTemplateSpec& spec, const std::string& layer,
                                             BillboardKind kind, platform::GameObject* parent) {
    using platform::GameObject;
    std::vector<platform::Handle<GameObject>> boards;
    GameObject* root = billboard_parts::buildRoot(spec, parent, boards);
    const int layerNo = platform::LayerMask::NameToLayer(layer);
    std::vector<GadsmeInfo> gadsmeInfos;
    std::vector<AdTestInfo> testInfos;
    int i = 0;
    for (const auto& s : spec.surfaces) {
        GameObject* frame = billboard_parts::buildFrame(s, i, root);
        auto* mesh = billboard_parts::buildSurface(s, i, layerNo, frame);
        if (kind == BillboardKind::Gadsme) {
            // The placement goes on the object that also has the renderer and the collider.
            // GadsmeHelper::detectTap looks for it on the collider it hit, and GadsmeObject finds
            // a surface record by that same object, so moving it to the frame would break both.
            auto* pl = mesh->gameObject().AddComponent<platform::gadsme::GadsmePlacement>();
            pl->placementId = s.placementId;
            GadsmeInfo info;
            info.mesh = mesh->handle<platform::MeshRenderer>();
            info.placement = pl->handle<platform::gadsme::GadsmePlacement>();
            gadsmeInfos.push_back(info);
        } else {
            AdTestInfo info;
            info.mesh = mesh->handle<platform::MeshRenderer>();
            testInfos.push_back(info);
        }
        ++i;
    }
    if (kind == BillboardKind::Gadsme) {
        auto* ob = root->AddComponent<GadsmeObject>();
        ob->adType = spec.size;
        ob->placementType = static_cast<GadsmePlacementType>(spec.placementType);
        ob->listAdInfo = std::move(gadsmeInfos);
        ob->listObBoard = std::move(boards);
    } else {
        // The test billboard takes neither the placement type nor the placement ids; only size,
        // surfaces and boards carry over.
        auto* ob = root->AddComponent<AdTestObject>();
        ob->adType = spec.size;
        ob->listAdInfo = std::move(testInfos);
        ob->listObBoard = std::move(boards);
    }
    return root;
}

// Builds the hub object first because the adapters are created as its children. An adapter that
// the options leave out stays null in the result, so callers test the pointer before using it.
BillboardHub buildBillboardHub(const BillboardTemplates& templates, const BillboardHubOptions& options) {
    using platform::GameObject;
    BillboardHub out;
    GameObject* hubObj = GameObject::Create("AdCanvasHelper");
    out.hub = hubObj->AddComponent<AdCanvasHelper>();
    auto tex = std::make_shared<platform::Texture2D>(60, 50);
    out.hub->textureDefault = tex;
    // Captures by reference, which is fine as it is only called within this function. The kind
    // chosen here decides which billboard component the adapter's templates get.
    auto fill = [&](PooledAdCanvas& adapter, BillboardKind kind) {
        billboard_parts::addTemplates(*out.hub, adapter, templates, options.sizes,
                                      [&](const BillboardTemplateSpec& spec, GameObject* parent) {
                                          return buildBillboardTemplate(spec, templates.layer, kind, parent);
                                      });
    };
    if (options.withGadsme) {
        out.gadsme = GameObject::Create("GadsmeHelper", hubObj)->AddComponent<GadsmeHelper>();
        out.gadsme->TypeAdCanvas = AdCanvasType::GadsMe;
        fill(*out.gadsme, BillboardKind::Gadsme);
    }
    if (options.withTest) {
        out.test = GameObject::Create("AdTestHelper", hubObj)->AddComponent<AdTestHelper>();
        // The registry key comes from the options, 4 by default, and is set before the adapter is
        // listed in the hub.
        out.test->TypeAdCanvas = static_cast<AdCanvasType>(options.testType);
        fill(*out.test, BillboardKind::Test);
    }
    return out;
}

}  // namespace davazi::sdk
