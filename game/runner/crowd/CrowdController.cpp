/*
 * Keeps the list of running members and everything worked out from it: the four anchors, the
 * formation slots, the count label and the lost run. PrepareLevel empties the holder and makes the
 * first runner; AddAlly and RemoveAlly then change the list and refresh what depends on it. Each
 * frame Update works out the anchors first, lets CrowdMovement steer by them, and in the backward
 * run closes the ranks a short while after a loss. Work on the list skips handles whose runner is
 * gone.
 */
#include "game/runner/crowd/CrowdController.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "foundation/GameRes.h"
#include "game/core/audio/AudioManager.h"
#include "game/runner/crowd/CourseLinks.h"
#include "game/runner/crowd/CrowdMovement.h"
#include "game/runner/runner/AllyRunner.h"
#include "game/runner/runner/AllyShooter.h"
#include "game/runner/runner/WeaponItem.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "sdk_hub/FIRhelper.h"

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace Tovu {

// ---------------------------------------------------------------- label

void CrowdDisplayAmount::UpdateDisplay(const std::string& content) {
    // Activated on every update, so a label hidden by Deactive comes back with the next count.
    gameObject().SetActive(true);
    if (auto* t = txtDisplay.get()) t->text = content;
}

void CrowdDisplayAmount::Deactive() { gameObject().SetActive(false); }

void CrowdDisplayAmount::Update() {
    GameObject* cam = targetCamera.get();
    if (!cam) return;
    const Vector3 toCamera = cam->transform().position() - transform().position();
    // With the label exactly at the camera there is no direction to look along, so the rotation is
    // not set from it.
    if (toCamera.sqrMagnitude() > 0) transform().setRotation(Quaternion::LookRotation(toCamera));
    transform().Rotate(Vector3{0, 180, 0}, platform::Space::Self);
}

void CrowdDisplayAmount::remapReferences(const platform::CloneMap& map) {
    txtDisplay = map.remap(txtDisplay);
    targetCamera = map.remap(targetCamera);
}

// ---------------------------------------------------------------- crowd

namespace {

void stopMusic() {
    if (auto* am = platform::Scene::FindObjectOfType<AudioManager>()) am->Stop();
}

void showCount(CrowdDisplayAmount* label, int count) {
    if (label) label->UpdateDisplay(std::to_string(count));
}

}  // namespace

std::vector<AllyRunner*> CrowdController::Members() const {
    std::vector<AllyRunner*> out;
    out.reserve(crowd.size());
    for (const auto& h : crowd)
        if (AllyRunner* r = h.get()) out.push_back(r);
    return out;
}

int CrowdController::Count() const {
    int n = 0;
    ForEachMember([&](AllyRunner*) { ++n; });
    return n;
}

bool CrowdController::HasMembers() const {
    // Stops at the first live member, where Count would walk the whole list.
    return std::any_of(crowd.begin(), crowd.end(), [](const platform::Handle<AllyRunner>& h) { return bool(h); });
}

void CrowdController::Initialize() {
    crowd.clear();
    auto* movement = gameObject().GetComponent<CrowdMovement>();
    crowdMovement = movement ? movement->handle<CrowdMovement>() : platform::Handle<CrowdMovement>();
    if (movement) {
        // The link is set in both directions: this class calls UpdateLogic, and the movement reads
        // the anchors and the holder back through its handle. isLoopAudio makes the next touch
        // start the running sound.
        movement->crowdController = handle<CrowdController>();
        movement->isLoopAudio = true;
    }
}

void CrowdController::PrepareLevel() {
    GameObject* holderObj = holder.get();
    if (!holderObj) {
        platform::Debug::LogError("CrowdController: a level needs the holder and the first runner's template");
        return;
    }
    stopMusic();
    transform().setPosition({});
    transform().setRotation(Quaternion::identity());
    // The walk goes over a copy of the child list, so destroying children cannot disturb it.
    const auto children = holderObj->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) GameObject::Destroy(*it);
    crowd.clear();
    formation.clear();
    // Set back before the first runner is made, so that anything reading `current` during its
    // set-up finds the default weapon.
    current = defaultWeapon;
    // CrowdMovement steers by shifting the holder sideways; without this the new level would start
    // with the old offset.
    holderObj->transform().setLocalPosition({});

    if (GameObject* first = links::instantiateController(mainChar, holderObj)) {
        if (auto* runner = first->GetComponent<AllyRunner>()) {
            runner->Initialize();
            runner->OnCollect(false);
        } else {
            platform::Debug::LogError("CrowdController: the first runner's template carries no AllyRunner");
        }
    }

    yPosCrowd = 0;
    if (auto* label = displayAmount.get()) label->Deactive();
    leftChar.reset();
    rightChar.reset();
    centerChar.reset();
    topChar.reset();
    // Fills the anchors just cleared, but only while INGAME and with a member in the list;
    // otherwise they stay empty until an Update in that state.
    UpdateCrowd();
}

void CrowdController::AddAlly(AllyRunner* allyRunner) {
    if (!allyRunner) return;
    crowd.push_back(allyRunner->handle<AllyRunner>());
    // One member leaving and another joining keeps the length the same, so the length test in
    // UpdateCrowdAnchors would miss the change without this.
    memberMemory_.clear();
    const bool backward = links::backwardMode();
    if (backward) showCount(displayAmount.get(), Count());
    // The new parent must be set before UpdateCrowd, because the anchors compare positions local
    // to the holder. The world position is kept, so the runner does not jump.
    if (GameObject* h = holder.get()) allyRunner->transform().SetParent(&h->transform(), true);
    UpdateCrowd();
    if (backward) UpdateFormation();
}

void CrowdController::RemoveAlly(AllyRunner* allyRunner) {
    auto target = allyRunner ? allyRunner->handle<AllyRunner>() : platform::Handle<AllyRunner>();
    // Handles that died unnoticed go in the same pass. A null argument therefore removes no live
    // member and only tidies the list.
    crowd.erase(std::remove_if(crowd.begin(), crowd.end(),
                               [&](const platform::Handle<AllyRunner>& h) { return h == target || !h; }),
                crowd.end());
    memberMemory_.clear();
    if (links::backwardMode()) showCount(displayAmount.get(), Count());
    // Each loss restarts the delay, so a burst of deaths leads to one regrouping: losses at 0 and
    // 0.2 seconds close the ranks at about 0.5.
    timeRegen = 0.3f;
    CheckLose();
    UpdateCrowd();
}

void CrowdController::CheckLose() {
    if (HasMembers()) return;
    // A run that is already over (lost, or handed to the final defence, which
    // reports its own result) does not end again.
    if (!links::inGame()) return;
    // The state leaves INGAME right after the screen is asked for, so a later call stops at the
    // test above and neither the screen nor the event repeats. Level 7 is logged as
    // level_007_over.
    links::showRoadLoss();
    links::setMenuState();
    davazi::sdk::FIRhelper::logEvent(
        fmt::format("level_{:03}_over", davazi::sdk::GameRes::GetLevel(davazi::sdk::Level_type::Normal)));
    stopMusic();
}

void CrowdController::UpdateCrowd() {
    if (!links::inGame() || !HasMembers()) return;
    UpdateCrowdAnchors();
    GameObject* centre = centerChar.get();
    GameObject* label = displayAmount ? &displayAmount->gameObject() : nullptr;
    GameObject* h = holder.get();
    if (centre && label && h) {
        platform::Transform& lt = label->transform();
        // Moves 30% of the remaining way per call, whatever the frame time: a label 10 units off
        // is 7 away after one call and 4.9 after two.
        lt.setPosition(Vector3::Lerp(lt.position(), h->transform().position() + Vector3{0, 5, 0}, 0.3f));
    }
}

void CrowdController::noteMemberMemory() {
    memberMemory_.clear();
    memberMemory_.reserve(3 * crowd.size());
    for (const auto& h : crowd) {
        AllyRunner* m = h.get();
        // A dead member still takes three entries, all null, so that member i stays at index 3 *
        // i.
        memberMemory_.push_back(m);
        memberMemory_.push_back(m ? &m->gameObject() : nullptr);
        memberMemory_.push_back(m ? &m->transform().localPosition() : nullptr);
    }
}

void CrowdController::UpdateCrowdAnchors() {
    if (memberMemory_.size() != 3 * crowd.size()) noteMemberMemory();
    constexpr std::size_t kAhead = 4;
    AllyRunner* left = nullptr;
    AllyRunner* right = nullptr;
    AllyRunner* top = nullptr;
    AllyRunner* centre = nullptr;
    // The leaders' values so far, so that each member is read once.
    float leftX = 0, rightX = 0, topZ = 0, centreDistance = 0;
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        if (i + kAhead < crowd.size()) {
            // The member's use count (just before it) and first fields, its
            // object's flags (after its name) and its transform's local
            // position.
            const void* const* ahead = &memberMemory_[3 * (i + kAhead)];
            if (const char* member = static_cast<const char*>(ahead[0])) {
                const char* object = static_cast<const char*>(ahead[1]);
                __builtin_prefetch(member - 16);
                __builtin_prefetch(member + 48);
                __builtin_prefetch(object + 64);
                __builtin_prefetch(object + 127);
                __builtin_prefetch(ahead[2]);
            }
        }
        AllyRunner* m = crowd[i].get();
        if (!m) continue;
        const Vector3& p = m->transform().localPosition();
        // The first live member leads in all four directions. The later tests are strict, so on a
        // tie the earlier member stays. With (x, z) of (-1, 0), (2, 3) and (0.5, 0), the first is
        // left, the second right and top, the third centre.
        if (!left) {
            left = right = top = centre = m;
            leftX = rightX = p.x;
            topZ = p.z;
            centreDistance = p.magnitude();
            continue;
        }
        if (p.x < leftX) left = m, leftX = p.x;
        if (p.x > rightX) right = m, rightX = p.x;
        if (p.z > topZ) top = m, topZ = p.z;
        if (const float d = p.magnitude(); d < centreDistance) centre = m, centreDistance = d;
    }
    // With no live member the previous anchors are left as they were.
    if (!left) return;
    leftChar = left->gameObject().handle();
    rightChar = right->gameObject().handle();
    topChar = top->gameObject().handle();
    centerChar = centre->gameObject().handle();
}

std::vector<Vector3> CrowdController::FormationSlots(int n, const Vector3& center) {
    std::vector<Vector3> slots;
    if (n <= 0) return slots;
    // The smallest centred hexagon 3k(k - 1) + 1 that holds n slots.
    int k = 1;
    while (3LL * k * (k - 1) + 1 < n) ++k;
    // The middle row is the widest. For n = 8, k = 2 holds only 7, so k becomes 3 and w is 5.
    int w = 2 * k - 1;
    float f = 1;
    float d = center.z;
    int c = 0;
    float x = center.x - float(w) / 2;
    slots.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        slots.push_back({x, 0, d * f});
        x += 1;
        // A full row flips the sign of f; d grows and w shrinks only after a row with positive f,
        // so rows of equal width come in pairs. For n = 7 around the origin: three slots at z 0,
        // two at z -1, two at z 1.
        if (++c == w) {
            if (f > 0) {
                d += 1;
                w -= 1;
            }
            f = -f;
            c = 0;
            x = center.x - float(w) / 2;
        }
    }
    // A stable sort keeps slots at equal distance in the order they were made, so the same n and
    // centre give the same order each time.
    std::stable_sort(slots.begin(), slots.end(), [&](const Vector3& a, const Vector3& b) {
        return (a - center).sqrMagnitude() < (b - center).sqrMagnitude();
    });
    return slots;
}

void CrowdController::UpdateFormation() {
    if (!links::inGame()) return;
    const auto members = Members();
    GameObject* centre = centerChar.get();
    if (members.empty()) return;
    if (!centre) {
        UpdateCrowdAnchors();
        centre = centerChar.get();
        if (!centre) return;
    }
    formation = FormationSlots(int(members.size()), centre->transform().localPosition());
    // There are as many slots as live members, so the indices match. Members that joined earlier
    // get the slots nearer the centre.
    for (std::size_t i = 0; i < members.size(); ++i) members[i]->SetFormationPosition(formation[i]);
    UpdateCrowd();
}

void CrowdController::CrowdSwitchLane(bool jumpUp) {
    yPosCrowd += jumpUp ? 20.5f : -20.5f;
    for (AllyRunner* r : Members()) r->SwitchLane(jumpUp);
}

void CrowdController::ChangeWeapon(WeaponItem* weaponItem) {
    // Stored before the members are told. A null weapon empties `current` and is passed on to each
    // shooter as null.
    current = weaponItem ? weaponItem->handle<WeaponItem>() : platform::Handle<WeaponItem>();
    for (AllyRunner* r : Members())
        if (AllyShooter* s = r->allyShooter.get()) s->EquipWeapon(weaponItem);
}

void CrowdController::Update() {
    if (!links::inGame()) return;
    // Must come before UpdateLogic, which reads the centre, left and right anchors for the camera
    // and the road edges.
    UpdateCrowd();
    if (CrowdMovement* m = crowdMovement.get()) m->UpdateLogic();
    if (links::backwardMode() && timeRegen > 0) {
        timeRegen -= platform::Time::deltaTime();
        // Runs once per delay: timeRegen then stays at or below zero until RemoveAlly sets it
        // again.
        if (timeRegen <= 0) UpdateFormation();
    }
}

void CrowdController::remapReferences(const platform::CloneMap& map) {
    displayAmount = map.remap(displayAmount);
    crowdMovement = map.remap(crowdMovement);
    holder = map.remap(holder);
    links::remap(map, mainChar);
    for (auto& h : crowd) h = map.remap(h);
    // A copied list would hold addresses of the original's members, so it is gathered anew at the
    // next walk.
    memberMemory_.clear();
    for (auto* a : {&leftChar, &rightChar, &centerChar, &topChar}) *a = map.remap(*a);
}

}  // namespace Tovu
