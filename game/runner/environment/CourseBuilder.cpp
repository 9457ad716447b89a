/*
 * Turns a list of modules into a row of scene objects by walking the list once with a running z. A
 * module starts where the one before it ended, and a gate module also gets a pair of gates halfway
 * along it, each linked to the other and holding the handle of the same runner template. The final
 * z is the course length: it places the end trigger and fixes how far the path runs. Nothing moves
 * here; the caller gets pointers to the root, the path and the trigger.
 */
#include "game/runner/environment/CourseBuilder.h"

#include <memory>
#include <string>

#include "game/runner/backward/EndingDefend.h"
#include "game/runner/crowd/GateItem.h"
#include "game/runner/environment/ItemMapModel.h"
#include "game/runner/runner/AllyRunner.h"
#include "platform/world/Collider.h"
#include "platform/world/Material.h"
#include "platform/world/Renderer.h"
#include "platform/world/SplineComputer.h"
#include "platform/world/TextMesh.h"

namespace Tovu {

using platform::GameObject;
using platform::Vector3;

namespace {

// Half the road's width: the gates and the end trigger span it.
constexpr float kHalfRoad = 7;
// The path runs on past the end, so the crowd's projection stays on it.
constexpr float kPathBefore = 10, kPathAfter = 100;

struct GateSpec {
    MathType type;
    int amount;
};

// The two gates of a gate module (left, right), by the module's id.
std::pair<GateSpec, GateSpec> gatesOf(const ModuleInfo& m) {
    // The id alone picks the gates, so a module gets the same pair each time it is laid. Id 4
    // leaves 1: times 3 on the left, plus 4 on the right. A negative remainder ends in the default
    // case.
    switch (m.id % 3) {
        case 0: return {{MathType::Add, 5}, {MathType::Mul, 2}};
        case 1: return {{MathType::Mul, 3}, {MathType::Add, 4}};
        default: return {{MathType::Add, 3}, {MathType::Add, 6}};
    }
}

bool isGateModule(const ModuleInfo& m) { return m.name.rfind("Gate", 0) == 0; }

void addGatePair(GameObject& module, float z, const ModuleInfo& m, const platform::Handle<AllyRunner>& runner) {
    GameObject* pair = GameObject::Create("Gates", &module);
    pair->transform().setLocalPosition({0, 0, z});
    const auto [left, right] = gatesOf(m);
    const GateSpec specs[2] = {left, right};
    GateItem* gates[2] = {};
    for (int i = 0; i < 2; ++i) {
        GameObject* o = GameObject::Create(i == 0 ? "GateLeft" : "GateRight", pair);
        // The centres lie at x = -3.5 and 3.5 and each box is 7 wide, so the two meet at x = 0 and
        // leave no gap between them.
        o->transform().setLocalPosition({i == 0 ? -kHalfRoad / 2 : kHalfRoad / 2, 1, 0});
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        box->size = {kHalfRoad, 4, 0.5f};
        auto* gate = o->AddComponent<GateItem>();
        gate->typeGate = specs[i].type;
        gate->amount = specs[i].amount;
        gate->textMesh = o->AddComponent<platform::TextMesh>()->handle<platform::TextMesh>();
        gate->meshRenderer = o->AddComponent<platform::MeshRenderer>()->handle<platform::Renderer>();
        gate->mats = {std::make_shared<platform::Material>(), std::make_shared<platform::Material>()};
        gate->allyObj = {runner, runner};
        gates[i] = gate;
    }
    // The links wait until the loop is done, because the left gate is made before the right one
    // exists.
    gates[0]->otherGate = gates[1]->handle<GateItem>();
    gates[1]->otherGate = gates[0]->handle<GateItem>();
}

}  // namespace

LaidCourse LayCourse(const std::vector<ModuleInfo>& modules, GameObject& parent, const platform::Handle<AllyRunner>& runner) {
    LaidCourse out;
    out.root = GameObject::Create("Course", &parent);
    float z = 0;
    for (const ModuleInfo& m : modules) {
        GameObject* module = GameObject::Create(m.name.empty() ? "Module" : m.name, out.root);
        module->transform().setLocalPosition({0, 0, z});
        module->AddComponent<ItemMapModel>()->moduleInfo = m;
        // A length of 3 gives 30 world units. The gates then stand at 15, measured from the
        // module's own start because they are its children.
        const float length = m.length * kCourseUnit;
        if (isGateModule(m)) addGatePair(*module, length / 2, m, runner);
        z += length;
    }
    out.length = z;

    GameObject* pathObject = GameObject::Create("Path", out.root);
    out.path = pathObject->AddComponent<platform::SplineComputer>();
    out.path->setType(platform::SplineComputer::Type::Linear);
    out.path->SetPoints(std::vector<Vector3>{{0, 0, -kPathBefore}, {0, 0, z + kPathAfter}});

    GameObject* end = GameObject::Create("BattleTrigger", out.root);
    end->transform().setLocalPosition({0, 1, z});
    auto* box = end->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    // 20 wide, so it reaches 3 units past the road on both sides.
    box->size = {2 * kHalfRoad + 6, 4, 1};
    out.end = end->AddComponent<BattleTrigger>();
    return out;
}

}  // namespace Tovu
