#pragma once
// The bar above the game screens with the player's gold balance and level.
// Every gold change announced by DataManager::OnAddCoin is shown as a short
// count from the old balance to the new one; the labels then settle on the
// stored values.
#include "platform/Event.h"
#include "platform/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/world/Tween.h"

namespace Tovu {

class CoinDisplay : public platform::Component {
public:
    platform::Handle<platform::ui::Text> coinText;   // the gold balance
    platform::Handle<platform::ui::Text> levelText;  // "Level <n>"
    platform::Tween tween;                           // the running count, if any

    // Follows OnAddCoin for the rest of the run, then shows the stored values.
    void Initialize();
    // Shows the stored gold balance (short money form) and the Normal level.
    void UpdateDisplay();
    // Shows or hides the display's object.
    void SetActive(bool status);
    // The coin-change handler: completes a running count, then counts from
    // `startValue` to `endValue` over 0.5 s after `delayTime` seconds.
    void SetCoinText(int startValue, int endValue, float delayTime);

    void OnDestroy() override;

private:
    platform::SubscriptionId subscription_ = 0;
    bool subscribed_ = false;
};

}  // namespace Tovu
