#include "ads/in_world/NetworkBillboards.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/AdMyHelper.h"
#include "ads/in_world/AdvertyHelper.h"
#include "ads/in_world/BidstackHelper.h"
#include "ads/in_world/GoogleHelper.h"
#include "platform/Adverty.h"
#include "platform/BoxCollider.h"
#include "platform/Image.h"
#include "platform/world/LayerMask.h"
#include "platform/world/Material.h"
#include "platform/world/Renderer.h"

namespace davazi::sdk {

namespace {

using platform::GameObject;
using platform::Handle;

std::shared_ptr<platform::Material> surfaceMaterial() {
    auto m = std::make_shared<platform::Material>("adcanvas_surface");
    m->mainTexture = std::make_shared<platform::Texture2D>(4, 4);
    return m;
}

// A face of w by h from nine pieces (their meshes stand for the frame).
GameObject* buildFace(GameObject* parent, const std::string& name, float w, float h) {
    GameObject* face = GameObject::Create(name, parent);
    auto* layout = face->AddComponent<AdMyFaceSize>();
    layout->sizeAd = platform::Vector2{w, h};
    auto piece = [&](const char* pieceName) {
        GameObject* o = GameObject::Create(pieceName, face);
        o->AddComponent<platform::MeshRenderer>();
        return o->handle();
    };
    layout->center = piece("center");
    layout->connerTL = piece("connerTL");
    layout->connerTR = piece("connerTR");
    layout->connerBL = piece("connerBL");
    layout->connerBR = piece("connerBR");
    layout->top = piece("top");
    layout->buttom = piece("buttom");
    layout->left = piece("left");
    layout->right = piece("right");
    return face;
}

}  // namespace

GameObject* buildNetworkBillboardTemplate(const BillboardTemplateSpec& spec, const std::string& layer,
                                          NetworkBillboardKind kind, GameObject* parent) {
    GameObject* root = GameObject::Create(spec.name, parent);
    const int layerNo = platform::LayerMask::NameToLayer(layer);
    std::vector<Handle<GameObject>> boards;
    for (const auto& b : spec.boards) {
        GameObject* post = GameObject::Create(b.name, root);
        post->transform().setLocalPosition(b.position);
        post->transform().setLocalScale(b.size);
        post->AddComponent<platform::MeshRenderer>();
        boards.push_back(post->handle());
    }
    std::vector<BaseAdInfo> infos;
    std::vector<AdMyInfo> faces;
    int i = 0;
    for (const auto& s : spec.surfaces) {
        GameObject* frame = GameObject::Create(fmt::format("Frame{}", i), root);
        frame->transform().setLocalPosition(s.offset);
        frame->transform().setLocalRotation(platform::Quaternion::Euler(0, s.yaw, 0));
        if (kind == NetworkBillboardKind::AdMy) {
            GameObject* canvasObj = GameObject::Create(fmt::format("Canvas{}", i), frame);
            auto* canvas = canvasObj->AddComponent<platform::ui::Canvas>();
            GameObject* face = buildFace(canvasObj, fmt::format("Face{}", i), s.width, s.height);
            face->layer = layerNo;
            auto* box = face->AddComponent<platform::BoxCollider>();
            box->size = platform::Vector3{s.width, s.height, 0.05f};
            AdMyInfo info;
            info.face = face->handle();
            info.cvAd = canvas->handle<platform::ui::Canvas>();
            faces.push_back(info);
        } else {
            frame->AddComponent<platform::MeshRenderer>();
            GameObject* surface = GameObject::Create(fmt::format("Surface{}", i), frame);
            surface->layer = layerNo;
            auto* mesh = surface->AddComponent<platform::MeshRenderer>();
            mesh->setSharedMaterial(surfaceMaterial());
            auto* box = surface->AddComponent<platform::BoxCollider>();
            box->size = platform::Vector3{s.width, s.height, 0.05f};
            if (kind == NetworkBillboardKind::Adverty)
                surface->AddComponent<platform::adverty::AdvertyUnit>()->unitName = s.placementId;
            BaseAdInfo info;
            info.mesh = mesh->handle<platform::MeshRenderer>();
            infos.push_back(info);
        }
        ++i;
    }
    PooledAdCanvasObject* ob = nullptr;
    switch (kind) {
        case NetworkBillboardKind::Adverty: {
            auto* o = root->AddComponent<AdvertyObject>();
            o->listAdInfo = std::move(infos);
            ob = o;
            break;
        }
        case NetworkBillboardKind::Bidstack: {
            auto* o = root->AddComponent<BidstackObject>();
            o->placementType = static_cast<BidstackPlacementType>(spec.placementType);
            o->listAdInfo = std::move(infos);
            ob = o;
            break;
        }
        case NetworkBillboardKind::Google: {
            auto* o = root->AddComponent<GoogleObject>();
            o->listAdInfo = std::move(infos);
            ob = o;
            break;
        }
        case NetworkBillboardKind::AdMy: {
            auto* o = root->AddComponent<AdMyObject>();
            o->listAdInfo = std::move(faces);
            ob = o;
            break;
        }
    }
    ob->adType = spec.size;
    ob->listObBoard = std::move(boards);
    return root;
}

NetworkAdapters addNetworkAdapters(const BillboardHub& scene, const BillboardTemplates& templates,
                                   const NetworkAdapterOptions& options) {
    NetworkAdapters out;
    if (!scene.hub) return out;
    GameObject* hubObj = &scene.hub->gameObject();
    auto wanted = [&](AdCanvasSize s) {
        return options.sizes.empty() || std::find(options.sizes.begin(), options.sizes.end(), s) != options.sizes.end();
    };
    auto fill = [&](PooledAdCanvas& adapter, NetworkBillboardKind kind) {
        for (const auto& spec : templates.billboards) {
            if (!wanted(spec.size)) continue;
            GameObject* t = buildNetworkBillboardTemplate(spec, templates.layer, kind, &adapter.gameObject());
            adapter.AdsPrefabs.push_back(t->GetComponent<BaseAdCanvasObject>()->handle<BaseAdCanvasObject>());
        }
        scene.hub->listAdRes.push_back(adapter.handle<BaseAdCanvas>());
    };
    if (options.withAdverty) {
        out.adverty = GameObject::Create("AdvertyHelper", hubObj)->AddComponent<AdvertyHelper>();
        out.adverty->ANDROID_API_KEY = options.advertyApiKey;
        fill(*out.adverty, NetworkBillboardKind::Adverty);
    }
    if (options.withBidstack) {
        out.bidstack = GameObject::Create("BidstackHelper", hubObj)->AddComponent<BidstackHelper>();
        fill(*out.bidstack, NetworkBillboardKind::Bidstack);
    }
    if (options.withGoogle) {
        out.google = GameObject::Create("GoogleHelper", hubObj)->AddComponent<GoogleHelper>();
        fill(*out.google, NetworkBillboardKind::Google);
    }
    if (options.withAdMy) {
        out.admy = GameObject::Create("AdMyHelper", hubObj)->AddComponent<AdMyHelper>();
        fill(*out.admy, NetworkBillboardKind::AdMy);
    }
    return out;
}

}  // namespace davazi::sdk
