#pragma once
// A gate of a side-by-side pair: adds, removes or multiplies the crowd's
// members, once per pair. Any collected runner's collider opens it (the first
// to arrive); the pair then shuts and sinks into the ground.
#include <array>
#include <string>

#include "platform/Scene.h"
#include "platform/world/Collider.h"
#include "platform/world/Material.h"
#include "platform/world/Renderer.h"
#include "platform/world/TextMesh.h"

namespace Tovu {

class AllyRunner;
class CrowdController;

enum class MathType { Add = 0, Sub = 1, Mul = 2 };

class GateItem : public platform::Copyable<GateItem> {
public:
    MathType typeGate = MathType::Add;
    int amount = 0;
    platform::Handle<platform::TextMesh> textMesh;
    std::array<platform::Handle<AllyRunner>, 2> allyObj;
    platform::Handle<platform::Renderer> meshRenderer;
    std::vector<std::shared_ptr<platform::Material>> mats;
    platform::Handle<GateItem> otherGate;
    bool disableGate = false;

    // The label ("+N", "-N", "XN") and the panel's material.
    void Start() override;
    void OnTriggerEnter(const platform::Collider& other) override;
    // Contacts are handled after the frame's movement.
    void LateUpdate() override;
    void Spawn(CrowdController* crowdController);
    void Deactive();

    void remapReferences(const platform::CloneMap& map) override;

private:
    bool pendingOpen_ = false;
};

}  // namespace Tovu
