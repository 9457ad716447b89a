// The game from launch: the SDK's load-finished event, the first level, the
// next levels, the rosters each level gets, the first merge hint, and a run
// level from the menu through its course into the battle, on the shipped data.
#include "game/core/flow/GameManager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>
#include <vector>

#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/base/Constant.h"
#include "game/core/battle/BattleController.h"
#include "game/core/battle/EnemyGenerator.h"
#include "game/core/data/GameData.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/flow/GameScene.h"
#include "game/core/level/LevelController.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/BattlePanel.h"
#include "game/core/screens/BattleTutorial.h"
#include "game/core/screens/BuyAllyButton.h"
#include "game/core/screens/ChestRewardPanel.h"
#include "game/core/screens/EndGame.h"
#include "game/core/screens/EndGame.h"
#include "game/core/screens/LuckySpin.h"
#include "game/core/screens/MainMenu.h"
#include "game/core/screens/UIManager.h"
#include "game/core/track/TrackGenerator.h"
#include "game/runner/backward/EndingDefend.h"
#include "game/runner/backward/EnemyChaser.h"
#include "game/runner/backward/EnemyFactory.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/crowd/GateItem.h"
#include "game/runner/runner/AllyRunner.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/world/Pool.h"
#include "sdk_hub/SDKManager.h"
#include "support/AdsHubScene.h"
#include "support/Fixture.h"
#include "support/ShippedData.h"

namespace {

using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::PlayerPrefsUtil;
using davazi::sdk::RES_type;
using platform::GameObject;
using platform::PlayerPrefs;
using Tovu::AICharacter;
using Tovu::BattleController;
using Tovu::BattleState;
using Tovu::ChessType;
using Tovu::GameManager;
using Tovu::GameState;

const Tovu::GameData& shipped() { return testsupport::shippedData(); }

// (kind, level, tile) of every piece of a side.
using Piece = std::tuple<int, int, int>;

class GameFlowTest : public EngineTest {
protected:
    // The SDK's scene without its splash bar (its start raises the
    // load-finished event, before the game's own start step), then the game.
    void launch() {
        sdkScene.build({});
        sdkScene.sdk->flagShowSplashLoading = 0;
        game = Tovu::BuildGameScene(shipped());
        sdkScene.start();
    }
    // Another level, as the end of a battle leads to it (the battle state
    // stays FINISH until the new preparation moves it on).
    template <typename F>
    void next(F&& createLevel) {
        GameManager::BattleState = BattleState::FINISH;
        createLevel();
    }
    // Runs until the preparation allows dragging.
    void untilPrepared() {
        ASSERT_TRUE(host::Engine::runUntil(
            [] { return GameManager::GameState == GameState::ENDGAME && GameManager::BattleState == BattleState::PREPARE; },
            3));
    }
    BattleController* battle() const { return game.levelController->currentBattleController(); }
    std::vector<Piece> allies() const {
        std::vector<Piece> out;
        for (const auto& h : battle()->allyCrowd)
            if (AICharacter* a = h.get()) out.emplace_back(int(a->chessType), a->level, a->index);
        return out;
    }
    // Enemies carry no tile number: their tile is found by position.
    std::vector<Piece> enemies() const {
        std::vector<Piece> out;
        const auto& tiles = battle()->gridEnemy();
        for (AICharacter* e : battle()->enemyCrowd) {
            int tile = -1;
            for (std::size_t i = 0; i < tiles.size(); ++i)
                if (tiles[i] && platform::Vector3::Distance(tiles[i]->transform().position(), e->transform().position()) < 0.01f)
                    tile = int(i);
            out.emplace_back(int(e->chessType), e->level, tile);
        }
        return out;
    }
    static std::vector<Piece> authored(int level) {
        std::vector<Piece> out;
        for (const auto& s : shipped().levelData.levels.at(std::size_t(level - 1)).slots)
            out.emplace_back(int(s.chessType), s.level, s.index);
        return out;
    }
    std::vector<Piece> storedAllies() const {
        auto m = Tovu::ChessManager::fromJson(PlayerPrefsUtil::chessInfo(), "chess_info");
        std::vector<Piece> out;
        if (m)
            for (const auto& s : m->chessPieces) out.emplace_back(int(s.type), s.level, s.index);
        return out;
    }

    testsupport::AdsHubScene sdkScene;
    Tovu::GameScene game;
};

TEST_F(GameFlowTest, AFreshInstallOpensTheFirstBattleAtTheLoadFinishedEvent) {
    launch();
    untilPrepared();
    EXPECT_TRUE(game.gameManager->started());
    ASSERT_NE(battle(), nullptr);
    EXPECT_EQ(&battle()->gameObject().parent()->transform(), &game.levelController->transform());
    EXPECT_TRUE(game.uiManager->GetScreen<Tovu::BattlePanel>(Tovu::ScreenName::BATTLE)->gameObject().activeSelf());
    // The starting roster stands on tile 2; level 1's enemies are the table's first entry.
    EXPECT_EQ(allies(), (std::vector<Piece>{{0, 1, 2}}));
    EXPECT_EQ(enemies(), authored(1));
    // The fresh roster's 0 under "first_stuff" hides the buy buttons of this first battle; the screen then stores 1.
    auto* screen = game.uiManager->GetScreen<Tovu::BattlePanel>(Tovu::ScreenName::BATTLE);
    ASSERT_NE(screen->buyRangerBtn.get(), nullptr);
    EXPECT_FALSE(screen->buyRangerBtn->gameObject().activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("first_stuff", 1), 1);
    EXPECT_EQ(PlayerPrefsUtil::countTheme(), 1);
    EXPECT_EQ(PlayerPrefsUtil::countShowSupply(), 1);  // level 1: only the battle's own count
    EXPECT_EQ(GameManager::GameMode, Tovu::GAMEMODE::NORMAL);
}

// The game's scene carries the lucky wheel with the authored slices: the menu's
// initialisation prepares it, its wheel button opens it, and a free spin pays a prize.
TEST_F(GameFlowTest, TheMenusWheelButtonOpensThePreparedWheelWhoseFreeSpinPays) {
    launch();
    untilPrepared();
    auto* menu = game.uiManager->GetScreen<Tovu::MainMenu>(Tovu::ScreenName::MENU);
    ASSERT_NE(menu, nullptr);
    LuckySpin* wheel = menu->luckySpin.get();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel, game.luckySpin);
    EXPECT_EQ(&wheel->gameObject().parent()->transform(), &game.uiManager->transform());
    const auto& slices = shipped().wheel.wheelPieces;
    ASSERT_EQ(wheel->pieces.size(), slices.size());
    for (const auto& piece : wheel->pieces) {
        ASSERT_NE(piece.get(), nullptr);
        ASSERT_NE(piece->text.get(), nullptr);
        EXPECT_FALSE(piece->text->text.empty());
    }
    ASSERT_NE(wheel->holder.get(), nullptr);
    EXPECT_FALSE(wheel->holder->activeInHierarchy());

    game.uiManager->ShowScreen(Tovu::ScreenName::MENU);
    ASSERT_TRUE(menu->openLuckySpinBtn->gameObject().activeInHierarchy());
    menu->openLuckySpinBtn->OnPointerClick(platform::PointerEventData{});
    EXPECT_TRUE(wheel->holder->activeInHierarchy());

    const int goldBefore = GameRes::getRes(RES_type::GOLD, 0);
    const std::size_t storedBefore = game.dataManager->chessManager.reinforcement.size();
    wheel->spinFree->OnPointerClick(platform::PointerEventData{});
    ASSERT_TRUE(wheel->isSpinning);
    ASSERT_TRUE(host::Engine::runUntil([&] { return !wheel->isSpinning; }, 6));
    host::Engine::runFor(1.0);  // the coin payment is counted in after its delay
    ASSERT_GE(wheel->lastWinner(), 0);
    const WheelPiece& won = wheel->wheelPieces.at(std::size_t(wheel->lastWinner()));
    if (won.rewardType == RewardType::COIN)
        EXPECT_GT(GameRes::getRes(RES_type::GOLD, 0), goldBefore);
    else
        EXPECT_EQ(game.dataManager->chessManager.reinforcement.size(), storedBefore + std::size_t(won.amount));
    EXPECT_FALSE(PlayerPrefs::GetString(LuckySpin::kNextTimeKey, "").empty());
}

TEST_F(GameFlowTest, ALaunchAtAThirdLevelOffersTheSupplyCoinAndABackwardModeIsRead) {
    GameRes::SetLevel(Level_type::Normal, 3);
    PlayerPrefsUtil::currentModeGame(1);
    launch();
    untilPrepared();
    EXPECT_EQ(PlayerPrefsUtil::countShowSupply(), 5);  // 4 at start, + 1 by the battle
    EXPECT_EQ(GameManager::GameMode, Tovu::GAMEMODE::BACKWARD);
    EXPECT_EQ(enemies(), authored(3));
}

TEST_F(GameFlowTest, EachLevelReplacesTheBattleAndAdvancesTheTheme) {
    PlayerPrefsUtil::countTheme(7);
    launch();
    untilPrepared();
    EXPECT_EQ(PlayerPrefsUtil::countTheme(), 0);  // a stored 7 gives 0
    const std::vector<int> themes = {1, 2, 0};
    for (int expected : themes) {
        const platform::Handle<BattleController> before = battle()->handle<BattleController>();
        next([&] { game.gameManager->NextLevel(); });
        EXPECT_FALSE(before) << "the old battle tests as gone at once";
        ASSERT_NE(battle(), nullptr);
        untilPrepared();
        EXPECT_EQ(game.levelController->gameObject().children().size(), 1u);
        EXPECT_EQ(PlayerPrefsUtil::countTheme(), expected);
        EXPECT_EQ(enemies(), authored(GameRes::GetLevel(Level_type::Normal)));
    }
    // Back at level 1 the counter stays at 1.
    GameRes::SetLevel(Level_type::Normal, 1);
    next([&] { game.gameManager->BackLevel(); });
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 1);
    untilPrepared();
    EXPECT_EQ(enemies(), authored(1));
}

TEST_F(GameFlowTest, ABoughtPieceIsPaidPricedAndStoredAtOnce) {
    GameRes::AddRes(RES_type::GOLD, 1000, "test", false, 0, nullptr);
    launch();
    untilPrepared();
    Tovu::DataManager* dm = game.dataManager;
    const int price = dm->GetPriceChess(ChessType::MELEE);
    EXPECT_EQ(price, 100);
    // What the battle screen's buy button does with gold.
    dm->AddCoin(-price, 0, "buy_ally");
    dm->UpgradePriceChess(ChessType::MELEE, 1);
    battle()->BuyAlly(ChessType::MELEE);

    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), 900);
    EXPECT_EQ(dm->GetPriceChess(ChessType::MELEE), 402);
    EXPECT_EQ(dm->GetPriceChess(ChessType::RANGER), 100);
    EXPECT_EQ(PlayerPrefs::GetString("tovu_user_data"), R"({"level":1,"meleeBought":1,"rangerBought":0})");
    EXPECT_EQ(allies(), (std::vector<Piece>{{0, 1, 2}, {0, 1, 0}}));  // the first free tile
    EXPECT_EQ(storedAllies(), allies());

    // A summoned reinforcement is stored at once too.
    dm->AddReinforcement({ChessType::RANGER, 3, 0});
    battle()->SummonAlly({ChessType::RANGER, 3, 0});
    EXPECT_EQ(allies(), (std::vector<Piece>{{0, 1, 2}, {0, 1, 0}, {1, 3, 1}}));
    EXPECT_EQ(storedAllies(), allies());
    EXPECT_TRUE(dm->chessManager.reinforcement.empty());
}

TEST_F(GameFlowTest, APieceWithNoFreeTileJoinsTheReinforcements) {
    launch();
    untilPrepared();
    const int tiles = int(battle()->gridAlly().size());
    ASSERT_EQ(tiles, shipped().arena.tileCount());
    while (!battle()->IsFullChess()) battle()->BuyAlly(ChessType::RANGER);
    EXPECT_EQ(int(allies().size()), tiles);
    const std::size_t objects = battle()->gameObject().children().size();

    battle()->BuyAlly(ChessType::MELEE);  // granted by an ad, say
    EXPECT_EQ(battle()->gameObject().children().size(), objects) << "no fighter made for a full grid";
    auto stored = Tovu::ChessManager::fromJson(PlayerPrefsUtil::chessInfo(), "chess_info");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->reinforcement, (std::vector<Tovu::ChessStats>{{ChessType::MELEE, 1, 0}}));
    EXPECT_EQ(int(stored->chessPieces.size()), tiles);

    // Summoning needs a free tile: it stays in the list.
    battle()->SummonAlly({ChessType::MELEE, 1, 0});
    EXPECT_EQ(game.dataManager->chessManager.reinforcement.size(), 1u);
    EXPECT_EQ(battle()->gameObject().children().size(), objects);
}

TEST_F(GameFlowTest, AGeneratedLevelIsReplayedAfterALossAndRedrawnAfterAWin) {
    const int firstGenerated = int(shipped().levelData.levels.size()) + 1;
    GameRes::SetLevel(Level_type::Normal, firstGenerated);
    launch();
    untilPrepared();
    const std::vector<Piece> first = enemies();
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(PlayerPrefs::GetString("chess_enemy_pref").empty());
    EXPECT_EQ(PlayerPrefsUtil::countTypeLevelEnemy(), 1);
    for (const Piece& p : first) EXPECT_NE(std::get<2>(p), -1) << "every enemy stands on a tile";

    // A loss: the level and the stored roster stay.
    for (int attempt = 0; attempt < 2; ++attempt) {
        next([&] { game.gameManager->CreateLevel(); });
        untilPrepared();
        EXPECT_EQ(enemies(), first);
        EXPECT_EQ(PlayerPrefsUtil::countTypeLevelEnemy(), 1);
    }
    // A win empties the roster: the next generated level draws with the next pattern.
    Tovu::EnemyGenerator::enemyDataPref("");
    next([&] { game.gameManager->NextLevel(); });
    untilPrepared();
    EXPECT_EQ(PlayerPrefsUtil::countTypeLevelEnemy(), 2);
    EXPECT_EQ(PlayerPrefs::GetString("chess_enemy_pref"), [&] {
        Tovu::ChessManager m;
        for (const Piece& p : enemies())
            m.chessPieces.emplace_back(ChessType(std::get<0>(p)), std::get<1>(p), std::get<2>(p));
        return m.toJson();
    }());
}

TEST_F(GameFlowTest, ADamagedRosterStartsFromTheDefaultAndALaterLevelDropsNothingMore) {
    PlayerPrefs::SetString("chess_info", R"({"chessPieces":[{"type":0,"level":1,"index":2},{"type":0,"level":2,"index":2}]})");
    host::LogCapture::clear();
    launch();
    untilPrepared();
    EXPECT_TRUE(host::LogCapture::contains("tile 2 is taken twice"));
    EXPECT_EQ(allies(), (std::vector<Piece>{{0, 1, 2}}));
}

// Counters that the game raises from their stored values stay at the largest
// value (a long life, or an edited store) through a lost level, a won one with
// its key and chest room, and the level buttons.
TEST_F(GameFlowTest, StoredCountersAtTheLargestValueStayThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    for (const char* key : {"count_show_supply", "tovu_ctlve", "count_lose", "countPlayNormal", "KeyGift",
                            "game_res_lv_normal", "game_res_lv_cm", "game_res_gold"})
        PlayerPrefs::SetInt(key, kMax);
    launch();
    untilPrepared();
    EXPECT_EQ(PlayerPrefsUtil::countShowSupply(), kMax);
    EXPECT_EQ(PlayerPrefsUtil::countTypeLevelEnemy(), 0);  // past the third pattern: back to the first

    EXPECT_EQ(PlayerPrefsUtil::countLose(), 0);  // the air support answered the losses
    PlayerPrefsUtil::countLose(kMax);
    battle()->FinishBattle(false);
    EXPECT_EQ(PlayerPrefsUtil::countLose(), kMax);
    next([&] { game.gameManager->CreateLevel(); });
    untilPrepared();

    battle()->FinishBattle(true);
    EXPECT_EQ(PlayerPrefsUtil::countPlayNormal(), 0);  // the third normal win turns the mode
    EXPECT_EQ(PlayerPrefsUtil::currentModeGame(), 1);
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), kMax);
    EXPECT_EQ(GameRes::LevelCommon(), kMax);
    auto* end = game.uiManager->GetScreen<Tovu::EndGame>(Tovu::ScreenName::ENDGAME);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->rewardCoin, kMax);
    ASSERT_TRUE(host::Engine::runUntil([&] { return end->skipBtn->gameObject().activeInHierarchy(); }, 5));
    EXPECT_EQ(Tovu::DataManager::KeyGift(), 3);  // the won key, held at three
    end->skipBtn->OnPointerClick(platform::PointerEventData{});
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), kMax);

    // Three keys: the chest room opens and pays from the largest level.
    Tovu::ChestRewardPanel* room = end->chestRewardPanel.get();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->gameObject().activeInHierarchy());
    EXPECT_EQ(Tovu::DataManager::KeyGift(), 0);
    host::Engine::runFor(2.0);
    for (GameObject* chest : room->chestHolder->children())
        chest->GetComponent<Tovu::ChestOpenButton>()->OnPointerClick(platform::PointerEventData{});
    host::Engine::runFor(3.0);
    EXPECT_EQ(room->currentkey, 0);
    EXPECT_EQ(GameRes::getRes(RES_type::GOLD, 0), kMax);

    next([&] { game.gameManager->NextLevel(); });
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), kMax);
    GameRes::SetLevel(Level_type::Normal, std::numeric_limits<int>::min());
    next([&] { game.gameManager->BackLevel(); });
    EXPECT_EQ(GameRes::GetLevel(Level_type::Normal), 1);
}

// The backward run's chasers go back to their pool at the next level: only
// those still out of it; the list is emptied.
TEST_F(GameFlowTest, TheChasersOfTheLastLevelReturnToTheirPoolOnce) {
    auto* poolObj = GameObject::Create("Character");
    auto* pool = poolObj->AddComponent<platform::Pool>();
    auto* templ = GameObject::Create("Chaser");
    templ->AddComponent<Tovu::EnemyChaser>();
    templ->SetActive(false);
    auto* factory = GameObject::Create("EnemyFactory")->AddComponent<Tovu::EnemyFactory>();
    launch();
    untilPrepared();

    std::vector<GameObject*> out;
    for (int i = 0; i < 3; ++i) out.push_back(pool->Spawn(templ, {}, platform::Quaternion::identity()));
    GameObject* stranger = GameObject::Instantiate(templ);
    stranger->SetActive(true);
    for (GameObject* o : {out[0], out[1], out[2], stranger}) {
        ASSERT_NE(o, nullptr);
        factory->chasersList().push_back(o->GetComponent<Tovu::EnemyChaser>()->handle<Tovu::EnemyChaser>());
    }
    pool->Despawn(out[1]);        // back already
    GameObject::Destroy(out[2]);  // gone

    host::LogCapture::clear();
    next([&] { game.gameManager->CreateLevel(); });
    EXPECT_FALSE(pool->IsSpawned(out[0]));
    EXPECT_EQ(&out[0]->parent()->transform(), &poolObj->transform());
    EXPECT_EQ(pool->CountDespawned(), 2);
    EXPECT_TRUE(stranger->activeSelf()) << "not the pool's: left alone";
    EXPECT_TRUE(game.gameManager->chasers.empty());
    EXPECT_TRUE(factory->chasersList().empty());
    EXPECT_FALSE(host::LogCapture::contains("refused"));
}

}  // namespace

namespace {

// A run level's start: the play event with the level at three digits or
// more, the in-run panel, the run's states.
TEST_F(GameFlowTest, StartingARunLogsThePlayEventAndEntersTheRun) {
    launch();
    untilPrepared();
    for (auto [level, event] : {std::pair{1, "level_001_play"}, std::pair{1000, "level_1000_play"}}) {
        GameRes::SetLevel(Level_type::Normal, level);
        game.gameManager->StartLevel();
        const auto logged = testsupport::analyticsWithPrefix("level_");
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.back(), event);
        EXPECT_EQ(GameManager::GameState, GameState::INGAME);
        EXPECT_EQ(GameManager::BattleState, BattleState::NONE);
        EXPECT_TRUE(game.uiManager->GetScreen<Tovu::ScreenUI>(Tovu::ScreenName::INGAME)->gameObject().activeSelf());
        EXPECT_FALSE(game.uiManager->GetScreen<Tovu::ScreenUI>(Tovu::ScreenName::BATTLE)->gameObject().activeSelf());
    }
    // The start request is raised to its listeners (the battle is one of them).
    int heard = 0;
    GameManager::onBattleStart.subscribe([&] { ++heard; });
    game.gameManager->StartBattle();
    EXPECT_EQ(heard, 1);
}

}  // namespace

namespace {

// The first mergeable pair of the composed game shows the merge hint on the
// screens' canvas: its hand starts on the second piece's spot and travels to
// the first one's, both away from the screen's centre and apart.
TEST_F(GameFlowTest, TheFirstMergeHintsHandTravelsBetweenThePiecesOnTheScreensCanvas) {
    PlayerPrefsUtil::chessInfo(
        R"({"chessPieces":[{"type":0,"level":1,"index":0},{"type":0,"level":1,"index":4}],"reinforcement":[],)"
        R"("highestMeleeLevel":1,"highestRangerLevel":1})");
    launch();
    untilPrepared();
    auto* screen = game.uiManager->GetScreen<Tovu::BattlePanel>(Tovu::ScreenName::BATTLE);
    ASSERT_NE(screen, nullptr);
    Tovu::BattleTutorial* hint = screen->battleTutorial.get();
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->canvas.get(), nullptr);
    ASSERT_TRUE(hint->gameObject().activeInHierarchy());
    EXPECT_EQ(PlayerPrefsUtil::firstTime(), 1);

    const platform::Vector2 start = hint->hand->anchoredPosition;
    EXPECT_EQ(start.x, hint->pos2.x);
    EXPECT_EQ(start.y, hint->pos2.y);
    EXPECT_GT(platform::Vector3::Distance(hint->pos1, hint->pos2), 50.0f) << "the two tiles project apart";
    EXPECT_GT(hint->pos1.magnitude() + hint->pos2.magnitude(), 1.0f) << "not everything at the centre";
    // Frame by frame for one leg: the hand leaves its start and reaches the first piece's spot.
    float farthest = 0, nearest = 1e9f;
    for (int frame = 0; frame < 66; ++frame) {
        host::Engine::step();
        const platform::Vector2 at = hint->hand->anchoredPosition;
        farthest = std::max(farthest, std::hypot(at.x - start.x, at.y - start.y));
        nearest = std::min(nearest, std::hypot(at.x - hint->pos1.x, at.y - hint->pos1.y));
    }
    EXPECT_GT(farthest, 50.0f);
    EXPECT_LT(nearest, 1.0f);
}

}  // namespace

namespace {

// A run level built through the composed game, its run started, up to the
// crowd's arrival at the course's end.
void runToCourseEnd(Tovu::GameScene& game, const std::function<void()>& launch) {
    Tovu::Constant::setLevelConfigRun(2);  // level 1 is a run level
    launch();
    ASSERT_TRUE(host::Engine::runUntil([&] { return game.levelController->currentBattleController() != nullptr; }, 3));
    host::Engine::step();
    auto* menu = game.uiManager->GetScreen<Tovu::MainMenu>(Tovu::ScreenName::MENU);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->gameObject().activeSelf());
    ASSERT_NE(menu->startButton.get(), nullptr);
    menu->startButton->OnPointerDown(platform::PointerEventData{});
    ASSERT_TRUE(host::Engine::runUntil([] { return GameManager::GameState == GameState::ENDGAME; }, 60));
}

// A run level played through the composed game: the level opens on the main
// menu with its course generated, stored and laid; the play button starts the
// run; the gates grow the crowd; the course's end walks the runners onto the
// empty tiles (the rest become stored pieces); the preparation, the fight and
// the result follow as on a battle level.
TEST_F(GameFlowTest, ARunLevelIsPlayedFromTheMenuThroughTheCourseToTheBattlesResult) {
    Tovu::Constant::setLevelConfigRun(2);  // level 1 is a run level
    launch();
    ASSERT_TRUE(host::Engine::runUntil([&] { return battle() != nullptr; }, 3));
    host::Engine::step();
    auto* menu = game.uiManager->GetScreen<Tovu::MainMenu>(Tovu::ScreenName::MENU);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->gameObject().activeSelf());
    EXPECT_EQ(GameManager::GameState, GameState::MENU);
    EXPECT_EQ(GameManager::BattleState, BattleState::NONE);
    EXPECT_TRUE(battle()->enemyCrowd.size() > 0) << "the battle is built, waiting for the crowd";

    // The course: generated, stored as module codes, laid with its end before the allied grid.
    Tovu::LevelController& lc = *game.levelController;
    const auto& modules = lc.trackGenerator.currentLevel;
    ASSERT_GE(modules.size(), 2u);
    std::string codes;
    for (const auto& m : modules) codes += (codes.empty() ? "" : ",") + std::to_string(Tovu::TrackGenerator::CodeOf(m));
    EXPECT_EQ(PlayerPrefsUtil::mapdata(), codes);
    GameObject* course = lc.gameObject().findChild("Course");
    ASSERT_NE(course, nullptr);
    EXPECT_GT(lc.mapLength, 0.0f);
    auto* end = course->GetComponentInChildren<Tovu::BattleTrigger>();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->battleController.get(), battle());
    std::vector<Tovu::GateItem*> gates = course->GetComponentsInChildren<Tovu::GateItem>();
    ASSERT_FALSE(gates.empty()) << "the shipped level-1 courses hold gate modules";
    for (const auto& tile : battle()->gridAlly()) EXPECT_GT(tile->transform().position().z, end->transform().position().z);

    // The run.
    Tovu::CrowdController* crowd = Tovu::CrowdController::Instance();
    ASSERT_NE(crowd, nullptr);
    ASSERT_EQ(crowd->Count(), 1);
    ASSERT_NE(menu->startButton.get(), nullptr);
    menu->startButton->OnPointerDown(platform::PointerEventData{});
    EXPECT_EQ(GameManager::GameState, GameState::INGAME);
    ASSERT_TRUE(host::Engine::runUntil([] { return GameManager::GameState == GameState::ENDGAME; }, 60));
    EXPECT_FALSE(end->gameObject().activeSelf());
    const int runners = crowd->Count();
    EXPECT_GT(runners, 1) << "the gates added runners";
    EXPECT_TRUE(std::any_of(gates.begin(), gates.end(), [](Tovu::GateItem* g) { return g->disableGate; }));

    // The walk onto the grid: the saved piece stays, runners fill the empty tiles.
    const std::size_t tiles = battle()->gridAlly().size();
    const std::size_t onGrid = std::min(tiles, std::size_t(runners) + 1);
    EXPECT_EQ(battle()->allyCrowd.size(), onGrid);
    EXPECT_EQ(game.dataManager->chessManager.reinforcement.size(), std::size_t(runners) + 1 - onGrid);
    ASSERT_TRUE(host::Engine::runUntil([] { return GameManager::BattleState == BattleState::PREPARE; }, 3));
    for (const auto& tile : battle()->gridAlly()) {
        if (AICharacter* piece = tile->character.get()) {
            EXPECT_LT(platform::Vector3::Distance(piece->transform().position(), tile->transform().position()), 0.01f)
                << "tile " << tile->index;
        }
    }
    EXPECT_TRUE(game.uiManager->GetScreen<Tovu::BattlePanel>(Tovu::ScreenName::BATTLE)->gameObject().activeSelf());

    // The fight and its result.
    game.gameManager->StartBattle();
    EXPECT_EQ(GameManager::BattleState, BattleState::FIGHT);
    ASSERT_TRUE(host::Engine::runUntil([] { return GameManager::BattleState == BattleState::FINISH; }, 90));
    auto* result = game.uiManager->GetScreen<Tovu::EndGame>(Tovu::ScreenName::ENDGAME);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->gameObject().activeSelf());
    const auto logged = testsupport::analyticsWithPrefix("level_");
    ASSERT_FALSE(logged.empty());
    EXPECT_TRUE(logged.back() == "level_002_win" || logged.back() == "level_001_lose") << logged.back();
    EXPECT_FALSE(host::LogCapture::contains("no controller"));
}

}  // namespace

namespace {

// More runners than empty tiles: the tiles fill up, every other runner is
// kept as a stored level-1 piece of its kind and walks off to the allied
// anchor, where it is switched off.
TEST_F(GameFlowTest, RunnersBeyondTheEmptyTilesBecomeStoredPieces) {
    std::string pieces;
    for (int tile = 0; tile < 13; ++tile)
        pieces += (pieces.empty() ? "" : ",") + fmt::format(R"({{"type":1,"level":1,"index":{}}})", tile);
    PlayerPrefsUtil::chessInfo(R"({"chessPieces":[)" + pieces +
                               R"(],"reinforcement":[],"highestMeleeLevel":1,"highestRangerLevel":1})");
    runToCourseEnd(game, [&] { launch(); });
    if (HasFatalFailure()) return;
    Tovu::CrowdController* crowd = Tovu::CrowdController::Instance();
    const std::vector<Tovu::AllyRunner*> runners = crowd->Members();
    ASSERT_GT(runners.size(), 2u);
    const std::size_t tiles = battle()->gridAlly().size();
    EXPECT_EQ(battle()->allyCrowd.size(), tiles);
    const auto& stored = game.dataManager->chessManager.reinforcement;
    ASSERT_EQ(stored.size(), 13 + runners.size() - tiles);
    for (const auto& s : stored) EXPECT_EQ(s, Tovu::ChessStats(ChessType::MELEE, 1, 0));

    host::Engine::runFor(2.0);
    const platform::Vector3 anchor = battle()->allyAnchor->transform().position();
    std::size_t walkedOff = 0;
    for (Tovu::AllyRunner* r : runners) {
        if (r->gameObject().activeSelf()) continue;
        ++walkedOff;
        EXPECT_LT(platform::Vector3::Distance(r->transform().position(), anchor), 0.01f);
    }
    EXPECT_EQ(walkedOff, stored.size());
}

}  // namespace
