#pragma once
// The air support: a plane circling over the field with a strong melee fighter
// after two losses in a row. A tap opens the battle screen's reinforcement
// offer; accepted (rewarded ad "call_support"), the plane drops the fighter
// onto the first empty ally tile for this battle.
#include <functional>
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/ParticleSystem.h"
#include "platform/world/Tween.h"

namespace Tovu {

class AICharacter;
class BattleController;

class AirSupport : public platform::Copyable<AirSupport> {
public:
    std::vector<platform::Handle<platform::GameObject>> point;  // patrol waypoints, flown in order
    float speed = 10;                                           // units per second to the drop point
    platform::Handle<platform::ParticleSystem> fx;              // the landing effect
    platform::Tween tween;                                      // the running patrol, flight or drop
    platform::Handle<AICharacter> character;                    // the carried fighter
    platform::Handle<platform::GameObject> p;                   // where the fighter goes back on landing
    platform::Vector3 pos;                                      // the drop point
    bool complete = false;                                      // the fighter has landed
    platform::Handle<BattleController> battleController;
    bool isActive = false;  // the plane can be tapped

    void Partrol(AICharacter* character, BattleController* battleController);
    void SendSupport(const platform::Vector3& position);
    void DropDown();
    void Complete();
    void MoveOut();
    // A tap on the plane.
    void OnPointerClick(const platform::PointerEventData&) override;
    void remapReferences(const platform::CloneMap& map) override;

    // Seconds of the flight from `from` to above `to`: the horizontal distance over `speed`.
    float FlightTime(const platform::Vector3& from, const platform::Vector3& to) const;
    // A rewarded ad "call_support"; only AD_REWARD_OK runs the battle's
    // AcceptSupport and then `onAccepted`.
    static void Accept(BattleController* battle, std::function<void()> onAccepted = {});

private:
    void leave();
    platform::Tween look_;
    platform::Tween drop_;
};

}  // namespace Tovu
