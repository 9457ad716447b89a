/*
 * Runs the battle screen from preparation to fight. Initialize wires the buttons once, InitBattle
 * then ties the screen to each battle's controller, and StartBattle swaps the preparation controls
 * for the health bars. The flags isOpenChessInfo and isShowTutorial decide what a start tap or a
 * merge does meanwhile. Child widgets are reached through handles that are tested at each use, so
 * an absent one is skipped.
 */
#include "game/core/screens/BattlePanel.h"

#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "foundation/SdkUtil.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/base/GameStates.h"
#include "game/core/battle/BattleController.h"
#include "game/core/battle/SupplyCoin.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/AllyInventory.h"
#include "game/core/screens/BattleTutorial.h"
#include "game/core/screens/BuyAllyButton.h"
#include "game/core/screens/ChessInfoCtrl.h"
#include "game/core/screens/Reinforcements.h"
#include "game/core/screens/ScreenLinks.h"
#include "game/core/screens/UnlockCard.h"
#include "platform/PlayerPrefs.h"

namespace Tovu {

using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::PlayerPrefsUtil;
using davazi::sdk::RES_type;
using davazi::sdk::SdkUtil;

namespace {

constexpr const char* kFirstTimeKey = "first_stuff";

void setShown(const platform::Handle<platform::GameObject>& obj, bool shown) {
    if (platform::GameObject* o = obj.get()) o->SetActive(shown);
}

void playSound(const char* clip) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot(clip, 1.0f, 0.0f);
}

}  // namespace

void BattlePanel::bind(const platform::Handle<platform::ui::Button>& button, void (BattlePanel::*fn)()) {
    platform::ui::Button* b = button.get();
    if (!b) return;
    // The listener keeps a handle instead of this, so a click after the panel is gone does
    // nothing. Every call adds a listener, so Initialize should run once per panel.
    auto self = handle<BattlePanel>();
    b->onClick.AddListener([self, fn] {
        if (BattlePanel* p = self.get()) (p->*fn)();
    });
}

void BattlePanel::Initialize(UIManager* manager) {
    ScreenUI::Initialize(manager);
    screenName(ScreenName::BATTLE);
    bind(startButton, &BattlePanel::StartBattle);
    bind(cardInfoButton, &BattlePanel::OpenChessInfo);
    if (Reinforcements* r = reinforcements.get()) r->Initialize();
    for (auto& b : buyMeleeBtn)
        if (BuyAllyButton* button = b.get()) button->Initialize(this, ChessType::MELEE);
    if (BuyAllyButton* button = buyRangerBtn.get()) button->Initialize(this, ChessType::RANGER);
    if (ChessInfoCtrl* catalogue = chessInfoCtrl.get()) {
        catalogue->Initialize(this);
        catalogue->gameObject().SetActive(false);
    }
    if (BattleTutorial* t = battleTutorial.get()) t->gameObject().SetActive(false);
    if (AllyInventory* inv = allyInventory.get()) inv->battlePanel = handle<BattlePanel>();
    bind(collectSupplyBtn, &BattlePanel::CollectSupply);
    if (UnlockCard* card = unlockCard.get()) card->Initialize(this);
    isOpenChessInfo = false;
    setShown(heartBar, false);
}

void BattlePanel::ActiveScreen() {
    ScreenUI::ActiveScreen();
    setShown(controlPanel, true);
    if (Reinforcements* r = reinforcements.get()) r->gameObject().SetActive(false);
}

BattleController* BattlePanel::battleController() const { return battleController_.get(); }

int BattlePanel::firstTime() { return platform::PlayerPrefs::GetInt(kFirstTimeKey, 1); }
void BattlePanel::firstTime(int value) { platform::PlayerPrefs::SetInt(kFirstTimeKey, value); }

void BattlePanel::InitBattle(BattleController* battle) {
    battleController_ = battle ? battle->handle<BattleController>() : platform::Handle<BattleController>();
    if (platform::ui::Text* t = levelText.get())
        t->text = "Level " + std::to_string(GameRes::GetLevel(Level_type::Normal));
    if (BuyAllyTutorial* t = buyAllyTutorial.get()) t->gameObject().SetActive(false);
    if (PlayerPrefsUtil::countShowTutorial() == 1) {
        // The count leaves 1 here, so a later battle skips the hint and its gift.
        PlayerPrefsUtil::countShowTutorial(2);
        if (BuyAllyTutorial* t = buyAllyTutorial.get()) t->ShowTutorial();
        if (DataManager* dm = DataManager::Instance()) {
            const int price = dm->GetPriceChess(ChessType::MELEE);
            // The gift is the whole price, not the gap: 60 gold at a price of 100 becomes 160. It
            // comes before the buy buttons are refreshed below, so their refresh already sees the
            // new balance.
            if (GameRes::getRes(RES_type::GOLD, 0) < price) dm->AddCoin(price, 0, "addBonus");
        }
    }
    // Read before it is set to 1 at the end, so a stored 0 hides the buttons for this battle only.
    const bool shown = firstTime() != 0;
    auto prepare = [&](const platform::Handle<BuyAllyButton>& h) {
        BuyAllyButton* b = h.get();
        if (!b) return;
        // The controller is assigned before UpdateDisplay, so the refresh already works with this
        // battle.
        b->battleCtrl = battleController_;
        b->UpdateDisplay();
        b->gameObject().SetActive(shown);
    };
    for (auto& b : buyMeleeBtn) prepare(b);
    prepare(buyRangerBtn);
    firstTime(1);
}

void BattlePanel::UpdateDisplay() {
    for (auto& b : buyMeleeBtn)
        if (BuyAllyButton* button = b.get()) button->UpdateDisplay();
    if (BuyAllyButton* button = buyRangerBtn.get()) button->UpdateDisplay();
}

void BattlePanel::ShowButtonAnim(bool ready) {
    startButtonAttention = ready;
    const BattleController* battle = battleController();
    // At most one side draws attention: ready marks the start button, otherwise the buy buttons,
    // and on a full grid neither. A missing controller counts as not full.
    const bool buyAttention = !ready && !(battle && battle->IsFullChess());
    for (auto& b : buyMeleeBtn)
        if (BuyAllyButton* button = b.get()) button->attention = buyAttention;
    if (BuyAllyButton* button = buyRangerBtn.get()) button->attention = buyAttention;
}

void BattlePanel::OpenSupply() {
    setShown(supplyPanel, true);
    // The offer is kept, so the claim uses the amount shown here and not a newly computed one.
    rewardSupplyCoin_ = SupplyCoin::Reward();
    if (platform::ui::Text* t = coinSupplyTxt.get()) t->text = SdkUtil::convertMoneyToString(rewardSupplyCoin_);
}

void BattlePanel::CollectSupply() {
    auto self = handle<BattlePanel>();
    // The panel closes only in the callback, so it stays open until the reward comes; by then the
    // screen may be gone, hence the handle.
    SupplyCoin::Claim(rewardSupplyCoin_, [self] {
        if (BattlePanel* p = self.get()) {
            setShown(p->supplyPanel, false);
            p->UpdateDisplay();
        }
    });
}

void BattlePanel::StartBattle() {
    if (isOpenChessInfo) return;
    links::startBattle();
    setShown(controlPanel, false);
    setShown(heartBar, true);
}

void BattlePanel::OpenChessInfo() {
    const UnlockCard* card = unlockCard.get();
    // The catalogue stays shut during the fight and while the unlock card is open, since both
    // would compete with it for the screen.
    if (GameStates::BattleState == BattleState::FIGHT || (card && card->isOpen)) return;
    // Without a catalogue nothing could close it and free the start button again.
    ChessInfoCtrl* catalogue = chessInfoCtrl.get();
    if (!catalogue) return;
    playSound("button_click");
    catalogue->gameObject().SetActive(true);
    isOpenChessInfo = true;
}

void BattlePanel::OnTutorial(const platform::Vector3& pos1, const platform::Vector3& pos2) {
    isShowTutorial = true;
    // The step grows with each call, so the first hint is step 1.
    ++stepTutorial;
    if (BattleTutorial* t = battleTutorial.get()) t->Show(stepTutorial, pos1, pos2);
    setShown(controlPanel, false);
}

void BattlePanel::OffTutorial() {
    isShowTutorial = false;
    if (BattleTutorial* t = battleTutorial.get()) t->gameObject().SetActive(false);
    setShown(controlPanel, true);
}

void BattlePanel::UnlockNewChess(AICharacter* chess) {
    if (!chess) return;
    if (isShowTutorial) {
        // The hint moves on to its next step, aimed 8 units ahead of the piece, and then its
        // object is hidden again. The controls stay hidden until OffTutorial.
        const platform::Vector3 at = chess->transform().position();
        OnTutorial(at, at + chess->transform().forward() * 8.0f);
        if (BattleTutorial* t = battleTutorial.get()) t->gameObject().SetActive(false);
    }
    // The routine is started only on an active panel. The piece's values are passed as copies, so
    // the piece may disappear during the wait.
    if (gameObject().activeInHierarchy())
        StartCoroutine(showUnlock(chess->chessType, chess->level, chess->stats.health, chess->stats.damage));
}

platform::Routine BattlePanel::showUnlock(ChessType type, int level, float health, float damage) {
    co_await platform::WaitForSeconds{0.5f};
    // Looked up after the wait, since the card may have gone in that half second. The catalogue is
    // marked even without a card.
    UnlockCard* card = unlockCard.get();
    if (card) card->gameObject().SetActive(true);
    playSound("unlock_new_chess");
    if (card) card->UpdateDisplay(type, level, health, damage);
    if (ChessInfoCtrl* catalogue = chessInfoCtrl.get()) catalogue->UnlockChess(type, level, health, damage);
}

}  // namespace Tovu
