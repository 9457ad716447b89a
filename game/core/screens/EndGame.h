#pragma once
// The result screen that closes every level: the coin reward counted up, the
// bonus bar (a rewarded ad pays the reward times the band under the arrow), a
// rectangle banner at once and an interstitial a second later, Skip three
// seconds after showing, then the reward paid with a coin burst and either the
// chest room (three keys) or the next level.
#include <memory>
#include <optional>
#include <vector>

#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/world/Tween.h"
#include "game/core/screens/ScreenUI.h"

namespace Tovu {

class ChestRewardPanel;
class EndGame;
class GiftUI;

// The bonus bar: an arrow sweeping over multiplier bands (5 in the centre,
// then 4, 3 and 2 outwards).
class UIBonus : public platform::Component {
public:
    platform::Handle<platform::ui::Button> button;
    int currentCoin = 0;  // rewardCoin times the multiplier under the arrow
    bool active = false;
    platform::Handle<EndGame> endGame;
    platform::Handle<platform::ui::Text> moneyBonusText;
    platform::Handle<platform::GameObject> arrow;  // moved along its local x axis
    platform::Handle<platform::ui::Image> coinImage;
    float speed = 150;
    float currentPoint = 0;  // the arrow's x; kept from one result to the next
    int xPoin = 0;           // the multiplier under the arrow
    platform::Color activeColor{1, 1, 1, 1};
    platform::Color inactiveColor{1, 1, 1, 0.5f};
    bool isRight = false;

    void Initialized(EndGame* endGame);
    void Active(bool active);
    void Update() override;
    // The band test alone, without moving the arrow.
    void SetCurrentPoint();
    // Asks for the rewarded ad "GetCoin"; the bonus is paid on AD_REWARD_OK only.
    void GetCoinOnClick();

private:
    void bandTest();
    bool bound_ = false;
    std::optional<int> shownCoin_;  // the bonus moneyBonusText shows, if it shows one
};

class EndGame : public ScreenUI {
public:
    platform::Handle<ChestRewardPanel> chestRewardPanel;  // the chest room, inside this screen
    platform::Handle<platform::ui::Text> levelText;
    platform::Handle<platform::ui::Text> coinText;  // the screen's own gold balance
    platform::Handle<platform::GameObject> endCoinAnchor;  // where the flying coins land
    platform::Handle<platform::GameObject> iconCoin;       // where they start
    platform::Handle<UIBonus> bonus;
    platform::Handle<platform::ui::Button> skipBtn;
    platform::Handle<platform::ui::Button> continueBtn;
    platform::Handle<platform::ui::Text> totalCoinTxt;  // the reward
    platform::Handle<platform::ui::Image> title;
    std::vector<std::shared_ptr<platform::Sprite>> titleSprs;  // 0: win, 1: loss
    platform::Handle<platform::ui::CanvasGroup> canvasGroup;
    platform::Handle<platform::GameObject> deathPanel;  // a death on the road
    platform::Handle<platform::GameObject> endPanel;    // every other result
    int rewardCoin = 0;
    bool isWatchAd = false;
    bool isWin = false;
    platform::Tween tween1;  // the count of coinText
    platform::Tween tween;   // the count of the reward label
    // The key pick-up: a won level brings its key, unless the key of its
    // course was picked up already.
    platform::Handle<GiftUI> giftUI;

    int RewardCoin() const { return rewardCoin; }

    void Initialize(UIManager* manager) override;
    void ActiveScreen() override;

    // `healthLeft`: the share of the enemies' total health still standing;
    // `deathOnRoad`: the crowd died on the course.
    void DisplayResult(bool isWin, float healthLeft, bool deathOnRoad);
    // The coin-change handler: counts coinText from `startValue` to `endValue`.
    void SetCoinText(int startValue, int endValue, float delayTime);
    // Counts `label` from `startValue` to `endValue` over 0.5 s after `delayTime`.
    void UpdateCoinText(platform::ui::Text* label, int startValue, int endValue, float delayTime);
    // Pays the bonus (the rewarded ad's reward).
    void GetCoin();
    void Skip();
    void Continue();
    // Opens the chest room when three keys are held (the keys go back to 0);
    // true when it did. The room creates the next level when it is left.
    bool CheckOpenChest();

    // The loss reward for `healthLeft` of the enemies' health standing at `level`.
    static int LossReward(int level, float healthLeft);

    void OnDestroy() override;

private:
    platform::Routine skipRoutine();
    platform::Routine rateRoutine();
    platform::Routine nextLevelRoutine(float wait);
    void playCoinFly();
    platform::RoutineHandle skipHandle_;
    platform::SubscriptionId subscription_ = 0;
    bool subscribed_ = false;
    bool bound_ = false;
};

}  // namespace Tovu
