#pragma once
// The per-surface bookkeeping the billboards of the adapter family share: the
// surface map built at the first set-up, the remap of a copy's surfaces, the
// loaded flag over the surfaces and the switch of every surface for show and
// hide. `Info` is a surface record with a `mesh` (and, where it has them, a
// `defaultMesh` and an `isAdLoaded`).
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "ads/in_world/AdCanvasHelper.h"
#include "ads/in_world/PooledAdCanvasObject.h"
#include "platform/Scene.h"

namespace davazi::sdk {

// Surface record (index into the list) by its key object, in list order.
using SurfaceMap = std::optional<std::vector<std::pair<const platform::GameObject*, std::size_t>>>;

namespace surfaces {

// Builds `dicAds` once, keyed by the object that carries each `mesh`.
template <class Info>
void buildMap(SurfaceMap& dicAds, const std::vector<Info>& listAdInfo) {
    dicAds.emplace();
    for (std::size_t i = 0; i < listAdInfo.size(); ++i) {
        platform::MeshRenderer* mesh = listAdInfo[i].mesh.get();
        dicAds->emplace_back(mesh ? &mesh->gameObject() : nullptr, i);
    }
}

// The renderers of a copy's surfaces point into the copy.
template <class Info>
void remap(std::vector<Info>& listAdInfo, const platform::CloneMap& map) {
    for (auto& info : listAdInfo) {
        info.mesh = map.remap(info.mesh);
        if constexpr (requires { info.defaultMesh; }) info.defaultMesh = map.remap(info.defaultMesh);
    }
}

// Some surface has content.
template <class Info>
bool anyLoaded(const std::vector<Info>& listAdInfo) {
    bool loaded = false;
    for (const auto& info : listAdInfo)
        if (info.isAdLoaded) loaded = true;
    return loaded;
}

// Every mapped surface switched (PooledAdCanvasObject::switchSurface); no-op
// before the map exists.
template <class Info>
void switchAll(const SurfaceMap& dicAds, const std::vector<Info>& listAdInfo, bool on, bool defaultOn) {
    if (!dicAds) return;
    for (const auto& [key, idx] : *dicAds) {
        const Info& info = listAdInfo[idx];
        platform::Renderer* defaultMesh = nullptr;
        if constexpr (requires { info.defaultMesh; }) defaultMesh = info.defaultMesh.get();
        PooledAdCanvasObject::switchSurface(info.mesh.get(), defaultMesh, on, defaultOn);
    }
}

// The hub shows the house default images (false without a hub).
inline bool hubUsesMyDefault() {
    AdCanvasHelper* hub = AdCanvasHelper::Instance;
    return hub && hub->useMyDefault;
}

// Drops the map.
inline void dropMap(SurfaceMap& dicAds) {
    if (dicAds) dicAds->clear();
    dicAds.reset();
}

// The billboard bodies the surface adapters share. `Obj` is a pooled billboard
// with `dicAds`, `listAdInfo`, `isAdLoaded` and its own `showAds`/`hideAds`.

// The first set-up: the map built once, every surface hidden.
template <class Obj>
void mapOnce(Obj& ob) {
    if (ob.dicAds) return;
    ob.isFollowY = false;
    buildMap(ob.dicAds, ob.listAdInfo);
    ob.hideAds();
}

// Shown when some surface has content, or always while the remote switch
// "adcanvas_alshow" is 1; hidden otherwise.
template <class Obj>
void showWhenLoaded(Obj& ob) {
    ob.isAdLoaded = anyLoaded(ob.listAdInfo);
    if (AdCanvasHelper::cf_adcanvas_alshow == 1) ob.isAdLoaded = true;
    if (ob.isAdLoaded)
        ob.showAds();
    else
        ob.hideAds();
}

// Every surface on (the house default images as the hub says), after the
// billboard's own object state.
template <class Obj>
void show(Obj& ob) {
    ob.setStatusObj(ob.disableObj);
    if (!ob.dicAds) return;
    switchAll(ob.dicAds, ob.listAdInfo, true, hubUsesMyDefault());
}

// Every surface off and the boards hidden.
template <class Obj>
void hide(Obj& ob) {
    switchAll(ob.dicAds, ob.listAdInfo, false, false);
    ob.hideBoards();
}

}  // namespace surfaces
}  // namespace davazi::sdk
