/*
 * Turns a runner's touch into one change of the crowd's size. The trigger callback just sets a
 * flag; LateUpdate reads it, shuts both gates of the pair and calls Spawn, which creates or kills
 * members and then lowers the pair's common parent. The disableGate flags of the two gates are
 * what keeps a pair to a single use.
 */
#include "game/runner/crowd/GateItem.h"

#include <algorithm>
#include <string>

#include "game/core/audio/AudioManager.h"
#include "game/runner/crowd/CourseLinks.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/runner/AllyRunner.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/world/Tween.h"

using platform::GameObject;

namespace Tovu {

namespace {

void oneShot(const char* clip) {
    if (auto* am = platform::Scene::FindObjectOfType<AudioManager>()) am->PlayOneShot(clip, 1, 0);
}

// A crowd a gate can work on: members, and a centre member the new runners
// start from.
bool crowdReady(CrowdController* crowd) {
    if (!crowd || !crowd->HasMembers()) return false;
    // A crowd with members may have no centre yet, so the anchors are refreshed once before the
    // check is repeated.
    if (!crowd->centerChar) crowd->UpdateCrowdAnchors();
    return bool(crowd->centerChar);
}

}  // namespace

// Add and Mul keep the first material and Sub switches to the second, if there is one. An amount
// of 5 reads "+5", "X5" or "-5".
void GateItem::Start() {
    auto* panel = meshRenderer.get();
    if (panel && !mats.empty()) panel->setMaterial(mats[0]);
    const std::string n = std::to_string(amount);
    std::string label;
    switch (typeGate) {
        case MathType::Add: label = "+" + n; break;
        case MathType::Mul: label = "X" + n; break;
        case MathType::Sub:
            label = "-" + n;
            if (panel && mats.size() > 1) panel->setMaterial(mats[1]);
            break;
    }
    if (auto* t = textMesh.get()) t->text = label;
}

void GateItem::OnTriggerEnter(const platform::Collider& other) {
    const auto* runner = other.gameObject().GetComponent<AllyRunner>();
    if (!disableGate && runner && runner->collected && !runner->isDead) pendingOpen_ = true;
}

void GateItem::LateUpdate() {
    if (!pendingOpen_) return;
    // The contact is used up even if nothing can be applied. With no crowd ready the gate stays
    // open, and a later contact can try again.
    pendingOpen_ = false;
    GateItem* other = otherGate.get();
    if (disableGate || (other && other->disableGate)) return;
    auto* crowd = platform::Scene::FindObjectOfType<CrowdController>();
    if (!crowdReady(crowd)) {
        platform::Debug::Log("GateItem: no crowd to apply the gate to");
        return;
    }
    // Both gates shut before Spawn runs, and the partner's waiting contact is dropped. A crowd
    // touching both in one frame gets the effect of whichever gate's LateUpdate comes first.
    disableGate = true;
    if (other) {
        other->disableGate = true;
        other->pendingOpen_ = false;
    }
    Spawn(crowd);
}

// Does not look at disableGate; keeping to one use is the caller's part.
void GateItem::Spawn(CrowdController* crowd) {
    if (!crowdReady(crowd)) return;
    const auto members = crowd->Members();
    const int size = int(members.size());
    int create = 0;
    switch (typeGate) {
        case MathType::Mul:
            oneShot("ConnectAllies");
            // The present members count as one share: 10 members times 3 creates 20. A factor of 1
            // or less creates none.
            create = amount > 1 ? size * (amount - 1) : 0;
            break;
        case MathType::Sub: {
            oneShot("death");
            // Clamped to the crowd's size: 8 taken from 5 members kills 5, and a negative amount
            // kills none.
            const int k = std::min(std::max(amount, 0), size);
            for (int i = k - 1; i >= 0; --i) members[std::size_t(i)]->Die();
            break;
        }
        case MathType::Add:
            oneShot("ConnectAllies");
            create = std::max(amount, 0);
            break;
    }
    GameObject* holder = crowd->holder.get();
    GameObject* centre = crowd->centerChar.get();
    if (create > 0 && holder && centre) {
        // New runners all start at the centre member's local position, turned like the gate. The
        // formation is updated once after the loop, not per runner.
        const platform::Vector3 at = centre->transform().localPosition();
        const platform::Quaternion facing = transform().rotation();
        for (int i = 0; i < create; ++i) {
            AllyRunner* templ = allyObj[std::size_t(platform::Random::Range(0, 2))].get();
            // An empty template slot skips that runner, so fewer than `create` may appear.
            if (!templ) continue;
            AllyRunner* runner = GameObject::Instantiate(templ, holder);
            if (!runner) continue;
            runner->gameObject().SetActive(true);
            runner->transform().setLocalPosition(at);
            runner->transform().setRotation(facing);
            links::initializeController(&runner->gameObject());
            runner->Initialize();
            runner->OnCollect(false);
        }
    }
    crowd->UpdateFormation();
    // Moving the parent sinks both gates together: from height 1 to -5 in 2 seconds. A gate
    // without a parent stays where it is.
    if (platform::Transform* pair = transform().parent())
        platform::Tweens::LocalMoveY(*pair, pair->localPosition().y - 6, 2).SetEase(platform::Ease::Linear);
}

// Shuts the partner as well in effect, since LateUpdate also tests the other gate's flag.
void GateItem::Deactive() { disableGate = true; }

void GateItem::remapReferences(const platform::CloneMap& map) {
    textMesh = map.remap(textMesh);
    meshRenderer = map.remap(meshRenderer);
    otherGate = map.remap(otherGate);
    for (auto& a : allyObj) a = map.remap(a);
    // A clone must not open on a contact that its source received.
    pendingOpen_ = false;
}

}  // namespace Tovu
