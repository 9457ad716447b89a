#pragma once
// Things drawn in the world: a renderer is its object's look, a list of
// material slots and the enabled flag (a disabled renderer is hidden).
// Nothing is drawn; tests read the flag and the materials.
//
// The shared materials are the ones the renderer was given, shared with
// whatever else holds them. `material()` gives the renderer its own copy of
// its first material, made on first use and put in the slot, so a change to
// it reaches this renderer only; later calls return the same copy until a new
// material is set.
#include <memory>
#include <vector>

#include "platform/Scene.h"
#include "platform/world/Material.h"

namespace platform {

class Renderer : public Copyable<Renderer> {
public:
    Renderer() = default;
    // A copy holds the same materials as the original; a copy of its own is
    // made for the copy when it asks for one.
    Renderer(const Renderer& other);

    // The first slot (nullptr when there is none).
    std::shared_ptr<Material> sharedMaterial() const;
    // Sets the first slot (adding it to an empty list).
    void setSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return slots_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> ms);

    // This renderer's own copy of its first material (named after it with
    // " (Instance)"); a renderer without any gets a new blank one.
    std::shared_ptr<Material> material();
    // Puts `m` in the first slot as it is (no copy is made).
    void setMaterial(std::shared_ptr<Material> m) { setSharedMaterial(std::move(m)); }
    // Own copies of every slot, as material() makes them.
    std::vector<std::shared_ptr<Material>> materials();

private:
    std::shared_ptr<Material> ownCopy(std::size_t slot);
    std::vector<std::shared_ptr<Material>> slots_;
    // Per slot: the copy this renderer made, while the slot still holds it.
    std::vector<std::weak_ptr<Material>> own_;
};

class MeshRenderer : public Copyable<MeshRenderer, Renderer> {};
class SkinnedMeshRenderer : public Copyable<SkinnedMeshRenderer, Renderer> {};

}  // namespace platform
