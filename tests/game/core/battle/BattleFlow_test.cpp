#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BattleScene.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/fighter/DamageInfo.h"
#include "game/core/save/ChessManager.h"
#include "host/sim/FirebaseSim.h"
#include "platform/PlayerPrefs.h"
#include "support/MathChecks.h"

namespace {

using battletest::BattleSceneTest;
using davazi::sdk::PlayerPrefsUtil;
using platform::Quaternion;
using platform::Vector3;
using Tovu::AICharacter;
using Tovu::BattleState;
using Tovu::ChessType;
using Tovu::GameManager;

bool logged(const std::string& name) {
    const auto names = host::sim::CustomAnalyticsLog::names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void hit(AICharacter* f, float damage) {
    Tovu::DamageInfo info;
    info.damage = damage;
    f->OnTakeDamage(info);
}

// Every fighter of the list takes a blow far beyond its health, walking a
// copy: each death changes the battle's list.
void killAll(const std::vector<AICharacter*>& side) {
    const std::vector<AICharacter*> copy = side;
    for (AICharacter* f : copy) hit(f, f->stats.health * 3);
}

// Faces the fight's camera mark on the horizontal plane.
::testing::AssertionResult facesMark(const AICharacter* f, const Vector3& mark) {
    Vector3 d = mark - f->transform().position();
    d.y = 0;
    return testsupport::sameRotation(f->transform().rotation(), Quaternion::LookRotation(d));
}

class BattleFlowTest : public BattleSceneTest {
protected:
    Vector3 mark() const { return battle->cameraPos2->transform().position(); }
    std::vector<Tovu::ChessStats> storedPieces() const {
        auto r = Tovu::ChessManager::fromJson(PlayerPrefsUtil::chessInfo(), "chess_info");
        return r ? r->chessPieces : std::vector<Tovu::ChessStats>{};
    }
};

TEST_F(BattleFlowTest, TheStartActivatesBothSidesHidesTheGridAndSumsTheirHealth) {
    AICharacter* a = ally(2, ChessType::MELEE, 0);
    AICharacter* b = ally(1, ChessType::RANGER, 3);
    AICharacter* e = enemy(1, ChessType::MELEE, 2);
    Prepare();
    EXPECT_EQ(GameManager::GameState, Tovu::GameState::ENDGAME);
    EXPECT_TRUE(allyTile(0)->visible());
    EXPECT_FALSE(battle->gridEnemy()[0]->visible());

    battle->StartBattle();
    EXPECT_EQ(GameManager::BattleState, BattleState::FIGHT);
    EXPECT_EQ(battle->allyFighter, (std::vector<AICharacter*>{a, b}));
    EXPECT_TRUE(a->isActive && b->isActive && e->isActive);
    for (auto& t : battle->gridAlly()) EXPECT_FALSE(t->visible());
    EXPECT_FLOAT_EQ(battle->totalAllyHealth(), a->stats.health + b->stats.health);
    EXPECT_FLOAT_EQ(battle->totalEnemyHealth(), e->stats.health);
    EXPECT_FLOAT_EQ(battle->currentAllyHealth(), battle->totalAllyHealth());
    EXPECT_FLOAT_EQ(battle->enemyHealthLeft(), 1);
}

TEST_F(BattleFlowTest, AWonBattleClearsTheEnemyRosterLogsTheWinAndTheAlliesCelebrateHalfASecondLater) {
    AICharacter* a = ally(1, ChessType::MELEE, 0);
    AICharacter* b = ally(1, ChessType::RANGER, 4);
    enemy(1, ChessType::MELEE, 2);
    enemy(1, ChessType::RANGER, 12);
    PlayerPrefsUtil::countLose(2);
    platform::PlayerPrefs::SetString("chess_enemy_pref", R"({"chessPieces":[]})");
    Prepare();
    // Two losses in a row: the air support is offered with a special melee
    // fighter of level 5 at least (the best melee piece is level 1), which
    // resets the loss count.
    AICharacter* special = battle->characterSupport();
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->level, 5);
    EXPECT_EQ(PlayerPrefsUtil::countLose(), 0);
    PlayerPrefsUtil::countLose(1);
    battle->StartBattle();
    const Quaternion before = a->transform().rotation();

    killAll(battle->enemyCrowd);
    EXPECT_EQ(GameManager::BattleState, BattleState::FINISH);
    EXPECT_TRUE(battle->enemyCrowd.empty());
    EXPECT_TRUE(endGame->gameObject().activeSelf());
    EXPECT_FALSE(panel->gameObject().activeSelf());
    // The blows went far beyond the enemies' health: nothing is left, never less.
    EXPECT_FLOAT_EQ(battle->currentEnemyHealth(), 0);
    EXPECT_FLOAT_EQ(battle->enemyHealthLeft(), 0);
    EXPECT_EQ(PlayerPrefsUtil::countLose(), 0);
    EXPECT_EQ(platform::PlayerPrefs::GetString("chess_enemy_pref", "unset"), "");
    // The result screen raised the level before the event reads it.
    EXPECT_TRUE(logged("level_002_win"));
    EXPECT_EQ(storedPieces(), (std::vector<Tovu::ChessStats>{{ChessType::MELEE, 1, 0}, {ChessType::RANGER, 1, 4}}));
    // The declined special fighter leaves with the battle's end.
    EXPECT_EQ(battle->characterSupport(), nullptr);

    host::Engine::runFor(0.4);
    EXPECT_TRUE(testsupport::sameRotation(a->transform().rotation(), before));
    host::Engine::runFor(0.2);
    EXPECT_TRUE(facesMark(a, mark()));
    EXPECT_TRUE(facesMark(b, mark()));

    // A second finish (a death in the same frame) changes nothing.
    battle->FinishBattle(false);
    EXPECT_EQ(PlayerPrefsUtil::countLose(), 0);
    EXPECT_FALSE(logged("level_001_lose"));
}

TEST_F(BattleFlowTest, ALostBattleKeepsTheFallenPiecesCountsTheLossAndTheEnemiesCelebrate) {
    ally(3, ChessType::MELEE, 6);
    ally(1, ChessType::RANGER, 0);
    AICharacter* e1 = enemy(1, ChessType::MELEE, 2);
    AICharacter* e2 = enemy(1, ChessType::MELEE, 3);
    platform::PlayerPrefs::SetString("chess_enemy_pref", "kept");
    Prepare();
    battle->StartBattle();
    const float total = battle->totalEnemyHealth();
    hit(e1, 10);

    killAll(battle->allyFighter);
    EXPECT_EQ(GameManager::BattleState, BattleState::FINISH);
    EXPECT_TRUE(endGame->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(battle->enemyHealthLeft(), (total - 10) / total);
    EXPECT_EQ(PlayerPrefsUtil::countLose(), 1);
    EXPECT_EQ(PlayerPrefsUtil::countShowTutorial(), 1);
    EXPECT_EQ(platform::PlayerPrefs::GetString("chess_enemy_pref"), "kept");
    EXPECT_TRUE(logged("level_001_lose"));
    // Both pieces fell; both stay in the roster, on their tiles.
    host::Engine::step();
    EXPECT_EQ(storedPieces(), (std::vector<Tovu::ChessStats>{{ChessType::MELEE, 3, 6}, {ChessType::RANGER, 1, 0}}));
    EXPECT_TRUE(facesMark(e1, mark()));
    EXPECT_TRUE(facesMark(e2, mark()));
}

// The fight on the engine clock, started by the start request: the fighters
// walk, strike through their animation events and fire projectiles, and the
// killing blows end the battle inside those walks. The battle ends once, with
// the side left standing, and every survivor celebrates.
TEST_F(BattleFlowTest, AFightStartedByTheStartRequestRunsToItsEndOnTheEngineClock) {
    struct Case {
        const char* what;
        int allyLevel;
        ChessType allyType;
        int enemies;
        bool won;
    };
    for (const Case& c : {Case{"a strong swordsman", 7, ChessType::MELEE, 2, true},
                          Case{"a strong archer", 6, ChessType::RANGER, 2, true},
                          Case{"a weak archer against many", 1, ChessType::RANGER, 5, false}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ally(c.allyLevel, c.allyType, 2);
        for (int i = 0; i < c.enemies; ++i) enemy(c.won ? 1 : 3, ChessType::MELEE, i);
        Prepare();
        const auto id = GameManager::onBattleStart.subscribe([b = battle->handle<Tovu::BattleController>()] {
            if (auto* battle = b.get()) battle->StartBattle();
        });
        Tovu::GameManager::onBattleStart.raise();
        Tovu::GameManager::onBattleStart.unsubscribe(id);
        ASSERT_EQ(GameManager::BattleState, BattleState::FIGHT);
        ASSERT_TRUE(host::Engine::runUntil([] { return GameManager::BattleState == BattleState::FINISH; }, 120));
        EXPECT_EQ(battle->enemyCrowd.empty(), c.won);
        EXPECT_EQ(battle->allyFighter.empty(), !c.won);
        EXPECT_TRUE(logged(c.won ? "level_002_win" : "level_001_lose"));
        EXPECT_FALSE(logged(c.won ? "level_001_lose" : "level_001_win"));
        host::Engine::runFor(1);
        for (AICharacter* f : c.won ? battle->allyFighter : battle->enemyCrowd) EXPECT_TRUE(facesMark(f, mark()));
        const float left = battle->enemyHealthLeft();
        EXPECT_TRUE(c.won ? left == 0 : (left > 0 && left <= 1)) << left;
    }
}

TEST_F(BattleFlowTest, AFightWithAnEmptySideFinishesAtOnce) {
    struct Case {
        const char* what;
        bool allies, enemies, won;
    };
    for (const Case& c : {Case{"no enemies", true, false, true}, Case{"no allies", false, true, false},
                          Case{"nobody", false, false, false}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.allies) ally(1, ChessType::MELEE, 0);
        if (c.enemies) enemy(1, ChessType::MELEE, 0);
        Prepare();
        battle->StartBattle();
        EXPECT_EQ(GameManager::BattleState, BattleState::FINISH);
        EXPECT_TRUE(logged(c.won ? "level_002_win" : "level_001_lose"));
        EXPECT_EQ(PlayerPrefsUtil::countLose(), c.won ? 0 : 1);
        // No health on a side is no health left, never a division by zero.
        const float left = battle->enemyHealthLeft();
        EXPECT_TRUE(std::isfinite(left));
        EXPECT_FLOAT_EQ(left, c.enemies ? 1.0f : 0.0f);
    }
}

}  // namespace
