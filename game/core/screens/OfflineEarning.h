#pragma once
// The offline-earnings popup: coins for the whole hours (at most 48) between
// two launches, times the level times 180; collected as they are, or twice
// after a rewarded ad.
//
// The moment of the last check is kept under "time_logged" as a UTC instant in
// one fixed text form ("YYYY-MM-DDTHH:MM:SS.fffffffZ"); text in any other form
// counts as no stored moment (a first launch).
#include <cstdint>
#include <string>

#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace Tovu {

class OfflineEarning : public platform::Component {
public:
    platform::Handle<platform::ui::Button> claimBtn;
    platform::Handle<platform::ui::Button> claimDoubleBtn;
    platform::Handle<platform::ui::Text> txtCoin;  // the amount offered
    int rewardCoin = 0;                            // the amount offered
    platform::Handle<platform::GameObject> popup;  // the popup's body, scaled in

    static constexpr int kMaxHours = 48;
    static constexpr int kCoinsPerHourAndLevel = 180;

    // The stored text of the last check ("time_logged").
    static std::string lastTimePref();
    static void lastTimePref(const std::string& value);

    // Binds the buttons, then offers the coins earned since the stored moment
    // (once per launch, when the menu is initialised).
    void Check();
    // Hides the popup and pays rewardCoin.
    void Claim();
    // Asks for a rewarded ad; pays twice rewardCoin on AD_REWARD_OK only.
    void DoubleReward();

    // The amount for a span of `hours` at `level` (hours capped at 48; none
    // for no whole hour); kept within the int range.
    static int RewardFor(std::int64_t hours, int level);

private:
    void hidePopup();
    bool bound_ = false;
};

}  // namespace Tovu
