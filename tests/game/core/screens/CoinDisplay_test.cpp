// The coin and level bar: the stored values, and the count that follows every
// gold change made through DataManager::AddCoin.
#include "game/core/screens/CoinDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetScene.h"
#include "foundation/GameRes.h"
#include "game/core/screens/ScreenWidgets.h"
#include "host/Host.h"

namespace {

using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::RES_type;
using host::Engine;
using Tovu::CoinDisplay;

// Builds the bar on the widget canvas, puts a known balance and level in store, and then samples
// the coin label frame by frame while a change counts through. DataManager::AddCoin stores the new
// gold at once and the label catches up later, so the tests look at the stored value and the label
// separately. startWith must run before a change, since it sets the balance from which the count
// begins.
class CoinDisplayTest : public widgetscene::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        display = Tovu::BuildCoinDisplay(canvas);
        Engine::step();
    }
    void startWith(int gold, int level = 1) {
        // AddRes takes a difference, so the balance held so far is subtracted to land on the exact
        // amount. It bypasses AddCoin, and the label is set by Initialize instead of by a count.
        GameRes::AddRes(RES_type::GOLD, gold - GameRes::getRes(RES_type::GOLD, 0), "test", false, 0, nullptr);
        GameRes::SetLevel(Level_type::Normal, level);
        display->Initialize();
    }
    std::string coins() const { return display->coinText.get()->text; }
    std::string level() const { return display->levelText.get()->text; }
    // The coin label at every frame for `seconds`, repeats dropped.
    std::vector<std::string> labelsFor(double seconds) {
        std::vector<std::string> seen{coins()};
        // Frames are counted at 60 per second and rounded: 0.7 s gives 42 steps.
        const int frames = int(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            Engine::step();
            if (coins() != seen.back()) seen.push_back(coins());
        }
        return seen;
    }
    CoinDisplay* display = nullptr;
};

TEST_F(CoinDisplayTest, ShowsTheStoredBalanceInShortFormAndTheLevel) {
    startWith(1234567, 7);
    // The short form cuts off and keeps no decimals, so 1234567 becomes 1M.
    EXPECT_EQ(coins(), "1M");
    EXPECT_EQ(level(), "Level 7");
}

TEST_F(CoinDisplayTest, AGoldChangeCountsFromTheOldBalanceToTheNewAfterItsDelay) {
    startWith(100, 3);
    data->AddCoin(500, 1.6f, "reward");
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), 600);  // stored at once
    Engine::runFor(1.5);
    EXPECT_EQ(coins(), "100");  // the label waits out the delay

    // Together with the 1.5 s above this reaches 2.2 s, enough for the 1.6 s delay and the count
    // after it.
    const auto seen = labelsFor(0.7);
    ASSERT_GE(seen.size(), 5u) << "a count, not a jump";
    EXPECT_EQ(seen.back(), "600");
    // Strictly rising numbers rule out a count that overshoots or starts again.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(std::stoi(seen[i]), std::stoi(seen[i - 1]));
    EXPECT_FALSE(display->tween.IsActive());
}

TEST_F(CoinDisplayTest, ASecondChangeCompletesTheFirstCountAndCountsItsOwnSpan) {
    startWith(1000);
    data->AddCoin(200, 0, "buy_ally");
    Engine::runFor(0.1);
    // The first count must still be running here, or the next change would have nothing to
    // complete.
    ASSERT_NE(coins(), "1200");

    data->AddCoin(-300, 0, "buy_ally");
    EXPECT_EQ(coins(), "1200");  // the first count ended on its end value
    const auto seen = labelsFor(0.7);
    EXPECT_EQ(seen.front(), "1200");
    EXPECT_EQ(seen.back(), "900");
    // Falling at each change from 1200 shows that the second count starts at the first one's end
    // and not at 1000.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(std::stoi(seen[i]), std::stoi(seen[i - 1]));
}

TEST_F(CoinDisplayTest, ACountDownAcrossTenThousandSwitchesFromThousandsToDigits) {
    startWith(12345);
    // A change of -2346, written as a difference to show the target of 9999.
    data->AddCoin(9999 - 12345, 0, "buy_ally");
    const auto seen = labelsFor(0.7);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], "12K");
    EXPECT_EQ(seen[1], "11K");
    EXPECT_EQ(seen[2], "10K");
    for (std::size_t i = 3; i < seen.size(); ++i) {
        // This check is needed beside the next one, because std::stoi would read 10K as 10 and
        // pass it.
        EXPECT_EQ(seen[i].find('K'), std::string::npos) << seen[i];
        EXPECT_LT(std::stoi(seen[i]), 10000);
    }
    EXPECT_EQ(seen.back(), "9999");
}

TEST_F(CoinDisplayTest, TheCountEndsOnTheStoredValuesAndAGoneDisplayIgnoresChanges) {
    startWith(50, 2);
    data->AddCoin(10, 0, "reward");
    GameRes::SetLevel(Level_type::Normal, 3);  // a level change the count did not see
    Engine::runFor(0.7);
    EXPECT_EQ(coins(), "60");
    EXPECT_EQ(level(), "Level 3");

    platform::GameObject::Destroy(&display->gameObject());
    // The frame lets the destruction take effect before the next change is announced.
    Engine::step();
    data->AddCoin(10, 0, "reward");  // no handler left to crash
    Engine::runFor(0.7);
    // 50 + 10 + 10: the second change is stored although no bar is left to show it.
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), 70);
}

}  // namespace
