// The crowd on a short course of its own: running and steering, the
// formation, gates of each kind, free runners, the key, the lost run.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/GameRes.h"
#include "game/core/flow/GameManager.h"
#include "game/core/battle/BattleController.h"
#include "game/core/save/DataManager.h"
#include "game/runner/backward/EndingDefend.h"
#include "platform/world/Collider.h"
#include "game/core/screens/ChestRewardPanel.h"
#include "game/core/screens/EndGame.h"
#include "game/core/screens/PanelPrefabs.h"
#include "game/core/screens/UIManager.h"
#include "game/runner/crowd/CrowdController.h"
#include "host/Host.h"
#include "host/Input.h"
#include "host/LogCapture.h"
#include "support/Fixture.h"
#include "support/MathChecks.h"
#include "support/RunnerCourse.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using Tovu::AllyRunner;
using Tovu::CrowdController;
using Tovu::GameManager;
using Tovu::MathType;

void setState(Tovu::GameState s) { GameManager::GameState = s; }

// Counts the times its object is shown.
struct ShowCounter : platform::Component {
    int shown = 0;
    void OnEnable() override { ++shown; }
};

// The screens with a hidden result screen whose showings are counted.
ShowCounter* addResultScreen() {
    auto* ui = GameObject::Create("UI");
    auto* manager = ui->AddComponent<Tovu::UIManager>();
    auto* end = GameObject::Create("EndGame", ui);
    end->AddComponent<Tovu::EndGame>();
    auto* counter = end->AddComponent<ShowCounter>();
    end->SetActive(false);
    manager->GetAllScreen();
    manager->Initialize();
    end->SetActive(false);
    counter->shown = 0;
    return counter;
}

class CrowdRunTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        course.start();
    }
    CrowdController& crowd() { return *course.crowd; }
    // Runs until every member stands on its slot (or `seconds` pass).
    void settle(double seconds = 4) {
        host::Engine::runUntil(
            [&] {
                for (AllyRunner* r : crowd().Members())
                    if (!r->hasSlot || (r->transform().localPosition() - r->slot).sqrMagnitude() > 1e-6f) return false;
                return true;
            },
            seconds);
    }
    coursetest::CourseScene course;
};

TEST_F(CrowdRunTest, ALevelStartsWithOneInitialisedRunnerAndTheDefaultGun) {
    course.growTo(4);
    crowd().yPosCrowd = 20.5f;
    course.holder->transform().setLocalPosition({3, 0, 0});
    crowd().PrepareLevel();
    host::Engine::step();

    const auto members = crowd().Members();
    ASSERT_EQ(members.size(), 1u);
    AllyRunner* first = members[0];
    EXPECT_TRUE(first->collected);
    EXPECT_EQ(first->gameObject().GetComponent<coursetest::RunnerBody>()->initialized, 1);
    EXPECT_EQ(first->transform().parent(), &course.holder->transform());
    EXPECT_EQ(course.holder->children().size(), 1u);  // the earlier members are gone
    EXPECT_EQ(crowd().yPosCrowd, 0);
    EXPECT_TRUE(testsupport::nearPoint(course.holder->transform().localPosition(), {}, 0));
    EXPECT_EQ(crowd().current.get(), course.defaultGun);
    EXPECT_FALSE(course.label->gameObject().activeSelf());
}

// The crowd advances along the path at 17 units a second; a drag to the right
// shifts the holder right, 45 pixels a unit at most, and never past the edge.
TEST_F(CrowdRunTest, TheCrowdRunsAlongThePathAndAScriptedDragSteersIt) {
    host::Engine::runFor(1.0);
    EXPECT_NEAR(course.crowdObject->transform().position().z, 17, 0.5f);
    EXPECT_NEAR(course.holder->transform().localPosition().x, 0, 1e-4f);

    host::InputScript::down({500, 800}, 1.1);
    host::InputScript::move({590, 800}, 1.2, 0.2);  // 90 px: 2 units
    host::InputScript::up(2.5);
    host::Engine::runFor(1.6);
    EXPECT_NEAR(course.holder->transform().position().x, 2, 0.05f);
    EXPECT_EQ(course.movement->moveAmount, 1);

    // A long drag stops with the rightmost member at the edge.
    host::InputScript::down({100, 800}, 3.0);
    host::InputScript::move({1000, 800}, 3.1, 0.3);  // 20 units
    host::InputScript::up(5.0);
    host::Engine::runFor(2.6);
    AllyRunner* only = crowd().Members().at(0);
    EXPECT_GE(only->GetWorldPos().x, 7);
    EXPECT_LT(only->GetWorldPos().x, 7.5f);
}

// Backward the crowd advances at half speed facing back, a drag to the right
// moves it along the reversed right vector, and the members do not yaw.
TEST_F(CrowdRunTest, BackwardTheCrowdRunsAtHalfSpeedAndSteersMirrored) {
    GameManager::GameMode = Tovu::GAMEMODE::BACKWARD;
    host::InputScript::down({500, 800}, 0.5);
    host::InputScript::move({590, 800}, 0.6, 0.2);
    host::InputScript::up(1.9);
    host::Engine::runFor(2.0);
    EXPECT_NEAR(course.crowdObject->transform().position().z, 17, 0.5f);  // 8.5 a second
    EXPECT_NEAR(course.holder->transform().position().x, -2, 0.05f);
    EXPECT_EQ(course.movement->moveAmount, -1);
    EXPECT_NEAR(course.crowdObject->transform().forward().z, -1, 1e-3f);
    EXPECT_EQ(crowd().Members().at(0)->transform().localEulerAngles().y, 0);
}

struct GateCase {
    const char* name;
    int before;
    MathType type;
    int amount;
    int after;
};

// A runner reaching either gate applies that gate to the crowd once; the
// pair shuts and sinks; the crowd re-forms.
TEST_F(CrowdRunTest, AGateAddsRemovesOrMultipliesTheCrowdOnce) {
    const std::vector<GateCase> table = {
        {"+3", 1, MathType::Add, 3, 4},  {"+0", 2, MathType::Add, 0, 2}, {"X3", 4, MathType::Mul, 3, 12},
        {"X1", 4, MathType::Mul, 1, 4},  {"-2", 10, MathType::Sub, 2, 8},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        EngineTest::TearDown();
        SetUp();
        course.growTo(c.before);
        std::vector<platform::Handle<AllyRunner>> earliest;
        for (AllyRunner* r : crowd().Members()) earliest.push_back(r->handle<AllyRunner>());
        // The crowd runs into the left gate of a pair at z = 10.
        auto [left, right] = course.addGatePair(10, c.type, c.amount, MathType::Add, 50);
        course.holder->transform().setLocalPosition({-3, 0, 0});
        host::Engine::step();
        EXPECT_EQ(left->textMesh->text, std::string(c.type == MathType::Add ? "+" : c.type == MathType::Mul ? "X" : "-") +
                                            std::to_string(c.amount));
        host::Engine::runFor(1.5);
        EXPECT_EQ(crowd().Count(), c.after);
        EXPECT_TRUE(left->disableGate);
        EXPECT_TRUE(right->disableGate);
        if (c.type == MathType::Sub) {
            EXPECT_FALSE(earliest[0]) << "the first member dies first";
            EXPECT_FALSE(earliest[1]);
            EXPECT_TRUE(earliest[2]);
        }
        for (AllyRunner* r : crowd().Members()) EXPECT_TRUE(r->hasSlot);
        host::Engine::runFor(2.5);
        EXPECT_NEAR(left->transform().parent()->position().y, -6, 1e-3f) << "the pair sinks 6 units";
    }
}

// A gate applied to a crowd with nobody left (the run already over) creates
// nobody, kills nobody and leaves the pair where it stands.
TEST_F(CrowdRunTest, AGateDoesNothingToAnEmptyCrowd) {
    auto [add, sub] = course.addGatePair(50, MathType::Add, 5, MathType::Sub, 5);
    host::Engine::step();
    setState(Tovu::GameState::ENDGAME);
    crowd().Members().at(0)->Die();
    host::Engine::step();
    setState(Tovu::GameState::INGAME);
    add->Spawn(&crowd());
    sub->Spawn(&crowd());
    host::Engine::runFor(2.5);
    EXPECT_EQ(crowd().Count(), 0);
    EXPECT_EQ(course.holder->children().size(), 0u);
    EXPECT_NEAR(add->transform().parent()->position().y, 0, 1e-5f);
}

// A crowd wide enough to touch both gates of a pair gets only one of them.
TEST_F(CrowdRunTest, ACrowdStraddlingBothGatesGetsOnlyTheFirst) {
    course.growTo(10);  // five abreast, x from -2 to 2 about the holder
    course.addGatePair(10, MathType::Add, 5, MathType::Add, 20);
    host::Engine::runFor(1.5);
    const int n = crowd().Count();
    EXPECT_TRUE(n == 15 || n == 30) << n;
}

// After a gate every member walks to its slot: the hexagon of n around the
// centre member.
TEST_F(CrowdRunTest, TheCrowdKeepsTheHexagonalFormationOfItsMembers) {
    course.addGatePair(10, MathType::Add, 18, MathType::Add, 18);
    host::Engine::runFor(1.2);
    ASSERT_EQ(crowd().Count(), 19);
    settle();
    const auto members = crowd().Members();
    std::vector<Vector3> at;
    for (AllyRunner* r : members) at.push_back(r->transform().localPosition());
    const auto slots = crowd().formation;
    ASSERT_EQ(slots.size(), 19u);
    for (std::size_t i = 0; i < members.size(); ++i) EXPECT_TRUE(testsupport::nearPoint(at[i], slots[i], 1e-4f));
    // Rows of 5, 4, 4, 3, 3 one unit apart.
    std::map<int, int> rows;
    for (const auto& p : at) ++rows[int(std::lround(p.z))];
    EXPECT_EQ(rows.size(), 5u);
    std::vector<int> widths;
    for (auto& [z, w] : rows) widths.push_back(w);
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<int>{3, 3, 4, 4, 5}));
}

// Free runners join when a member touches them, not when another free
// runner does.
TEST_F(CrowdRunTest, AFreeRunnerJoinsOnlyWhenAMemberTouchesIt) {
    AllyRunner* inTheWay = course.addFreeRunner({0, 0, 8});
    AllyRunner* aside = course.addFreeRunner({12, 0, 8});
    AllyRunner* besideAside = course.addFreeRunner({12.5f, 0, 8});
    host::Engine::runFor(1.0);
    EXPECT_TRUE(inTheWay->collected);
    EXPECT_EQ(crowd().Count(), 2);
    EXPECT_EQ(inTheWay->transform().parent(), &course.holder->transform());
    EXPECT_FALSE(aside->collected);
    EXPECT_FALSE(besideAside->collected);
    EXPECT_FALSE(inTheWay->hasSlot) << "a runner joining between gates waits for the next gate";
}

// The last member dying ends the run once: the result screen, the lose event
// with the normal level, the game back in the menu state.
TEST_F(CrowdRunTest, ASubtractingGateThatEmptiesTheCrowdLosesTheRun) {
    ShowCounter* result = addResultScreen();
    host::Engine::step();
    course.growTo(3);
    course.addGatePair(10, MathType::Sub, 5, MathType::Sub, 5);
    host::LogCapture::clear();
    host::Engine::runFor(1.5);
    EXPECT_EQ(crowd().Count(), 0);
    EXPECT_EQ(GameManager::GameState, Tovu::GameState::MENU);
    const std::string event = fmt::format("level_{:03}_over",
                                          davazi::sdk::GameRes::GetLevel(davazi::sdk::Level_type::Normal));
    EXPECT_EQ(host::LogCapture::count(event), 1u);
    EXPECT_EQ(result->shown, 1);
    EXPECT_TRUE(result->gameObject().activeSelf());
    // Nothing moves any more.
    const float z = course.crowdObject->transform().position().z;
    host::Engine::runFor(0.5);
    EXPECT_EQ(course.crowdObject->transform().position().z, z);
}

// A loss the final defence has taken over (the game left INGAME first) does
// not run the crowd's own lose check.
TEST_F(CrowdRunTest, TheLastMemberDyingOutsideTheRunDoesNotLoseTheRunAgain) {
    ShowCounter* result = addResultScreen();
    host::Engine::step();
    setState(Tovu::GameState::ENDGAME);
    host::LogCapture::clear();
    crowd().Members().at(0)->Die();
    host::Engine::step();
    EXPECT_EQ(crowd().Count(), 0);
    EXPECT_EQ(GameManager::GameState, Tovu::GameState::ENDGAME);
    EXPECT_EQ(host::LogCapture::count("_over"), 0u);
    EXPECT_EQ(result->shown, 0);
}

// Backward: every join re-forms the crowd and counts on the label; departures
// close together re-form it once, 0.3 s after the last of them.
TEST_F(CrowdRunTest, BackwardDeparturesReformTheCrowdOnceAfterTheLast) {
    GameManager::GameMode = Tovu::GAMEMODE::BACKWARD;
    course.growTo(6);
    EXPECT_TRUE(course.label->gameObject().activeSelf());
    EXPECT_EQ(course.label->txtDisplay->text, "6");
    for (AllyRunner* r : crowd().Members()) EXPECT_TRUE(r->hasSlot);

    for (AllyRunner* r : crowd().Members()) r->hasSlot = false;
    auto members = crowd().Members();
    for (int i = 0; i < 3; ++i) {
        members[std::size_t(i)]->Die();
        host::Engine::runFor(0.1);
    }
    EXPECT_EQ(course.label->txtDisplay->text, "3");
    host::Engine::runFor(0.15);  // 0.25 s after the third
    for (AllyRunner* r : crowd().Members()) EXPECT_FALSE(r->hasSlot);
    host::Engine::runFor(0.1);
    for (AllyRunner* r : crowd().Members()) EXPECT_TRUE(r->hasSlot);
    // The label floats over the crowd.
    const Vector3 over = course.holder->transform().position() + Vector3{0, 5, 0};
    EXPECT_LT((course.label->transform().position() - over).magnitude(), 2.0f);
    GameManager::GameMode = Tovu::GAMEMODE::NORMAL;
}

// The first member reaching the course end hands the run to the battle
// preparation: the crowd stops where it stands, its members still listed.
TEST_F(CrowdRunTest, TheEndOfTheCourseStartsTheBattlePreparation) {
    course.growTo(3);
    auto* battle = GameObject::Create("Battle")->AddComponent<Tovu::BattleController>();
    auto* end = GameObject::Create("CourseEnd");
    end->transform().setPosition({0, 1, 15});
    auto* box = end->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {14, 4, 1};
    end->AddComponent<Tovu::BattleTrigger>()->battleController = battle->handle<Tovu::BattleController>();
    host::Engine::runFor(1.2);
    EXPECT_EQ(GameManager::GameState, Tovu::GameState::ENDGAME);
    EXPECT_FALSE(end->activeSelf());
    EXPECT_EQ(crowd().Count(), 3);
    const float z = course.crowdObject->transform().position().z;
    EXPECT_GT(z, 14);
    EXPECT_LT(z, 16);
    host::Engine::runFor(0.5);
    EXPECT_EQ(course.crowdObject->transform().position().z, z);
    EXPECT_EQ(GameManager::BattleState, Tovu::BattleState::PREPARE);
}

// The key is taken once, even when several members touch it in one frame,
// and counts one key toward the chest room.
TEST_F(CrowdRunTest, TheKeyIsTakenOnceAndStaysAwayUntilTheNextWin) {
    auto* uiObj = platform::GameObject::Create("UIManager");
    auto* ui = uiObj->AddComponent<Tovu::UIManager>();
    auto* endObj = platform::GameObject::Create("EndGame", uiObj);
    endObj->SetActive(false);
    Tovu::EndGame* end = Tovu::BuildEndGame(*endObj);
    end->screenName(Tovu::ScreenName::ENDGAME);
    end->giftUI = Tovu::BuildGiftUI(uiObj)->handle<Tovu::GiftUI>();
    ui->GetAllScreen();
    Tovu::DataManager::KeyGift(1);

    course.growTo(10);
    Tovu::ItemGift* key = course.addKey({0, 1, 10});
    host::Engine::runFor(1.0);
    EXPECT_TRUE(key->isTrigged);
    EXPECT_FALSE(key->gameObject().activeSelf());
    EXPECT_EQ(Tovu::DataManager::checkKeyAte(), 1);
    host::Engine::runFor(1.0);  // the key's flight into its slot
    EXPECT_EQ(Tovu::DataManager::KeyGift(), 2);
    // The replayed level's key stays away; after a win (flag back to 0) it
    // shows again.
    Tovu::ItemGift* replayed = course.addKey({0, 1, 40});
    host::Engine::step();
    EXPECT_FALSE(replayed->gameObject().activeSelf());
    Tovu::DataManager::checkKeyAte(0);
    Tovu::ItemGift* next = course.addKey({0, 1, 60});
    host::Engine::step();
    EXPECT_TRUE(next->gameObject().activeSelf());
}

}  // namespace

namespace {

// The walks over the members follow the list as it is at each walk: a member
// destroyed without leaving the list drops out at once, before and after it is
// freed, and entries rearranged by hand are read in their new order.
TEST_F(CrowdRunTest, WalksFollowMembersDestroyedOrMovedInTheList) {
    course.growTo(4);
    const auto walked = [&] {
        std::vector<AllyRunner*> out;
        crowd().ForEachMember([&](AllyRunner* r) { out.push_back(r); });
        return out;
    };
    const auto all = crowd().Members();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(walked(), all);

    GameObject::Destroy(&all[2]->gameObject());
    EXPECT_EQ(crowd().Count(), 3);
    EXPECT_EQ(walked(), (std::vector<AllyRunner*>{all[0], all[1], all[3]}));
    host::Engine::step();  // frees it
    EXPECT_EQ(walked(), (std::vector<AllyRunner*>{all[0], all[1], all[3]}));

    std::swap(crowd().crowd[0], crowd().crowd[3]);
    EXPECT_EQ(walked(), (std::vector<AllyRunner*>{all[3], all[1], all[0]}));
    crowd().crowd.pop_back();
    EXPECT_EQ(walked(), (std::vector<AllyRunner*>{all[3], all[1]}));
}

}  // namespace
