/*
 * Runs the result screen of a level, from working out the coin reward to starting the next level.
 * DisplayResult sets rewardCoin and advances the stored progress, while ActiveScreen starts the
 * fade, the banner and the delayed skip button. UIBonus sweeps an arrow over multiplier bands and
 * keeps the multiplied reward in currentCoin, which GetCoin copies into rewardCoin once the
 * rewarded ad succeeds. Coins are handed to DataManager only in Skip or Continue, and both then
 * open the chest room or schedule the next level.
 */
#include "game/core/screens/EndGame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "foundation/SaturatingInt.h"
#include "foundation/SdkUtil.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/base/GameStates.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/ChestRewardPanel.h"
#include "game/core/screens/CoinDisplay.h"
#include "game/core/screens/FXConnection.h"
#include "game/core/screens/ScreenLinks.h"
#include "game/core/screens/UIManager.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "sdk_hub/SDKManager.h"

namespace Tovu {

using davazi::sdk::AD_BANNER_POS;
using davazi::sdk::AD_State;
using davazi::sdk::AdsHelper;
using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::PlayerPrefsUtil;
using davazi::sdk::RES_type;
using davazi::sdk::SdkUtil;

namespace {

constexpr float kCountSeconds = 0.5f;
constexpr float kPayDelay = 1.6f;
// Longer than kPayDelay plus kCountSeconds (1.6 + 0.5 = 2.1 s), so a count started with that delay
// ends before the next level is created.
constexpr float kNextLevelWait = 2.6f;
// Both the outer edge of the lowest band and the point where the arrow turns round.
constexpr float kBandLimit = 280;

// Products are formed in 64 bits and cut to the int range here. At level 20,000,000 a win would
// give 4,000,000,100, which becomes 2,147,483,647 instead of wrapping to a wrong amount.
int clampToInt(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void setShown(const platform::Handle<platform::GameObject>& obj, bool shown) {
    if (auto* o = obj.get()) o->SetActive(shown);
}
template <typename C>
void setShown(const platform::Handle<C>& c, bool shown) {
    if (auto* p = c.get()) p->gameObject().SetActive(shown);
}

void showCoinDisplay(const platform::Handle<UIManager>& ui, bool shown) {
    if (UIManager* m = ui.get())
        if (CoinDisplay* d = m->coinDisplay.get()) d->SetActive(shown);
}

void hideRect() {
    if (AdsHelper* ads = AdsHelper::Instance) ads->hideBannerRect();
}

}  // namespace

// ---- UIBonus ----

void UIBonus::Initialized(EndGame* owner) {
    if (!owner) return;
    endGame = owner->handle<EndGame>();
    if (auto* t = moneyBonusText.get()) t->text = SdkUtil::convertMoneyToString(owner->RewardCoin());
    // The label has just been given the plain reward, so forgetting the last shown bonus makes the
    // next Update write it again even if the amount is unchanged.
    shownCoin_.reset();
    if (!bound_) {
        if (auto* b = button.get()) {
            auto self = handle<UIBonus>();
            b->onClick.AddListener([self] {
                if (UIBonus* me = self.get()) me->GetCoinOnClick();
            });
            // Set only when a button was there to bind, so a later call can still attach the
            // listener, and repeated calls never attach it twice.
            bound_ = true;
        }
    }
    Active(true);
}

// Switches the whole offer at once: the flag stops the arrow in Update, and the button is hidden
// as well as disabled. currentCoin keeps its last value, which GetCoin relies on.
void UIBonus::Active(bool a) {
    active = a;
    if (auto* b = button.get()) {
        b->interactable = a;
        b->gameObject().SetActive(a);
    }
    const platform::Color c = a ? activeColor : inactiveColor;
    if (auto* img = coinImage.get()) img->color = c;
    if (auto* t = moneyBonusText.get()) t->color = c;
}

// Picks multiplier and arrow speed from the distance to the centre, the same on both sides: -100
// gives 4 and 250, while 40 still gives 5 and 500. Past 280 no case matches and the previous
// values stay, which covers a frame that overshoots the edge.
void UIBonus::bandTest() {
    const float p = std::fabs(currentPoint);
    if (p <= 40) {
        xPoin = 5;
        speed = 500;
    } else if (p <= 120) {
        xPoin = 4;
        speed = 250;
    } else if (p <= 200) {
        xPoin = 3;
        speed = 250;
    } else if (p <= kBandLimit) {
        xPoin = 2;
        speed = 250;
    }
}

void UIBonus::SetCurrentPoint() { bandTest(); }

void UIBonus::Update() {
    if (!active) return;
    bandTest();
    // Scaled by frame time, so the sweep takes equally long at any frame rate: at speed 250 a 0.02
    // s frame moves the arrow by 5.
    const float step = platform::Time::deltaTime() * speed;
    currentPoint += isRight ? step : -step;
    // The direction is set, not toggled. After an overshoot to 295, a short step back to 291 is
    // still beyond the limit, and toggling there would send the arrow outwards again.
    if (currentPoint >= kBandLimit)
        isRight = false;
    else if (currentPoint <= -kBandLimit)
        isRight = true;
    if (auto* a = arrow.get()) {
        const platform::Vector3 local = a->transform().localPosition();
        a->transform().setLocalPosition({currentPoint, local.y, 0});
    }
    const int reward = endGame.get() ? endGame.get()->RewardCoin() : 0;
    // The multiplied total, not an extra on top of the reward: 500 in the band of 4 gives 2000.
    currentCoin = clampToInt(std::int64_t(reward) * xPoin);
    // The label changes only when the bonus does (a band crossed, a new reward).
    if (currentCoin == shownCoin_) return;
    if (auto* t = moneyBonusText.get()) {
        t->text = "+ " + SdkUtil::convertMoneyToString(currentCoin);
        shownCoin_ = currentCoin;
    }
}

void UIBonus::GetCoinOnClick() {
    AdsHelper* ads = AdsHelper::Instance;
    if (!ads) return;
    auto screen = endGame;
    // The result arrives later through the callback, so the screen is held by handle and checked
    // again. Any state other than AD_REWARD_OK leaves the reward and the offer as they were.
    ads->showGift("GetCoin", GameRes::LevelCommon(), [screen](AD_State state) {
        if (state != AD_State::AD_REWARD_OK) return;
        if (EndGame* e = screen.get()) e->GetCoin();
    }, true);
}

// ---- EndGame ----

void EndGame::Initialize(UIManager* manager) {
    ScreenUI::Initialize(manager);
    screenName(ScreenName::ENDGAME);
    if (auto* group = gameObject().GetComponent<platform::ui::CanvasGroup>()) canvasGroup = group->handle<platform::ui::CanvasGroup>();
    if (ChestRewardPanel* room = chestRewardPanel.get()) room->Initialize();
    if (UIBonus* b = bonus.get()) {
        b->gameObject().SetActive(true);
        b->Initialized(this);
    }
    if (!bound_) {
        auto self = handle<EndGame>();
        if (auto* b = skipBtn.get())
            b->onClick.AddListener([self] {
                if (EndGame* me = self.get()) me->Skip();
            });
        if (auto* b = continueBtn.get())
            b->onClick.AddListener([self] {
                if (EndGame* me = self.get()) me->Continue();
            });
        // Listeners add up, so binding again on a second Initialize would make one tap pay twice.
        bound_ = true;
    }
    if (auto* t = coinText.get()) t->text = SdkUtil::convertMoneyToString(GameRes::getRes(RES_type::GOLD, 0));
    if (!subscribed_) {
        auto self = handle<EndGame>();
        subscription_ = DataManager::OnAddCoin.subscribe([self](int startValue, int endValue, float delayTime) {
            if (EndGame* me = self.get()) me->SetCoinText(startValue, endValue, delayTime);
        });
        subscribed_ = true;
    }
}

void EndGame::OnDestroy() {
    if (subscribed_) DataManager::OnAddCoin.unsubscribe(subscription_);
    subscribed_ = false;
}

void EndGame::ActiveScreen() {
    ScreenUI::ActiveScreen();
    // This screen has its own balance label; the shared bar comes back when the chest room opens
    // or the next level is created.
    showCoinDisplay(uiManager, false);
    if (auto* t = levelText.get()) t->text = "Level " + std::to_string(GameRes::GetLevel(Level_type::Normal));
    setShown(chestRewardPanel, false);
    setShown(skipBtn, false);
    if (UIBonus* b = bonus.get()) b->Active(true);
    if (auto* group = canvasGroup.get()) {
        group->alpha = 0;
        platform::Tweens::Fade(*group, 1, 1.0f);
    }
    // Cleared before the routine starts, because skipRoutine reads it to decide whether the skip
    // button may appear.
    isWatchAd = false;
    // A routine left from an earlier showing would bring up the skip button too soon.
    skipHandle_.stop();
    skipHandle_ = StartCoroutine(skipRoutine());
    if (AdsHelper* ads = AdsHelper::Instance) ads->showBannerRect("end_game", AD_BANNER_POS::TOP, 1.2f, 0, 0, 1);
}

// Pays the destroyed share of a base of 100 per level plus 100. At level 5 with 0.25 health left
// that is 0.75 * 600 = 450.
int EndGame::LossReward(int level, float healthLeft) {
    // The share destroyed stays within [0, 1]: an overkill pays the base at
    // most, and a share that is not a number pays nothing.
    float destroyed = 1 - healthLeft;
    // Must come before the clamp, which would pass a NaN through because every comparison with it
    // is false.
    if (std::isnan(destroyed)) destroyed = 0;
    destroyed = std::clamp(destroyed, 0.0f, 1.0f);
    const float base = float(std::int64_t(level) * 100 + 100);
    const float reward = destroyed * base;
    if (!(reward > 0)) return 0;
    // The int maximum rounds up to 2147483648 as a float, so equality must be caught too;
    // converting that value to int would be undefined.
    if (reward >= float(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(reward);
}

void EndGame::DisplayResult(bool win, float healthLeft, bool deathOnRoad) {
    isWin = win;
    setShown(continueBtn, deathOnRoad);
    setShown(deathPanel, deathOnRoad);
    setShown(endPanel, !deathOnRoad);

    // Read before the level is increased below, so the reward belongs to the level just played: a
    // win at level 5 pays 5 * 200 + 100 = 1100.
    const int level = GameRes::GetLevel(Level_type::Normal);
    const std::size_t sprite = win ? 0 : 1;
    if (auto* img = title.get(); img && sprite < titleSprs.size()) img->sprite = titleSprs[sprite];
    if (win) {
        rewardCoin = clampToInt(std::int64_t(level) * 200 + 100);
        // The flag is read before it is cleared for the next course. A win grants a key here only
        // if none was taken on the course.
        const bool courseKeyTaken = DataManager::checkKeyAte() == 1;
        DataManager::checkKeyAte(0);
        if (GiftUI* gift = giftUI.get(); gift && !courseKeyTaken) gift->addKey();
    } else {
        rewardCoin = LossReward(level, healthLeft);
    }

    // Overrides the amount computed above, win or loss, so Continue pays nothing and moves on
    // without the wait.
    if (deathOnRoad) {
        rewardCoin = 0;
        setShown(totalCoinTxt, false);
    } else {
        setShown(totalCoinTxt, true);
        UpdateCoinText(totalCoinTxt.get(), 0, rewardCoin, 0);
    }

    if (!win) return;
    if (GameStates::GameMode == GAMEMODE::BACKWARD) {
        GameRes::IncreaseLevel(Level_type::Backward);
        PlayerPrefsUtil::currentModeGame(0);
    } else {
        // Every third win outside backward mode resets the counter and selects mode 1; a win in
        // backward mode selects mode 0 again.
        const int played = davazi::sdk::saturatingIncrement(PlayerPrefsUtil::countPlayNormal());
        PlayerPrefsUtil::countPlayNormal(played);
        if (played >= 3) {
            PlayerPrefsUtil::countPlayNormal(0);
            PlayerPrefsUtil::currentModeGame(1);
        }
    }
    // Runs for wins in both modes, so a backward win raises two level counters. The rating check
    // below sees the new level.
    GameRes::IncreaseLevel(Level_type::Normal);
    auto* sdk = davazi::sdk::SDKManager::Instance;
    if (sdk && sdk->isShowRate(GameRes::GetLevel(Level_type::Normal))) StartCoroutine(rateRoutine());
}

void EndGame::SetCoinText(int startValue, int endValue, float delayTime) {
    // The balance has its own tween, apart from the one for the reward total, so the two labels
    // can count at the same time.
    if (tween1.IsActive()) tween1.Complete();
    auto label = coinText;
    tween1 = platform::Tweens::Int(startValue, endValue, kCountSeconds,
                                   [label](int value) {
                                       if (auto* t = label.get()) t->text = SdkUtil::convertMoneyToString(value);
                                   })
                 .SetDelay(delayTime)
                 .SetTarget(&gameObject());
}

void EndGame::UpdateCoinText(platform::ui::Text* label, int startValue, int endValue, float delayTime) {
    // Finishes a running count even when the new label is null, so the old label is not left
    // halfway.
    if (tween.IsActive()) tween.Complete();
    if (!label) return;
    auto target = label->handle<platform::ui::Text>();
    tween = platform::Tweens::Int(startValue, endValue, kCountSeconds,
                                  [target](int value) {
                                      if (auto* t = target.get()) t->text = SdkUtil::convertMoneyToString(value);
                                  })
                .SetDelay(delayTime)
                .SetTarget(&gameObject());
}

void EndGame::GetCoin() {
    UIBonus* b = bonus.get();
    // Read without adding rewardCoin, since currentCoin already contains it.
    const int bonusCoin = b ? b->currentCoin : rewardCoin;
    if (b) b->Active(false);
    // Keeps skipRoutine from showing the skip button if the ad finishes before its delay has run
    // out.
    isWatchAd = true;
    UpdateCoinText(totalCoinTxt.get(), rewardCoin, bonusCoin, 0);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot("collect_coin", 1.0f, 0.0f);
    // Replaced only after the count has started from the old amount. Continue later pays this
    // value; nothing is paid here.
    rewardCoin = bonusCoin;
    setShown(continueBtn, true);
    setShown(skipBtn, false);
}

void EndGame::Skip() {
    // The offer and the button go first, so the reward cannot be claimed a second time during the
    // wait.
    if (UIBonus* b = bonus.get()) b->Active(false);
    setShown(skipBtn, false);
    // Paid before the chest check, because that check may return early and the reward is due
    // either way.
    if (DataManager* dm = DataManager::Instance()) dm->AddCoin(rewardCoin, kPayDelay, "reward");
    hideRect();
    if (CheckOpenChest()) return;
    playCoinFly();
    StartCoroutine(nextLevelRoutine(kNextLevelWait));
}

void EndGame::Continue() {
    hideRect();
    float wait = 0;
    if (rewardCoin > 0) {
        if (DataManager* dm = DataManager::Instance()) dm->AddCoin(rewardCoin, kPayDelay, "reward");
        wait = kNextLevelWait;
    }
    setShown(continueBtn, false);
    if (CheckOpenChest()) return;
    if (rewardCoin > 0) playCoinFly();
    StartCoroutine(nextLevelRoutine(wait));
}

// Returns true when the chest room has taken over, in which case the callers must not schedule the
// next level themselves. The keys are spent only once a room is known to exist.
bool EndGame::CheckOpenChest() {
    if (DataManager::KeyGift() < 3) return false;
    ChestRewardPanel* room = chestRewardPanel.get();
    if (!room) {
        // With no room to open, the keys stay and the level loop goes on.
        platform::Debug::LogWarning("EndGame: three keys but no chest room on the result screen");
        return false;
    }
    room->Active();
    DataManager::KeyGift(0);
    showCoinDisplay(uiManager, true);
    hideRect();
    return true;
}

void EndGame::playCoinFly() {
    FXConnection* fx = FXConnection::Instance();
    if (!fx) return;
    // A missing anchor falls back to a default vector, so the effect still plays.
    const platform::Vector3 from = iconCoin.get() ? iconCoin.get()->transform().position() : platform::Vector3{};
    const platform::Vector3 to = endCoinAnchor.get() ? endCoinAnchor.get()->transform().position() : platform::Vector3{};
    fx->PlayFx3End(from, to);
}

platform::Routine EndGame::skipRoutine() {
    co_await platform::WaitForSeconds{1.0f};
    if (AdsHelper* ads = AdsHelper::Instance)
        ads->showFull("endgame", GameRes::LevelCommon(), 0, false, true, true, nullptr, true, true);
    co_await platform::WaitForSeconds{2.0f};
    // Reached three seconds after the screen opens at the earliest, and skipped if the bonus was
    // claimed meanwhile, as Continue is then the way on.
    if (!isWatchAd) setShown(skipBtn, true);
}

platform::Routine EndGame::rateRoutine() {
    co_await platform::WaitForSeconds{1.0f};
    // Looked up again after the wait, since the instance seen by DisplayResult may be gone by now.
    if (auto* sdk = davazi::sdk::SDKManager::Instance) sdk->showRate();
}

platform::Routine EndGame::nextLevelRoutine(float wait) {
    co_await platform::WaitForSeconds{wait};
    showCoinDisplay(uiManager, true);
    links::createLevel();
}

}  // namespace Tovu
