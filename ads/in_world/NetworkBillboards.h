#pragma once
// The billboard templates and scene objects of the Adverty, Bidstack, Google
// immersive and house adapters, built from the shared template file
// ("game/billboards"). addNetworkAdapters puts the adapters under the hub's
// object, after the adapters it has, and appends them to its listAdRes.
//
// Layouts: the Adverty, Bidstack and Google billboards are the root with its
// board objects and, per surface, a frame object (the frame's renderer) with
// the surface under it (the surface renderer, a collider on the billboard tap
// layer and, for Adverty, the service's unit). A house billboard has, per
// surface, a holder object with a world-space canvas under it and the face
// under the canvas, laid out from nine pieces by AdMyFaceSize.
#include <string>
#include <vector>

#include "ads/in_world/AdCanvasSize.h"
#include "ads/in_world/BillboardTemplates.h"

namespace platform {
class GameObject;
}

namespace davazi::sdk {

class AdvertyHelper;
class BidstackHelper;
class GoogleHelper;
class AdMyHelper;

enum class NetworkBillboardKind { Adverty, Bidstack, Google, AdMy };

// One template of `kind` under `parent` (active; the adapter's set-up
// deactivates it).
platform::GameObject* buildNetworkBillboardTemplate(const BillboardTemplateSpec& spec, const std::string& layer,
                                                    NetworkBillboardKind kind, platform::GameObject* parent);

struct NetworkAdapterOptions {
    bool withAdverty = true;
    bool withBidstack = true;
    bool withGoogle = true;
    bool withAdMy = true;
    // Sizes to build templates of (empty: every size of the file).
    std::vector<AdCanvasSize> sizes;
    // The Adverty adapter's API key (a secret: never logged).
    std::string advertyApiKey;
};

struct NetworkAdapters {
    AdvertyHelper* adverty = nullptr;
    BidstackHelper* bidstack = nullptr;
    GoogleHelper* google = nullptr;
    AdMyHelper* admy = nullptr;
};

// Before the first frame: the adapters in the order Adverty, Bidstack, Google,
// house, each on its own child object of the hub's object with its templates.
NetworkAdapters addNetworkAdapters(const BillboardHub& hub, const BillboardTemplates& templates,
                                   const NetworkAdapterOptions& options = {});

}  // namespace davazi::sdk
