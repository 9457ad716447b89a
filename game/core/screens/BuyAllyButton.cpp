/*
 * Sells one allied piece per click, for gold when there is enough and otherwise for a rewarded ad.
 * Initialize collects the images and texts and binds the click, then InitBattle supplies the
 * battle and draws the first state. UpdateDisplay derives the look from two questions: whether the
 * grid is full and whether the gold covers the price. BuyChessOnClick asks both again at click
 * time, so what it does never depends on a display that may be stale.
 */
#include "game/core/screens/BuyAllyButton.h"

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "foundation/SdkUtil.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/battle/BattleController.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/BattlePanel.h"

namespace Tovu {

using davazi::sdk::AD_State;
using davazi::sdk::AdsHelper;
using davazi::sdk::GameRes;
using davazi::sdk::PlayerPrefsUtil;
using davazi::sdk::RES_type;
using davazi::sdk::SdkUtil;

namespace {

// Walks the whole subtree depth first, the root included, and appends each component of the wanted
// type. It does not clear the list, so the caller must.
template <typename T>
void gather(platform::GameObject& obj, std::vector<platform::Handle<T>>& out) {
    if (T* c = obj.GetComponent<T>()) out.push_back(c->template handle<T>());
    for (platform::GameObject* child : obj.children()) gather(*child, out);
}

int priceOf(ChessType type) {
    DataManager* dm = DataManager::Instance();
    return dm ? dm->GetPriceChess(type) : 0;
}

}  // namespace

void BuyAllyButton::Initialize(BattlePanel* panel, ChessType type) {
    battlePanel = panel ? panel->handle<BattlePanel>() : platform::Handle<BattlePanel>();
    chessType = type;
    imgs.clear();
    texts.clear();
    gather(gameObject(), imgs);
    gather(gameObject(), texts);
    platform::ui::Button* b = gameObject().GetComponent<platform::ui::Button>();
    button = b ? b->handle<platform::ui::Button>() : platform::Handle<platform::ui::Button>();
    if (!b) return;
    auto self = handle<BuyAllyButton>();
    b->onClick.AddListener([self] {
        if (BuyAllyButton* s = self.get()) s->BuyChessOnClick();
    });
}

void BuyAllyButton::InitBattle(BattleController* battle) {
    battleCtrl = battle ? battle->handle<BattleController>() : platform::Handle<BattleController>();
    UpdateDisplay();
}

void BuyAllyButton::UpdateDisplay() {
    const BattleController* battle = battleCtrl.get();
    const bool full = battle && battle->IsFullChess();
    const platform::Color faded{1, 1, 1, full ? 0.5f : 1.0f};
    for (auto& h : imgs)
        if (platform::ui::Image* i = h.get()) i->color = faded;
    for (auto& h : texts)
        if (platform::ui::Text* t = h.get()) t->color = faded;
    // The list of images includes the button's own, which the loop above has just faded; it goes
    // back to full opacity here, so this must stay after the loop.
    if (platform::ui::Image* own = gameObject().GetComponent<platform::ui::Image>()) own->color = platform::Color{1, 1, 1, 1};
    if (platform::ui::Button* b = button.get()) b->interactable = !full;
    const int price = priceOf(chessType);
    if (platform::ui::Text* t = textPrice.get()) t->text = SdkUtil::convertMoneyToString(price);
    platform::ui::CanvasGroup* buy = buyDisplay.get();
    if (buy) buy->gameObject().SetActive(true);
    if (platform::GameObject* s = summonDisplay.get()) s->SetActive(false);
    // Gold equal to the price is enough: with a price of 100, 100 gold shows the gold face and 99
    // the ad face. The gold face is hidden through its alpha and stays active.
    const bool short_ = GameRes::getRes(RES_type::GOLD, 0) < price;
    if (platform::GameObject* a = adsDisplay.get()) a->SetActive(short_);
    if (buy) buy->alpha = short_ ? 0.0f : 1.0f;
}

void BuyAllyButton::BuyChessOnClick() {
    BattlePanel* panel = battlePanel.get();
    BattleController* battle = battleCtrl.get();
    if ((panel && panel->isOpenChessInfo) || !battle || battle->IsFullChess()) return;
    DataManager* dm = DataManager::Instance();
    if (!dm) return;
    const int price = dm->GetPriceChess(chessType);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot("button_click", 1.0f, 0.0f);
    if (GameRes::getRes(RES_type::GOLD, 0) >= price) {
        if (PlayerPrefsUtil::countShowTutorial() == 0) PlayerPrefsUtil::countShowTutorial(99);
        // The price was read before the upgrade, so the player pays the amount from before this
        // purchase raised it. The panel is refreshed last, once gold, price and grid have all
        // changed.
        dm->AddCoin(-price, 0, "buy_ally");
        dm->UpgradePriceChess(chessType, 1);
        battle->BuyAlly(chessType);
        if (panel) panel->UpdateDisplay();
        return;
    }
    AdsHelper* ads = AdsHelper::Instance;
    if (!ads) return;
    auto self = handle<BuyAllyButton>();
    // The ad path takes no gold and leaves the price where it was. The button, battle and panel
    // are looked up again when the reward arrives, since any of them may have gone while the ad
    // was playing.
    ads->showGift("GetChess", GameRes::LevelCommon(),
                  [self](AD_State state) {
                      if (state != AD_State::AD_REWARD_OK) return;
                      BuyAllyButton* s = self.get();
                      if (!s) return;
                      if (BattleController* b = s->battleCtrl.get()) b->BuyAlly(s->chessType);
                      if (BattlePanel* p = s->battlePanel.get()) p->UpdateDisplay();
                  },
                  true);
}

}  // namespace Tovu
