/*
 * Walks a coin carrier to and fro over the field as an offer to tap, and pays coins for a watched
 * ad. Active shows it and starts Move; Move and Back then start each other on completion until
 * MoveOut replaces the walk with a last leg ending in Deactive. All legs share one tween, and the
 * bobbing hand has its own. A tap only notifies the battle, and Claim handles the ad and the
 * coins.
 */
#include "game/core/battle/SupplyCoin.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "game/core/battle/BattleController.h"
#include "game/core/save/DataManager.h"
#include "platform/Log.h"
#include "platform/Device.h"
#include "platform/world/Animator.h"

namespace Tovu {

using platform::Tweens;
using platform::Vector3;

namespace {
constexpr float kLegSeconds = 10;
constexpr float kTurnSeconds = 1;
}  // namespace

void SupplyCoin::turn(float yaw) {
    if (platform::GameObject* model = targetRotate.get())
        Tweens::LocalRotate(model->transform(), {0, yaw, 0}, kTurnSeconds);
}

void SupplyCoin::Active(BattleController* battle) {
    gameObject().SetActive(true);
    if (platform::GameObject* model = targetRotate.get())
        if (auto* animator = model->GetComponent<platform::Animator>()) animator->SetFloat("MoveAmount", 1);
    active = true;
    // A walk still running from an earlier Active would fight the new one over the same x, so it
    // ends before the position is reset.
    tween.Kill();
    transform().setLocalPosition({-15, 16, 32});
    battleController = battle ? battle->handle<BattleController>() : platform::Handle<BattleController>();
    bob_.Kill();
    if (platform::GameObject* bag = hand.get()) {
        platform::Transform& t = bag->transform();
        // Loops without end, so it runs until bob_ is killed in Deactive or by another Active.
        bob_ = Tweens::LocalMoveY(t, t.localPosition().y + 1, 1)
                   .SetLoops(-1, platform::LoopType::Yoyo)
                   .SetTarget(&gameObject());
    }
    Move();
}

void SupplyCoin::Move() {
    // The callback holds a handle, not this, because the component may be gone when the leg
    // completes.
    auto self = handle<SupplyCoin>();
    // The time is fixed, not the speed: the first leg covers 35 units from -15, later ones 40 from
    // -20, both in 10 seconds.
    tween = Tweens::LocalMoveX(transform(), 20, kLegSeconds)
                .SetEase(platform::Ease::Linear)
                .SetTarget(&gameObject())
                .OnComplete([self] {
                    if (SupplyCoin* s = self.get()) s->Back();
                });
    turn(90);
}

void SupplyCoin::Back() {
    auto self = handle<SupplyCoin>();
    tween = Tweens::LocalMoveX(transform(), -20, kLegSeconds)
                .SetEase(platform::Ease::Linear)
                .SetTarget(&gameObject())
                .OnComplete([self] {
                    if (SupplyCoin* s = self.get()) s->Move();
                });
    turn(-90);
}

void SupplyCoin::MoveOut() {
    // Cleared at the start of the exit, so taps during the last leg are ignored.
    active = false;
    tween.Kill();
    // A hidden carrier has nothing to walk out.
    if (!gameObject().activeSelf()) return;
    auto self = handle<SupplyCoin>();
    tween = Tweens::LocalMoveX(transform(), 35, kLegSeconds)
                .SetEase(platform::Ease::Linear)
                .SetTarget(&gameObject())
                .OnComplete([self] {
                    if (SupplyCoin* s = self.get()) s->Deactive();
                });
    turn(90);
}

void SupplyCoin::Deactive() {
    active = false;
    tween.Kill();
    bob_.Kill();
    gameObject().SetActive(false);
}

void SupplyCoin::OnPointerClick(const platform::PointerEventData&) {
    if (!active) return;
    if (BattleController* battle = battleController.get()) battle->CallSupply();
    else Deactive();
}

void SupplyCoin::remapReferences(const platform::CloneMap& map) {
    hand = map.remap(hand);
    targetRotate = map.remap(targetRotate);
    battleController = map.remap(battleController);
}

// Adds r times the dearer price to that price. Prices 100 and 150 with r = 1.5 give 150 + 225 =
// 375. The sum is clamped as a double first, since converting a value outside the int range is
// undefined.
int SupplyCoin::RewardFor(int meleePrice, int rangerPrice, float r) {
    const double m = std::max(meleePrice, rangerPrice);
    const double total = m + std::trunc(double(r) * m);
    return int(std::clamp(total, 0.0, double(std::numeric_limits<int>::max())));
}

int SupplyCoin::Reward() {
    DataManager* dm = DataManager::Instance();
    if (!dm) return 0;
    // With r between 1 and 3, the reward is about two to four times the dearer price.
    return RewardFor(dm->GetPriceChess(ChessType::MELEE), dm->GetPriceChess(ChessType::RANGER),
                     platform::Random::Range(1.0f, 3.0f));
}

void SupplyCoin::Claim(int reward, std::function<void()> onPaid) {
    auto* ads = davazi::sdk::AdsHelper::Instance;
    if (!ads) {
        platform::Debug::LogWarning("SupplyCoin: no ads hub for the supply offer");
        return;
    }
    ads->showGift("supply_coin", davazi::sdk::GameRes::LevelCommon(),
                  [reward, onPaid = std::move(onPaid)](davazi::sdk::AD_State state) {
                      // Any other outcome ends here, with no coins added and onPaid not called.
                      if (state != davazi::sdk::AD_State::AD_REWARD_OK) return;
                      if (DataManager* dm = DataManager::Instance()) dm->AddCoin(reward, 0.5f, "supply_coin");
                      if (onPaid) onPaid();
                  },
                  true);
}

}  // namespace Tovu
