#include "app/BattlePlayer.h"

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "game/core/battle/AirSupport.h"
#include "game/core/battle/BattleController.h"
#include "game/core/battle/SupplyCoin.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/flow/GameManager.h"
#include "game/core/level/LevelController.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/EndGame.h"
#include "game/core/screens/UIManager.h"
#include "game/core/screens/BattlePanel.h"
#include "game/core/screens/BuyAllyButton.h"
#include "game/core/screens/ChestRewardPanel.h"
#include "game/core/screens/Reinforcements.h"
#include "host/Input.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace app {

using Tovu::AICharacter;
using Tovu::BattleController;
using Tovu::BattleState;
using Tovu::EndGame;
using Tovu::GameManager;
using Tovu::UIManager;

namespace {

platform::Vector2 screenOf(const platform::Vector3& world) {
    platform::Camera* cam = platform::Camera::main();
    const platform::Vector3 p = cam ? cam->WorldToScreenPoint(world) : platform::Vector3{};
    return {p.x, p.y};
}

// A tap on a screen button, as the pointer gives it (nothing while it is hidden or off).
bool tap(platform::ui::Button* b) {
    if (!b || !b->gameObject().activeInHierarchy() || !b->IsInteractable()) return false;
    b->OnPointerClick(platform::PointerEventData{});
    return true;
}

template <typename C>
bool shown(const platform::Handle<C>& c) {
    const C* p = c.get();
    return p && p->gameObject().activeInHierarchy();
}
bool shown(const platform::Handle<platform::GameObject>& o) {
    const platform::GameObject* p = o.get();
    return p && p->activeInHierarchy();
}

int gold() { return davazi::sdk::GameRes::getRes(davazi::sdk::RES_type::GOLD, 0); }

EndGame* shownResult() {
    UIManager* ui = UIManager::Instance();
    EndGame* end = ui ? ui->GetScreen<EndGame>(Tovu::ScreenName::ENDGAME) : nullptr;
    return end && end->gameObject().activeInHierarchy() ? end : nullptr;
}

// The result screen's chest room while it is open.
Tovu::ChestRewardPanel* shownChestRoom() {
    EndGame* end = shownResult();
    Tovu::ChestRewardPanel* room = end ? end->chestRewardPanel.get() : nullptr;
    return room && room->gameObject().activeInHierarchy() ? room : nullptr;
}

// The screen's first melee buy button.
Tovu::BuyAllyButton* meleeBuy(Tovu::BattlePanel* panel) {
    return panel && !panel->buyMeleeBtn.empty() ? panel->buyMeleeBtn.front().get() : nullptr;
}

// A finger's drag from one world point to another, scripted from a moment from now.
void scriptDrag(const platform::Vector3& from, const platform::Vector3& to) {
    const double t = platform::Time::unscaledTime() + 0.1;
    host::InputScript::down(screenOf(from), t);
    host::InputScript::move(screenOf(to), t + 0.1, 0.3);
    host::InputScript::up(t + 0.6);
}

int piecesOnGrid(const BattleController& battle) {
    int n = 0;
    for (const auto& t : battle.gridAlly())
        if (t && t->character.get()) ++n;
    return n;
}

}  // namespace

void BattlePlayer::Update() {
    auto* levels = Tovu::LevelController::Instance();
    BattleController* battle = levels ? levels->currentBattleController() : nullptr;
    if (!battle) return;
    const double now = platform::Time::unscaledTime();
    if (battle != battle_.get() && step_ != Step::ChestRoom) {
        battle_ = battle->handle<BattleController>();
        step_ = Step::Idle;
        offerLooked_ = false;
    }
    switch (step_) {
    case Step::Idle:
        if (GameManager::BattleState != BattleState::PREPARE || !battle->BattlePanel()) break;
        if (!offerLooked_) {
            offerLooked_ = true;
            ++preparations_;
            if (takeOffer(*battle)) {
                until_ = now + 8.0;
                step_ = Step::WaitingOffer;
                break;
            }
        }
        prepare(*battle);
        break;
    case Step::WaitingOffer: {
        // The offer's panel closes on the reward; else a few seconds pass.
        Tovu::BattlePanel* panel = battle->BattlePanel();
        const bool open = panel && (offer_ == Offer::Supply ? shown(panel->supplyPanel) : shown(panel->reinforcements));
        if (open && now < until_) break;
        offerDone(*battle, open);
        if (GameManager::BattleState == BattleState::PREPARE && battle->BattlePanel())
            prepare(*battle);
        else
            step_ = Step::Idle;
        break;
    }
    case Step::WaitingAd:
        // The ad's piece, or a few seconds without one.
        if (piecesOnGrid(*battle) > piecesBefore_) {
            ++adPieces_;
        } else if (now < until_) {
            break;
        }
        startDrag(*battle);
        break;
    case Step::Dragging:
        if (now < until_ || !host::InputScript::done()) break;
        if (int(battle->allyCrowd.size()) < piecesBefore_) ++merges_;
        piecesBefore_ = int(battle->allyCrowd.size());
        if (Tovu::BattlePanel* panel = battle->BattlePanel()) {
            // The merge hint keeps the controls hidden until a piece is dropped on an empty tile.
            if (panel->isShowTutorial && hintDrags_ < 3 && dragToEmptyTile(*battle)) {
                ++hintDrags_;
                until_ = now + 1.0;
                break;
            }
            tap(panel->startButton.get());
        }
        if (GameManager::BattleState == BattleState::FIGHT || GameManager::BattleState == BattleState::FINISH) {
            ++started_;
            step_ = Step::Started;
        }
        break;
    case Step::Started:
        if (GameManager::BattleState != BattleState::FINISH) break;
        if (battle->enemyCrowd.empty())
            ++won_;
        else
            ++lost_;
        ++results_;
        bonusAsked_ = false;
        until_ = now + 1.5;  // a look at the result before pressing anything
        step_ = Step::Finished;
        break;
    case Step::Finished:
        if (now < until_) break;
        if (playResult()) step_ = Step::Leaving;
        break;
    case Step::Leaving:
        // With three keys the result screen opens the chest room instead of the next level.
        if (shownChestRoom()) {
            ++chestRooms_;
            moreKeysAskedHere_ = moreKeysCounted_ = false;
            until_ = now + 0.5;  // the chests come in one after another
            step_ = Step::ChestRoom;
            break;
        }
        // The result screen builds the next level: a new battle is picked up
        // above; a replay on the same battle starts again once the screen is gone.
        if (!resultShown()) {
            step_ = Step::Idle;
            offerLooked_ = false;
        }
        break;
    case Step::ChestRoom: {
        Tovu::ChestRewardPanel* room = shownChestRoom();
        if (!room) {
            step_ = Step::Leaving;
            break;
        }
        if (now < until_) break;
        until_ = now + 0.4;
        if (playChestRoom(*room)) step_ = Step::Leaving;
        break;
    }
    }
}

bool BattlePlayer::resultShown() const { return shownResult() != nullptr; }

bool BattlePlayer::playResult() {
    EndGame* end = shownResult();
    if (!end) return false;
    auto press = [](const auto& handle) {
        handle.get()->OnPointerClick(platform::PointerEventData{});
    };
    if (shown(end->continueBtn)) {
        if (end->isWatchAd) ++bonusesTaken_;
        press(end->continueBtn);
        return true;
    }
    Tovu::UIBonus* bonus = end->bonus.get();
    if (!bonusAsked_ && bonusEvery > 0 && results_ % bonusEvery == 0 && bonus && bonus->active &&
        shown(bonus->button) && end->RewardCoin() > 0) {
        bonusAsked_ = true;
        ++bonusesAsked_;
        press(bonus->button);
        return false;
    }
    if (shown(end->skipBtn)) {
        press(end->skipBtn);
        return true;
    }
    return false;
}

bool BattlePlayer::takeOffer(BattleController& battle) {
    offer_ = Offer::None;
    if (offerEvery <= 0 || preparations_ % offerEvery != 0 || !davazi::sdk::AdsHelper::Instance) return false;
    Tovu::BattlePanel* panel = battle.BattlePanel();
    if (!panel) return false;
    goldBefore_ = gold();
    // The coin carrier: a tap opens the supply offer, whose button asks the ad.
    Tovu::SupplyCoin* coin = battle.supplyCoin.get();
    if (coin && coin->active && coin->gameObject().activeInHierarchy()) {
        coin->OnPointerClick(platform::PointerEventData{});
        if (shown(panel->supplyPanel) && tap(panel->collectSupplyBtn.get())) {
            ++suppliesAsked_;
            offer_ = Offer::Supply;
            return true;
        }
    }
    // The support plane: a tap opens the reinforcement popup, whose button asks the ad.
    Tovu::AirSupport* plane = battle.airSupport.get();
    if (plane && plane->isActive && plane->gameObject().activeInHierarchy()) {
        plane->OnPointerClick(platform::PointerEventData{});
        Tovu::Reinforcements* popup = panel->reinforcements.get();
        if (popup && popup->gameObject().activeInHierarchy() && tap(popup->callHelp.get())) {
            ++supportsAsked_;
            offer_ = Offer::Support;
            return true;
        }
    }
    return false;
}

void BattlePlayer::offerDone(BattleController& battle, bool timedOut) {
    Tovu::BattlePanel* panel = battle.BattlePanel();
    if (offer_ == Offer::Supply) {
        if (!timedOut && gold() > goldBefore_) ++suppliesTaken_;
    } else if (offer_ == Offer::Support) {
        if (!timedOut)
            ++supportsTaken_;
        else if (Tovu::Reinforcements* popup = panel ? panel->reinforcements.get() : nullptr)
            tap(popup->closeBtn.get());  // no reward: the popup is closed by hand
    }
    offer_ = Offer::None;
}

bool BattlePlayer::playChestRoom(Tovu::ChestRewardPanel& room) {
    if (moreKeysAskedHere_ && !moreKeysCounted_ && room.isShowReward) {
        moreKeysCounted_ = true;
        ++moreKeysTaken_;
    }
    if (room.currentkey > 0) {
        // The first closed chest that takes a tap (the board comes in one chest after another).
        if (platform::GameObject* holder = room.chestHolder.get())
            for (platform::GameObject* child : holder->children()) {
                auto* chest = child->GetComponent<Tovu::ChestOpenButton>();
                if (!chest || !chest->canOpen || !child->activeInHierarchy()) continue;
                chest->OnPointerClick(platform::PointerEventData{});
                ++chestsOpened_;
                return false;
            }
        return false;
    }
    // Out of keys: now and then the ad for two more, else on to the next level.
    if (!moreKeysAskedHere_ && moreKeysEvery > 0 && chestRooms_ % moreKeysEvery == 0 &&
        tap(room.getMoreKeysButton.get())) {
        moreKeysAskedHere_ = true;
        ++moreKeysAsked_;
        until_ = platform::Time::unscaledTime() + 3.0;  // the ad's answer
        return false;
    }
    return tap(room.continueButton.get());
}

void BattlePlayer::prepare(BattleController& battle) {
    const int boughtBefore = bought_;
    hintDrags_ = 0;
    Tovu::BuyAllyButton* buy = meleeBuy(battle.BattlePanel());
    // Buy with gold through the screen's melee buy button.
    auto* dm = Tovu::DataManager::Instance();
    for (int i = 0; buy && dm && i < buysPerBattle && battle.GetEmptySlot(); ++i) {
        if (gold() < dm->GetPriceChess(Tovu::ChessType::MELEE)) break;
        const int before = piecesOnGrid(battle);
        if (!tap(buy->button.get()) || piecesOnGrid(battle) == before) break;
        ++bought_;
    }
    // Gold short: the same button asks a rewarded ad for the piece (granted on the reward only).
    if (bought_ == boughtBefore && battle.GetEmptySlot() && askPieceAd(battle)) {
        until_ = platform::Time::unscaledTime() + 8.0;
        step_ = Step::WaitingAd;
        return;
    }
    startDrag(battle);
}

// The buy button's rewarded-ad face: the screen grants the piece on the reward only.
bool BattlePlayer::askPieceAd(BattleController& battle) {
    Tovu::BuyAllyButton* buy = meleeBuy(battle.BattlePanel());
    if (!buy || !davazi::sdk::AdsHelper::Instance) return false;
    piecesBefore_ = piecesOnGrid(battle);
    if (!tap(buy->button.get())) return false;
    ++adsAsked_;
    return true;
}

bool BattlePlayer::dragToEmptyTile(BattleController& battle) {
    const auto& tiles = battle.gridAlly();
    Tovu::Tiled* from = nullptr;
    Tovu::Tiled* to = nullptr;
    for (const auto& t : tiles) {
        if (!t) continue;
        if (t->character.get()) {
            if (!from) from = t.get();
        } else if (!to) {
            to = t.get();
        }
    }
    if (!from || !to) return false;
    scriptDrag(from->transform().position(), to->transform().position());
    return true;
}

void BattlePlayer::startDrag(BattleController& battle) {
    piecesBefore_ = int(battle.allyCrowd.size());
    dragEqualPieces(battle);
    until_ = platform::Time::unscaledTime() + 1.0;
    step_ = Step::Dragging;
}

bool BattlePlayer::dragEqualPieces(BattleController& battle) {
    const auto& tiles = battle.gridAlly();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        AICharacter* p = tiles[i] ? tiles[i]->character.get() : nullptr;
        if (!p) continue;
        for (std::size_t j = i + 1; j < tiles.size(); ++j) {
            AICharacter* q = tiles[j] ? tiles[j]->character.get() : nullptr;
            if (!q || q->level != p->level || q->chessType != p->chessType) continue;
            scriptDrag(tiles[i]->transform().position(), tiles[j]->transform().position());
            return true;
        }
    }
    return false;
}

}  // namespace app
