/*
 * Keeps the gold and level labels in step with the stored values. Initialize subscribes once to
 * DataManager::OnAddCoin, each event goes to SetCoinText, and a finished count calls
 * UpdateDisplay, so the label ends on the stored balance even if it differs from the endValue of
 * the event.
 */
#include "game/core/screens/CoinDisplay.h"

#include <string>

#include "foundation/GameRes.h"
#include "foundation/SdkUtil.h"
#include "game/core/save/DataManager.h"

namespace Tovu {

using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::RES_type;
using davazi::sdk::SdkUtil;

namespace {
constexpr float kCountSeconds = 0.5f;
}

void CoinDisplay::Initialize() {
    if (!subscribed_) {
        // The display may be gone before the event: the handler then does nothing.
        auto self = handle<CoinDisplay>();
        subscription_ = DataManager::OnAddCoin.subscribe([self](int startValue, int endValue, float delayTime) {
            if (CoinDisplay* d = self.get()) d->SetCoinText(startValue, endValue, delayTime);
        });
        // A repeated Initialize then only refreshes the labels; a second subscription would start
        // two counts for one gold change.
        subscribed_ = true;
    }
    UpdateDisplay();
}

void CoinDisplay::UpdateDisplay() {
    if (auto* t = coinText.get()) t->text = SdkUtil::convertMoneyToString(GameRes::getRes(RES_type::GOLD, 0));
    if (auto* t = levelText.get()) t->text = "Level " + std::to_string(GameRes::GetLevel(Level_type::Normal));
}

void CoinDisplay::SetActive(bool status) { gameObject().SetActive(status); }

void CoinDisplay::SetCoinText(int startValue, int endValue, float delayTime) {
    // Two live counts would both write coinText, so the running one is finished before its handle
    // is replaced.
    if (tween.IsActive()) tween.Complete();
    tween = platform::Tween();
    auto self = handle<CoinDisplay>();
    tween = platform::Tweens::Int(startValue, endValue, kCountSeconds,
                                  [self](int value) {
                                      CoinDisplay* d = self.get();
                                      if (!d) return;
                                      if (auto* t = d->coinText.get()) t->text = SdkUtil::convertMoneyToString(value);
                                  })
                .SetDelay(delayTime)
                .SetTarget(&gameObject())
                .OnComplete([self] {
                    if (CoinDisplay* d = self.get()) d->UpdateDisplay();
                });
}

void CoinDisplay::OnDestroy() {
    // The id is meaningful only after a subscription was made, so a display that was never
    // initialized skips this.
    if (subscribed_) DataManager::OnAddCoin.unsubscribe(subscription_);
    subscribed_ = false;
}

}  // namespace Tovu
