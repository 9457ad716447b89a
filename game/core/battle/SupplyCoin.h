#pragma once
// The supply coin: a coin carrier walking to and fro behind the grids while a
// battle is prepared. A tap opens the battle screen's supply offer, a bag of
// coins for a rewarded ad ("supply_coin").
#include <functional>

#include "platform/Scene.h"
#include "platform/world/Tween.h"

namespace Tovu {

class BattleController;

class SupplyCoin : public platform::Copyable<SupplyCoin> {
public:
    platform::Handle<platform::GameObject> hand;          // the bobbing coin bag
    platform::Handle<platform::GameObject> targetRotate;  // the model: faces the walk, carries the animator
    platform::Handle<BattleController> battleController;
    bool active = false;  // the carrier can be tapped
    platform::Tween tween;  // the running walk

    void Active(BattleController* battle);
    void Move();
    void Back();
    void MoveOut();
    void Deactive();
    // A tap on the carrier.
    void OnPointerClick(const platform::PointerEventData&) override;
    void remapReferences(const platform::CloneMap& map) override;

    // The offer: the dearer of the two piece prices, plus `r` (1 to 3) times it, truncated.
    static int RewardFor(int meleePrice, int rangerPrice, float r);
    // The offer at the current prices with a fresh random r.
    static int Reward();
    // A rewarded ad "supply_coin"; only AD_REWARD_OK pays `reward` through
    // AddCoin(reward, 0.5, "supply_coin") and then runs `onPaid`.
    static void Claim(int reward, std::function<void()> onPaid = {});

private:
    void turn(float yaw);
    platform::Tween bob_;
};

}  // namespace Tovu
