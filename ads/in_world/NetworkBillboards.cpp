/*
 * Builds billboard templates for four kinds of ad adapter and attaches the adapters to the hub.
 * addNetworkAdapters creates each enabled adapter on its own child object, then has
 * billboard_parts::addTemplates call back into buildNetworkBillboardTemplate with that adapter's
 * kind. The template builder makes the root and its boards, adds one frame per surface while
 * collecting the surface records, and finally moves those records into the component that matches
 * the kind. The house kind collects faces, the others collect meshes, so the branch in the loop
 * and the switch after it must agree.
 */
#include "ads/in_world/NetworkBillboards.h"

#include <fmt/format.h>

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
#include "platform/world/Renderer.h"

namespace davazi::sdk {

namespace {

using platform::GameObject;
using platform::Handle;

// A face of w by h from nine pieces (their meshes stand for the frame).
GameObject* buildFace(GameObject* parent, const std::string& name, float w, float h) {
    // The face object is the parent of all nine pieces, and the layout component on it keeps a
    // handle to each, so the pieces move and are destroyed with the face.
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
    // Filled by buildRoot through the reference, and handed to the billboard component only at the
    // end, once that component exists.
    std::vector<Handle<GameObject>> boards;
    GameObject* root = billboard_parts::buildRoot(spec, parent, boards);
    const int layerNo = platform::LayerMask::NameToLayer(layer);
    // Only one of these two lists is filled in a call: faces for the house kind, infos for the
    // others.
    std::vector<BaseAdInfo> infos;
    std::vector<AdMyInfo> faces;
    int i = 0;
    for (const auto& s : spec.surfaces) {
        GameObject* frame = billboard_parts::buildFrame(s, i, root);
        // The house kind draws on a canvas, so it needs a collider of its own here; for the other
        // kinds buildSurface makes the surface.
        if (kind == NetworkBillboardKind::AdMy) {
            GameObject* canvasObj = GameObject::Create(fmt::format("Canvas{}", i), frame);
            auto* canvas = canvasObj->AddComponent<platform::ui::Canvas>();
            GameObject* face = buildFace(canvasObj, fmt::format("Face{}", i), s.width, s.height);
            face->layer = layerNo;
            auto* box = face->AddComponent<platform::BoxCollider>();
            // The collider covers the whole face and is only 0.05 deep: a 3 by 2 surface gets a
            // box of 3 by 2 by 0.05.
            box->size = platform::Vector3{s.width, s.height, 0.05f};
            AdMyInfo info;
            info.face = face->handle();
            info.cvAd = canvas->handle<platform::ui::Canvas>();
            faces.push_back(info);
        } else {
            auto* mesh = billboard_parts::buildSurface(s, i, layerNo, frame);
            // The unit goes on the object that carries the surface's mesh, and takes its name from
            // the placement id of that same surface.
            if (kind == NetworkBillboardKind::Adverty)
                mesh->gameObject().AddComponent<platform::adverty::AdvertyUnit>()->unitName = s.placementId;
            BaseAdInfo info;
            info.mesh = mesh->handle<platform::MeshRenderer>();
            infos.push_back(info);
        }
        // The index counts surfaces from 0 and goes into the object names, so the first house
        // surface gets Canvas0 and Face0.
        ++i;
    }
    PooledAdCanvasObject* ob = nullptr;
    // Each case must set ob, because it is dereferenced right after the switch; a new kind
    // therefore needs its own case here.
    switch (kind) {
        case NetworkBillboardKind::Adverty: {
            auto* o = root->AddComponent<AdvertyObject>();
            o->listAdInfo = std::move(infos);
            ob = o;
            break;
        }
        case NetworkBillboardKind::Bidstack: {
            auto* o = root->AddComponent<BidstackObject>();
            // The cast does no range check, so the spec's number has to be a valid
            // BidstackPlacementType already.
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
    // The size is recorded on the template itself, since lookups such as GoogleHelper::getPrefab
    // compare adType to find a match.
    ob->adType = spec.size;
    ob->listObBoard = std::move(boards);
    return root;
}

NetworkAdapters addNetworkAdapters(const BillboardHub& scene, const BillboardTemplates& templates,
                                   const NetworkAdapterOptions& options) {
    NetworkAdapters out;
    // Without a hub there is no object to attach to, so the caller gets a result whose pointers
    // are all null.
    if (!scene.hub) return out;
    GameObject* hubObj = &scene.hub->gameObject();
    // Shared by the four blocks below: it ties the adapter's kind to the builder callback, so the
    // kind passed must fit the adapter's class.
    auto fill = [&](PooledAdCanvas& adapter, NetworkBillboardKind kind) {
        billboard_parts::addTemplates(*scene.hub, adapter, templates, options.sizes,
                                      [&](const BillboardTemplateSpec& spec, GameObject* parent) {
                                          return buildNetworkBillboardTemplate(spec, templates.layer, kind, parent);
                                      });
    };
    // An adapter that is switched off is not created and its pointer in the result stays null, so
    // callers must test each one.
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
