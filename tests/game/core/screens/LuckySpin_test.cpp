// The lucky wheel: its prize table, the weighted draw and where the wheel
// comes to rest, the payment of coins and pieces, the free-spin timer on the
// UTC clock and the ad spin.
#include "game/core/screens/LuckySpin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/orchestration/AdsHelper.h"
#include "app/standins/ScriptedNetwork.h"
#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/save/DataManager.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Device.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/world/Tween.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::RES_type;
using host::Engine;
using platform::GameObject;
using platform::PlayerPrefs;
using Tovu::ChessType;

WheelPiece coin(const char* icon) {
    WheelPiece p;
    p.rewardType = RewardType::COIN;
    p.icon = icon;
    return p;
}
WheelPiece other(int chance, ChessType type = ChessType::RANGER, int level = 2) {
    WheelPiece p;
    p.rewardType = RewardType::CHARACTER;
    p.chessType = type;
    p.level = level;
    p.amount = 1;
    p.chanceRate = chance;
    return p;
}

// Four coin slices, then three others of which only the third (the piece
// slice the update makes) can be drawn: a draw over five slices.
std::vector<WheelPiece> fiveInTheDraw() { return {coin("c1"), coin("c2"), coin("c3"), coin("c4"), other(0), other(0), other(0)}; }

class LuckySpinTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dm = GameObject::Create("DataManager")->AddComponent<Tovu::DataManager>();
    }
    void build(std::vector<WheelPiece> slices) {
        wheel = BuildLuckySpin(nullptr, std::move(slices));
        Engine::step();
        wheel->Initialize();
        wheel->Active();
        Engine::step();
    }
    platform::ui::Button& button(const char* name) const {
        return *GameObject::Find(name)->GetComponent<platform::ui::Button>();
    }
    std::string timeText() const { return wheel->timeText->text; }
    bool adButtonShown() const { return wheel->spinWithAD->gameObject().activeSelf(); }
    bool badgeShown() const { return wheel->notify->activeSelf(); }
    float restAngle() const { return wheel->wheelCircle->transform().eulerAngles().z; }
    // Ends the turn at once, paying the prize.
    void finishTurn() { platform::Tweens::Complete(&wheel->gameObject()); }
    static int gold() { return GameRes::getRes(RES_type::GOLD, 0); }

    Tovu::DataManager* dm = nullptr;
    LuckySpin* wheel = nullptr;
};

TEST_F(LuckySpinTest, ThePrizeTableFollowsTheLevelAndTheHighestPieces) {
    GameRes::SetLevel(Level_type::Normal, 3);
    dm->chessManager.highestMeleeLevel = 3;
    dm->chessManager.highestRangerLevel = 3;
    build(fiveInTheDraw());
    std::vector<int> amounts, weights;
    for (int k = 0; k < 4; ++k) {
        amounts.push_back(wheel->wheelPieces[k].amount);
        weights.push_back(wheel->wheelPieces[k].chanceRate);
    }
    EXPECT_EQ(amounts, (std::vector<int>{212, 812, 1412, 2012}));
    EXPECT_EQ(weights, (std::vector<int>{50, 40, 30, 20}));
    const WheelPiece& piece = wheel->wheelPieces[6];
    EXPECT_EQ(piece.chanceRate, 30);
    EXPECT_EQ(piece.requreAdCount, 2);
    EXPECT_EQ(piece.level, 2);  // 3 - 1 or 3 - 2, never below 2
    EXPECT_EQ(wheel->wheelPieces[4].chanceRate, 0);  // other slices keep their values

    // The views show their slices; 7 slices make 51-degree slices.
    EXPECT_EQ(wheel->pieceAngle, 51);
    EXPECT_EQ(wheel->halfPieceAngle, 25.5f);
    ASSERT_EQ(wheel->pieces.size(), 7u);
    EXPECT_EQ(wheel->pieces[1]->text->text, "+812");
    EXPECT_EQ(wheel->pieces[6]->text->text, "X1");
    EXPECT_NEAR(wheel->pieces[1]->transform().localEulerAngles().z, 360 - 51, 1e-3);

    // Higher pieces give a piece one or two levels below the highest of its kind.
    dm->chessManager.highestMeleeLevel = 6;
    dm->chessManager.highestRangerLevel = 6;
    for (int k = 0; k < 20; ++k) {
        wheel->UpdateRewardWheel();
        EXPECT_TRUE(piece.level == 4 || piece.level == 5) << piece.level;
    }
}

TEST_F(LuckySpinTest, TheDrawFollowsTheWeightsAndTheWheelRestsOnTheWinner) {
    GameRes::SetLevel(Level_type::Normal, 3);
    build(fiveInTheDraw());
    platform::Random::InitState(20250115);
    std::vector<int> wins(7, 0);
    const int spins = 3400;
    for (int k = 0; k < spins; ++k) {
        wheel->Spin();
        ASSERT_TRUE(wheel->isSpinning);
        Engine::step();  // the turn has begun
        finishTurn();
        ASSERT_FALSE(wheel->isSpinning);
        const int won = wheel->lastWinner();
        ++wins[std::size_t(won)];
        // The pointer (at the top) rests on the winner's slice, inside its paddings:
    // slice c's view is turned by -51c, the wheel by +51c.
        const float centre = 51.0f * float(won);
        float off = std::fabs(restAngle() - centre);
        off = std::min(off, 360 - off);
        ASSERT_LE(off, 25.5f * 0.75f + 1e-3f) << "spin " << k << " won " << won;
    }
    EXPECT_EQ(wins[4] + wins[5], 0);  // weight 0 never wins
    // Shares 50, 40, 30, 20 and 30 of 170, each within four standard deviations.
    const std::vector<int> weight = {50, 40, 30, 20, 0, 0, 30};
    for (int s : {0, 1, 2, 3, 6}) {
        const double p = weight[std::size_t(s)] / 170.0;
        EXPECT_NEAR(wins[std::size_t(s)], spins * p, 4 * std::sqrt(spins * p * (1 - p))) << "slice " << s;
    }
}

TEST_F(LuckySpinTest, ASpinPaysCoinsOrAStoredPieceAndRebuildsThePrizesASecondLater) {
    GameRes::SetLevel(Level_type::Normal, 2);
    dm->chessManager.highestRangerLevel = 4;
    dm->chessManager.highestMeleeLevel = 4;
    // Only the coin slice of 612 and the piece slice can be drawn.
    std::vector<WheelPiece> slices = {coin("c1"), coin("c2"), other(0), other(0), other(0)};
    build(slices);
    wheel->wheelPieces[0].chanceRate = 0;
    const int before = gold();
    int raised = 0;
    Tovu::DataManager::OnAddCoin += [&](int, int, float delay) {
        ++raised;
        EXPECT_EQ(delay, 0.5f);
    };
    wheel->wheelPieces[4].chanceRate = 0;
    button("SpinFree").onClick.Invoke();
    EXPECT_TRUE(wheel->isSpinning);
    button("Close").onClick.Invoke();  // refused while turning
    EXPECT_TRUE(wheel->holder->activeSelf());
    ASSERT_TRUE(Engine::runUntil([&] { return !wheel->isSpinning; }, 6));
    EXPECT_EQ(gold(), before + 612);
    EXPECT_EQ(raised, 1);
    // A second later the table is rebuilt (the weights are set again).
    Engine::runFor(1.1);
    EXPECT_EQ(wheel->wheelPieces[0].chanceRate, 50);

    // Now only the piece slice: one stored reinforcement, shown on the card
    // that flies off and hides.
    wheel->wheelPieces[0].chanceRate = 0;
    wheel->wheelPieces[1].chanceRate = 0;
    const WheelPiece piece = wheel->wheelPieces[4];
    wheel->Spin();
    ASSERT_TRUE(Engine::runUntil([&] { return !wheel->isSpinning; }, 6));
    EXPECT_EQ(gold(), before + 612);
    ASSERT_EQ(dm->chessManager.reinforcement.size(), 1u);
    EXPECT_EQ(dm->chessManager.reinforcement[0], Tovu::ChessStats(piece.chessType, piece.level, 0));
    auto stored = Tovu::ChessManager::fromJson(davazi::sdk::PlayerPrefsUtil::chessInfo(), "chess_info");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->reinforcement, dm->chessManager.reinforcement);
    GameObject* card = wheel->reward.get();
    EXPECT_TRUE(card->activeSelf());
    EXPECT_EQ(card->children()[1]->GetComponent<platform::ui::Text>()->text, "X1");
    Engine::runFor(2.1);
    EXPECT_FALSE(card->activeSelf());
}

TEST_F(LuckySpinTest, TheFreeSpinWaitsFiveMinutesOnTheUtcClock) {
    build(fiveInTheDraw());
    // A fresh install: a free spin is ready.
    EXPECT_EQ(timeText(), "SPIN");
    EXPECT_TRUE(badgeShown());
    EXPECT_FALSE(adButtonShown());
    EXPECT_FALSE(PlayerPrefs::GetString("last_time_spin").empty());

    button("SpinFree").onClick.Invoke();
    const std::string stored = PlayerPrefs::GetString("next_time_spin");
    // Five minutes from now, in UTC, in the one stored form.
    EXPECT_EQ(stored.rfind("2025-01-15T10:05:00.", 0), 0u) << stored;
    EXPECT_EQ(stored.back(), 'Z');
    EXPECT_EQ(LuckySpin::parseTime(stored), platform::DateTime::UtcNow().addMinutes(5));
    Engine::step();
    EXPECT_TRUE(timeText() == "FREE IN 04:59" || timeText() == "FREE IN 05:00") << timeText();
    EXPECT_FALSE(button("SpinFree").interactable);
    EXPECT_TRUE(adButtonShown());
    EXPECT_FALSE(badgeShown());
    Engine::runFor(61);
    EXPECT_EQ(timeText(), "FREE IN 03:58");

    // The wait is measured in UTC: a change of the device's time zone leaves it.
    host::Clock::setUtcOffsetMinutes(-180);
    Engine::step();
    EXPECT_EQ(timeText(), "FREE IN 03:58");
    Engine::background(4 * 60);
    Engine::step();
    EXPECT_EQ(timeText(), "SPIN");
    EXPECT_TRUE(button("SpinFree").interactable);
    EXPECT_FALSE(adButtonShown());
    EXPECT_TRUE(badgeShown());
}

TEST_F(LuckySpinTest, StoredTextThatDoesNotReadIsAReadyFreeSpin) {
    build(fiveInTheDraw());
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"2025-01-15T10:03:00.0000000Z", "FREE IN 02:59"},
        {"1/15/2025 10:03:00 AM", "SPIN"},  // another program's local form
        {"2025-02-30T10:03:00Z", "SPIN"},
        {"garbage", "SPIN"},
        {"abc", "SPIN"},  // fewer than 4 characters: ready
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetString("next_time_spin", c.text);
        Engine::step();
        EXPECT_EQ(timeText(), c.shown) << c.text;
        EXPECT_EQ(button("SpinFree").interactable, std::string(c.shown) == "SPIN") << c.text;
    }
    // The stored text is read when it changes, not at every frame.
    host::LogCapture::clear();
    PlayerPrefs::SetString("next_time_spin", "15.01.2025 10:03");
    Engine::runFrames(30);
    EXPECT_EQ(host::LogCapture::count("does not read as a time"), 1u);
    EXPECT_EQ(LuckySpin::parseTime(LuckySpin::formatTime(platform::DateTime(2031, 7, 4, 23, 59, 58, 0))),
              platform::DateTime(2031, 7, 4, 23, 59, 58, 0));
}

// ---------------------------------------------------------------- with the ads hub

class LuckySpinAdTest : public LuckySpinTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hub.build({.networks = {3}});
        hub.start();
        hub.hub->currConfig.giftStepShowCircle = {3};
        hub.hub->currConfig.giftStepShowRe = {};
        hub.hub->currConfig.giftDeltatime = 0;  // no gap between two rewarded shows
        hub.hub->initListGift();
        hub.net(3).setLoaded(app::standins::ScriptedNetwork::Kind::Gift, "gift_Booster");
        dm = GameObject::Create("DataManager")->AddComponent<Tovu::DataManager>();
    }
    testsupport::AdsHubScene hub;
};

TEST_F(LuckySpinAdTest, AnAdSpinTurnsOnlyOnARewardAndAFreeSpinDuringItIsKept) {
    build(fiveInTheDraw());
    using Step = app::standins::ScriptedNetwork::ShowStep;
    using Ev = app::standins::ScriptedNetwork::ShowEvent;
    // Closed before the reward: no spin.
    hub.net(3).script("gift_Booster").show.timeline = {Step{Ev::Displayed, 0.1f}, Step{Ev::Dismissed, 0.5f}};
    wheel->SpinWithAD();
    Engine::runFor(2);
    EXPECT_FALSE(wheel->isSpinning);
    EXPECT_EQ(wheel->lastWinner(), -1);
    EXPECT_EQ(hub.net(3).count("showGift"), 1);

    // Rewarded: the wheel turns.
    hub.net(3).script("gift_Booster").show = {};
    hub.net(3).setLoaded(app::standins::ScriptedNetwork::Kind::Gift, "gift_Booster");
    wheel->SpinWithAD();
    ASSERT_TRUE(Engine::runUntil([&] { return wheel->isSpinning; }, 2));
    EXPECT_EQ(hub.net(3).count("showGift"), 2);

    // A free spin pressed while it turns neither starts a second turn nor spends the free spin.
    button("SpinFree").onClick.Invoke();
    EXPECT_EQ(PlayerPrefs::GetString("next_time_spin"), "");
    wheel->SpinWithAD();
    EXPECT_EQ(hub.net(3).count("showGift"), 2);
    ASSERT_TRUE(Engine::runUntil([&] { return !wheel->isSpinning; }, 6));
    Engine::step();
    EXPECT_EQ(timeText(), "SPIN");
    EXPECT_TRUE(button("SpinFree").interactable);
}

}  // namespace
