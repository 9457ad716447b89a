#include "app/BattlePlayer.h"

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "game/core/battle/BattleController.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/flow/GameManager.h"
#include "game/core/level/LevelController.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/EndGame.h"
#include "game/core/screens/UIManager.h"
#include "game/core/screens/BattlePanel.h"
#include "game/core/screens/BuyAllyButton.h"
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
    if (battle != battle_.get()) {
        battle_ = battle->handle<BattleController>();
        step_ = Step::Idle;
    }
    switch (step_) {
    case Step::Idle:
        if (GameManager::BattleState == BattleState::PREPARE && battle->BattlePanel()) prepare(*battle);
        break;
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
        // The result screen builds the next level: a new battle is picked up
        // above; a replay on the same battle starts again once the screen is gone.
        if (!resultShown()) step_ = Step::Idle;
        break;
    }
}

namespace {
EndGame* shownResult() {
    UIManager* ui = UIManager::Instance();
    EndGame* end = ui ? ui->GetScreen<EndGame>(Tovu::ScreenName::ENDGAME) : nullptr;
    return end && end->gameObject().activeInHierarchy() ? end : nullptr;
}
}  // namespace

bool BattlePlayer::resultShown() const { return shownResult() != nullptr; }

bool BattlePlayer::playResult() {
    EndGame* end = shownResult();
    if (!end) return false;
    auto showing = [](const auto& handle) {
        auto* c = handle.get();
        return c && c->gameObject().activeInHierarchy();
    };
    auto press = [](const auto& handle) {
        handle.get()->OnPointerClick(platform::PointerEventData{});
    };
    if (showing(end->continueBtn)) {
        if (end->isWatchAd) ++bonusesTaken_;
        press(end->continueBtn);
        return true;
    }
    Tovu::UIBonus* bonus = end->bonus.get();
    if (!bonusAsked_ && bonusEvery > 0 && results_ % bonusEvery == 0 && bonus && bonus->active &&
        showing(bonus->button) && end->RewardCoin() > 0) {
        bonusAsked_ = true;
        ++bonusesAsked_;
        press(bonus->button);
        return false;
    }
    if (showing(end->skipBtn)) {
        press(end->skipBtn);
        return true;
    }
    return false;
}

void BattlePlayer::prepare(BattleController& battle) {
    const int boughtBefore = bought_;
    hintDrags_ = 0;
    Tovu::BattlePanel* panel = battle.BattlePanel();
    Tovu::BuyAllyButton* buy = panel && !panel->buyMeleeBtn.empty() ? panel->buyMeleeBtn.front().get() : nullptr;
    // Buy with gold through the screen's melee buy button.
    auto* dm = Tovu::DataManager::Instance();
    for (int i = 0; buy && dm && i < buysPerBattle && battle.GetEmptySlot(); ++i) {
        if (davazi::sdk::GameRes::getRes(davazi::sdk::RES_type::GOLD, 0) < dm->GetPriceChess(Tovu::ChessType::MELEE))
            break;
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
    Tovu::BattlePanel* panel = battle.BattlePanel();
    Tovu::BuyAllyButton* buy = panel && !panel->buyMeleeBtn.empty() ? panel->buyMeleeBtn.front().get() : nullptr;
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
    const double t = platform::Time::unscaledTime() + 0.1;
    host::InputScript::down(screenOf(from->transform().position()), t);
    host::InputScript::move(screenOf(to->transform().position()), t + 0.1, 0.3);
    host::InputScript::up(t + 0.6);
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
            const double t = platform::Time::unscaledTime() + 0.1;
            host::InputScript::down(screenOf(tiles[i]->transform().position()), t);
            host::InputScript::move(screenOf(tiles[j]->transform().position()), t + 0.1, 0.3);
            host::InputScript::up(t + 0.6);
            return true;
        }
    }
    return false;
}

}  // namespace app
