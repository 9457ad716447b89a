#pragma once
// The app's scripted player of the battles. At each preparation it presses
// the battle screen's melee buy button while the gold lasts, or else the same
// button's rewarded-ad face (the screen grants the piece on the reward only),
// drags one of two equal pieces onto the other through the input script
// (and, while the merge hint shows, a piece onto an empty tile), and presses
// the start button. When a battle has finished it plays the result screen as
// a person would: now and then it takes the rewarded bonus (and then presses
// Continue), otherwise it presses Skip once Skip shows; the screen then leads
// on to the next level, or to the chest room when three keys are held. In the
// room it taps closed chests while keys last, now and then asks the more-keys
// ad, and presses Continue. During a preparation it now and then takes the
// supply coin's offer or the air support when they show. It counts what it
// played for the summary.
#include <string>

#include "platform/Scene.h"

namespace Tovu {
class BattleController;
class ChestRewardPanel;
}

namespace app {

class BattlePlayer : public platform::Component {
public:
    // Pieces bought per preparation at most (while gold and free tiles last).
    int buysPerBattle = 2;
    // Every how many results the rewarded bonus is asked for (0: never).
    int bonusEvery = 2;
    // Every how many preparations the supply coin's offer or the air support
    // is taken when it shows (0: never).
    int offerEvery = 3;
    // Every how many chest rooms the more-keys ad is asked for once (0: never).
    int moreKeysEvery = 2;

    int battlesStarted() const { return started_; }
    int battlesWon() const { return won_; }
    int battlesLost() const { return lost_; }
    int piecesBought() const { return bought_; }
    int merges() const { return merges_; }
    int adsAsked() const { return adsAsked_; }
    int adPieces() const { return adPieces_; }
    int bonusesAsked() const { return bonusesAsked_; }
    int bonusesTaken() const { return bonusesTaken_; }
    // Offers of the preparation: asked (the ad requested) and paid.
    int suppliesAsked() const { return suppliesAsked_; }
    int suppliesTaken() const { return suppliesTaken_; }
    int supportsAsked() const { return supportsAsked_; }
    int supportsTaken() const { return supportsTaken_; }
    // The chest rooms the player went through, the chests it opened there, and
    // the more-keys ads it asked for and got.
    int chestRooms() const { return chestRooms_; }
    int chestsOpened() const { return chestsOpened_; }
    int moreKeysAsked() const { return moreKeysAsked_; }
    int moreKeysTaken() const { return moreKeysTaken_; }

    void Update() override;

private:
    enum class Step { Idle, WaitingOffer, WaitingAd, Dragging, Started, Finished, Leaving, ChestRoom };
    enum class Offer { None, Supply, Support };
    // Now and then, the supply coin's offer or the air support when one shows;
    // true while its rewarded ad is asked.
    bool takeOffer(Tovu::BattleController& battle);
    // The offer's ad has been answered (or a few seconds passed without).
    void offerDone(Tovu::BattleController& battle, bool timedOut);
    // One step in the chest room: a chest while keys last, else the more-keys
    // ad now and then, else Continue. True once the room has been left.
    bool playChestRoom(Tovu::ChestRewardPanel& room);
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
    int suppliesAsked_ = 0, suppliesTaken_ = 0, supportsAsked_ = 0, supportsTaken_ = 0;
    int chestRooms_ = 0, chestsOpened_ = 0, moreKeysAsked_ = 0, moreKeysTaken_ = 0;
    bool bonusAsked_ = false;
    int preparations_ = 0;
    bool offerLooked_ = false;  // this preparation's offers have been looked at
    Offer offer_ = Offer::None;
    int goldBefore_ = 0;
    bool moreKeysAskedHere_ = false;  // in the current chest room
    bool moreKeysCounted_ = false;
};

}  // namespace app
