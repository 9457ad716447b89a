#pragma once
// The app's scripted player of the battles. At each preparation it presses
// the battle screen's melee buy button while the gold lasts, or else the same
// button's rewarded-ad face (the screen grants the piece on the reward only),
// drags one of two equal pieces onto the other through the input script
// (and, while the merge hint shows, a piece onto an empty tile), and presses
// the start button. When a battle has finished it plays the result screen as
// a person would: now and then it takes the rewarded bonus (and then presses
// Continue), otherwise it presses Skip once Skip shows; the screen then leads
// on to the next level. It counts what it played for the summary.
#include <string>

#include "platform/Scene.h"

namespace Tovu {
class BattleController;
}

namespace app {

class BattlePlayer : public platform::Component {
public:
    // Pieces bought per preparation at most (while gold and free tiles last).
    int buysPerBattle = 2;
    // Every how many results the rewarded bonus is asked for (0: never).
    int bonusEvery = 2;

    int battlesStarted() const { return started_; }
    int battlesWon() const { return won_; }
    int battlesLost() const { return lost_; }
    int piecesBought() const { return bought_; }
    int merges() const { return merges_; }
    int adsAsked() const { return adsAsked_; }
    int adPieces() const { return adPieces_; }
    int bonusesAsked() const { return bonusesAsked_; }
    int bonusesTaken() const { return bonusesTaken_; }

    void Update() override;

private:
    enum class Step { Idle, WaitingAd, Dragging, Started, Finished, Leaving };
    void prepare(Tovu::BattleController& battle);
    bool askPieceAd(Tovu::BattleController& battle);
    void startDrag(Tovu::BattleController& battle);
    bool dragEqualPieces(Tovu::BattleController& battle);
    // One look at the result screen; true once a way on has been pressed.
    bool playResult();
    bool resultShown() const;
    bool dragToEmptyTile(Tovu::BattleController& battle);

    platform::Handle<Tovu::BattleController> battle_;
    Step step_ = Step::Idle;
    double until_ = 0;  // unscaled time the current step waits for
    int piecesBefore_ = 0;
    int hintDrags_ = 0;  // drags that followed the merge hint in this battle
    int started_ = 0, won_ = 0, lost_ = 0, bought_ = 0, merges_ = 0, adsAsked_ = 0, adPieces_ = 0;
    int results_ = 0, bonusesAsked_ = 0, bonusesTaken_ = 0;
    bool bonusAsked_ = false;
};

}  // namespace app
