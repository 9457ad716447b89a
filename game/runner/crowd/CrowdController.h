#pragma once
// The running crowd: the collected runners, their hexagonal formation, the
// four anchor members, the count label of the backward run, the lose check
// and the entry points that gates, pick-ups, course triggers and the game
// flow call.
//
// Members are children of `holder`; every member position here is a local
// position inside the holder. The list only refers to its members (handles):
// a member removes itself before it is destroyed, and a member gone without
// doing so is skipped. Walks over the members (lane switch, weapon change,
// formation) go over a copy of the list, so a member that leaves meanwhile
// changes nothing under the walk.
//
// The per-frame work, the anchors and the formation only run while
// GameManager's game state is INGAME; the lose check too, so a loss the final
// defence has already taken over (it switches the state away from INGAME
// before its own members die) never opens the result screen a second time.
#include <vector>

#include "game/core/base/Singleton.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/ui/Graphic.h"

namespace Tovu {

class AllyRunner;
class Controller;
class CrowdMovement;
class WeaponItem;

// The member-count label floating over the crowd (backward run only).
class CrowdDisplayAmount : public platform::Copyable<CrowdDisplayAmount> {
public:
    platform::Handle<platform::ui::Text> txtDisplay;
    platform::Handle<platform::GameObject> targetCamera;  // the label faces it

    // Shows the label with `content`.
    void UpdateDisplay(const std::string& content);
    // Hides the label.
    void Deactive();
    // Faces the camera: looks at it, then turns half a turn about its own
    // vertical axis so that the text reads from the camera.
    void Update() override;
    void remapReferences(const platform::CloneMap& map) override;
};

class CrowdController : public platform::Copyable<CrowdController, Singleton<CrowdController>> {
public:
    // The collected members in joining order.
    std::vector<platform::Handle<AllyRunner>> crowd;
    // The slots of the last formation pass, sorted: slot i is crowd[i]'s.
    std::vector<platform::Vector3> formation;
    platform::Handle<CrowdDisplayAmount> displayAmount;
    platform::Handle<CrowdMovement> crowdMovement;
    // The template of the first runner of every level.
    platform::Handle<Controller> mainChar;
    platform::Handle<platform::GameObject> leftChar, rightChar, centerChar, topChar;
    platform::Handle<platform::GameObject> holder;
    platform::Handle<WeaponItem> defaultWeapon;
    platform::Handle<WeaponItem> current;
    float yPosCrowd = 0;
    float timeRegen = 0;

    // Once, at game start: empty list, the movement component wired.
    void Initialize();
    // At every level creation: one runner, weapon and lane reset.
    void PrepareLevel();
    void AddAlly(AllyRunner* allyRunner);
    void RemoveAlly(AllyRunner* allyRunner);
    // Ends the run when the list is empty (only while INGAME).
    void CheckLose();
    void UpdateCrowd();
    void UpdateCrowdAnchors();
    void UpdateFormation();
    void CrowdSwitchLane(bool jumpUp);
    void ChangeWeapon(WeaponItem* weaponItem);

    // The live members, in list order (a copy: safe to walk while members
    // join or leave).
    std::vector<AllyRunner*> Members() const;
    // The same without a copy: `f(member)` for each live member in list
    // order. A member that joins during the walk may be visited; one that
    // leaves may be skipped.
    template <typename F>
    void ForEachMember(F&& f) const {
        for (std::size_t i = 0; i < crowd.size(); ++i)
            if (AllyRunner* r = crowd[i].get()) f(r);
    }
    int Count() const;
    bool HasMembers() const;

    // The slots of `n` members around a centre member at `center` (holder
    // space), sorted nearest first: what UpdateFormation hands out.
    static std::vector<platform::Vector3> FormationSlots(int n, const platform::Vector3& center);

    void Update() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    // Where each member lay when the list was last looked at (three per
    // member: it, its object, its transform's local position), so that a walk
    // over all members asks for the memory a few members ahead. Only ever
    // prefetched, never read through: a stale address costs time, not safety.
    // Redone when the list's length no longer matches or a member joins or
    // leaves.
    std::vector<const void*> memberMemory_;
    void noteMemberMemory();
};

}  // namespace Tovu
