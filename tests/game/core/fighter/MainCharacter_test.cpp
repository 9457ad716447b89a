// The player-steered fighter: swipes and taps read from a touch surface,
// rolls in four directions, the combo through the animator's combo window, the
// flying punch at an out-of-reach target, root motion and death.
#include "game/core/fighter/MainCharacter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/fighter/Weapon.h"
#include "host/Host.h"
#include "host/Input.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/world/Animator.h"
#include "platform/world/CharacterController.h"
#include "support/FightScene.h"
#include "support/Fixture.h"

namespace {

using host::Engine;
using host::InputScript;
using platform::GameObject;
using platform::Vector2;
using platform::Vector3;
using Tovu::MainCharacter;
using Tovu::MainCharacterAnimator;

// TriggerSkill does nothing, so these tests see the fighter's choice of move and never a hit. What
// they take from the weapon is its attackRange and its moveSets, both filled in SetUp.
struct Fist : platform::Copyable<Fist, Tovu::Weapon> {
    void TriggerSkill(Tovu::Controller*, Tovu::Controller*) override {}
};

// Something to punch.
struct Dummy : platform::Copyable<Dummy, Tovu::Controller> {
    void Initialize() override {}
    void Active() override {}
    void OnTakeDamage(const Tovu::DamageInfo&) override {}
};

// What hosts the fighter: it hands the input over every frame.
struct Pilot : platform::Component {
    // A handle rather than a raw pointer: the pilot sits on its own object and outlives the
    // fighter, whose object is destroyed in the death test, and Update skips it once get() returns
    // null.
    platform::Handle<MainCharacter> fighter;
    void Update() override {
        if (MainCharacter* f = fighter.get()) {
            f->HandleDash();
            f->HandleCombo();
        }
    }
};

// State and clip share one name, which lets action() compare what the animator reports with the
// plain state name. The defaults give a clip that fires no events and carries no motion.
platform::AnimatorStateData state(const std::string& name, float length, std::vector<platform::AnimationEventData> events = {},
                                  Vector3 rootMotion = {}) {
    platform::AnimatorStateData s;
    s.name = name;
    s.clip.name = name;
    s.clip.length = length;
    s.clip.events = std::move(events);
    s.clip.rootMotion = rootMotion;
    return s;
}

// Each punch opens the combo window at 0.2 s and closes it at 0.8 s.
std::shared_ptr<platform::AnimatorControllerData> controller() {
    // Layer order matters: the action layer must stay at index 1, because action() and the tests'
    // Play calls address it by that number. Its default Empty state stands for doing nothing.
    auto c = std::make_shared<platform::AnimatorControllerData>();
    c->name = "Player";
    c->parameters = {{"X", platform::AnimatorParameterType::Float},
                     {"Y", platform::AnimatorParameterType::Float},
                     {"CandoCombo", platform::AnimatorParameterType::Bool}};
    platform::AnimatorLayerData base{"Base", 1, "Idle", {state("Idle", 1)}};
    const std::vector<platform::AnimationEventData> window = {{0.2f, "ActiveCombo"}, {0.8f, "DeactiveCombo"}};
    platform::AnimatorLayerData action{"Action", 1, "Empty",
                                       {state("Empty", 1), state("Roll", 0.5f, {}, {0, 0, 3}), state("FlyForward", 0.5f),
                                        state("PunchHard", 0.5f), state("Punch1", 1, window), state("Punch2", 1, window),
                                        state("Punch3", 1, window)}};
    c->layers = {base, action};
    return c;
}

class MainCharacterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        battle = GameObject::Create("Battle")->AddComponent<testsupport::FightBattle>();

        GameObject* player = GameObject::Create("Player");
        fighter = player->AddComponent<MainCharacter>();
        fighter->characterController = player->AddComponent<platform::CharacterController>()->handle<platform::CharacterController>();
        GameObject* model = GameObject::Create("Model", player);
        animator = model->AddComponent<platform::Animator>(controller());
        anim = model->AddComponent<MainCharacterAnimator>();
        auto* fist = model->AddComponent<Fist>();
        // A reach of 2 splits the tests in two: a target at z = 1 is punched on the spot, while
        // the one SetUp places at z = 10 must be flown to.
        fist->attackRange = 2;
        for (const char* name : {"Punch1", "Punch2", "Punch3"}) {
            Tovu::MoveSetInfo move;
            move.animationName = name;
            fist->moveSets.push_back(move);
        }
        anim->currentWeapon = fist->handle<Tovu::Weapon>();
        fighter->animator(anim);

        auto* canvas = platform::ui::createCanvas("Touch", 0);
        GameObject* surface = platform::ui::createObject("TouchSurface", &canvas->gameObject());
        surface->GetComponent<platform::ui::RectTransform>()->stretch();
        surface->AddComponent<platform::ui::Image>();
        input = surface->AddComponent<Tovu::InputHandle>();
        fighter->inputHandle = input->handle<Tovu::InputHandle>();

        GameObject* enemy = GameObject::Create("Target");
        enemy->transform().setPosition({0, 0, 10});
        fighter->target = enemy->AddComponent<Dummy>()->handle<Tovu::Controller>();
        GameObject::Create("Pilot")->AddComponent<Pilot>()->fighter = fighter->handle<MainCharacter>();

        Engine::step();
        testsupport::setFighting(true);
        fighter->Initialize();
        fighter->PrepareBattle(battle);
        battle->allyFighter.push_back(fighter);
        fighter->Active();
        input->Active();
    }
    // The state layer 1 fades into, or plays when it is not fading.
    std::string action() const {
        // An empty name means that no fade is running. During a fade the target state is the
        // answer, so a test can check a new move soon after its input rather than waiting for the
        // blend to end.
        const auto next = animator->GetNextAnimatorStateInfo(1);
        return next.name.empty() ? animator->GetCurrentAnimatorStateInfo(1).name : next.name;
    }
    // A drag by `by` pixels from the screen's centre, starting at `at` seconds.
    static void drag(Vector2 by, double at) {
        const Vector2 from{540, 960};
        InputScript::down(from, at);
        InputScript::move(from + by, at + 0.02, 0.05);
        InputScript::up(at + 0.1);
    }
    // Runs to `seconds` after the test's start.
    static void runTo(double seconds) { Engine::runUntil([&] { return platform::Time::unscaledTime() >= seconds; }, 60); }

    // Plain pointers to things the scene owns. After Die(true) and one more step `fighter` no
    // longer points at a live object, which is why the death test looks the player up by name.
    testsupport::FightBattle* battle = nullptr;
    MainCharacter* fighter = nullptr;
    platform::Animator* animator = nullptr;
    MainCharacterAnimator* anim = nullptr;
    Tovu::InputHandle* input = nullptr;
};

TEST_F(MainCharacterTest, TheDominantAxisOfADirection) {
    struct Case {
        Vector2 in, out;
    };
    // An axis wins when its absolute value is strictly larger, and the result keeps just its sign:
    // {-5, 2} gives {-1, 0}. Equal axes, as in {3, 3} or {0, 0}, give zero.
    const Case cases[] = {{{3, 3}, {0, 0}}, {{-5, 2}, {-1, 0}}, {{0.2f, -7}, {0, -1}}, {{0, 0}, {0, 0}}, {{0, 4}, {0, 1}}};
    for (const Case& c : cases) {
        const Vector2 got = MainCharacter::ClaimDirection(c.in);
        EXPECT_EQ(got.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_EQ(got.y, c.out.y) << c.in.x << "," << c.in.y;
    }
}

TEST_F(MainCharacterTest, ADragLongerThanFiftyPixelsRollsAndAShorterOnePunches) {
    struct Case {
        Vector2 drag;
        const char* played;
        float x, y;
    };
    const Case cases[] = {
        {{50, 0}, "Punch1", 0, 0},     // exactly 50: a tap
        {{51, 0}, "Roll", 1, 0},       // 51: a swipe
        {{60, 60}, "Roll", 0, 0},      // diagonal: no axis wins
        {{-100, 40}, "Roll", -1, 0},
        {{10, -90}, "Roll", 0, -1},
    };
    fighter->target->transform().setPosition({0, 0, 1});  // in reach: a tap punches
    double t = 0.2;
    for (const Case& c : cases) {
        // Clears the action layer first; otherwise a Roll left from the previous case could
        // satisfy the next one.
        animator->Play("Empty", 1, 0);
        drag(c.drag, t);
        runTo(t + 0.2);
        EXPECT_EQ(action(), c.played) << c.drag.x << "," << c.drag.y;
        if (std::string(c.played) == "Roll") {
            EXPECT_EQ(animator->GetFloat("X"), c.x);
            EXPECT_EQ(animator->GetFloat("Y"), c.y);
        }
        EXPECT_FALSE(input->GetSwipeInput() || input->GetComboInput()) << "each input is read once";
        t += 1.5;
    }
    // A swipe while interacting is used up without a roll.
    animator->Play("Empty", 1, 0);
    // The flag has to be up while the gesture arrives. Lowering it before one more frame shows
    // that the swipe was dropped: had it been kept, that frame would start a roll.
    fighter->isInteracting = true;
    drag({0, 200}, t);
    runTo(t + 0.2);
    fighter->isInteracting = false;
    Engine::step();
    EXPECT_EQ(action(), "Empty");
}

TEST_F(MainCharacterTest, TapsChainTheMovesWhileTheComboWindowIsOpen) {
    fighter->target->transform().setPosition({0, 0, 1});  // in reach
    std::vector<std::string> played;
    // Taps 0.5 s apart fall inside the window of the preceding move, open from 0.2 to 0.8 s, so
    // the chain advances and wraps after Punch3. The last tap comes 1.3 s after the one before, so
    // it starts again at Punch1 instead of going on to Punch3.
    const double taps[] = {0.2, 0.7, 1.2, 1.7, 2.2, 3.5};  // the window closes 0.8 s into the move tapped at 2.2
    for (double at : taps) InputScript::tap({540, 960}, at);
    std::string last;
    Engine::runUntil([&] {
        const std::string now = action();
        if (now != last && now.rfind("Punch", 0) == 0) played.push_back(now);
        // `last` also follows states that are not punches, so a Punch1 that returns after Empty is
        // recorded again, while one lasting many frames is recorded once.
        last = now;
        return InputScript::done() && platform::Time::unscaledTime() > 3.7;
    }, 10);
    EXPECT_EQ(played, (std::vector<std::string>{"Punch1", "Punch2", "Punch3", "Punch1", "Punch2", "Punch1"}));
    EXPECT_EQ(anim->currentIndexMoveSet, 0);
    ASSERT_NE(anim->currentMoveSet(), nullptr);
    EXPECT_EQ(anim->currentMoveSet()->animationName, "Punch1");
}

TEST_F(MainCharacterTest, ATapOutOfReachFliesAtTheTargetAndEndsWithAHardPunch) {
    fighter->target->transform().setPosition({0, 1.5f, 10});
    InputScript::tap({540, 960}, 0.1);
    runTo(0.12);
    ASSERT_EQ(fighter->queueAction.size(), 1u);
    EXPECT_EQ(action(), "FlyForward");
    // Sixty units a second along the ground, until the reach measured before a step.
    ASSERT_TRUE(Engine::runUntil([&] { return fighter->queueAction.empty(); }, 2));
    EXPECT_EQ(action(), "PunchHard");
    const Vector3 at = fighter->transform().position();
    EXPECT_NEAR(at.y, 0, 1e-4);
    EXPECT_NEAR(at.x, 0, 1e-4);
    // This distance includes the height: 1 unit short of the target along the ground gives the
    // root of 1 + 2.25, about 1.8.
    const float distance = Vector3::Distance(at, fighter->target->transform().position());
    EXPECT_LE(distance, 2.0f);
    EXPECT_GT(distance, 1.0f);  // the last step started at most 2 away and moved 1
}

TEST_F(MainCharacterTest, RootMotionMovesTheFighterOnlyWhileItInteracts) {
    drag({200, 0}, 0.1);
    runTo(0.25);
    ASSERT_EQ(action(), "Roll");
    const Vector3 before = fighter->transform().position();
    // The roll lasts 0.5 s and six frames take 0.1 s, so its clip is still carrying motion here;
    // the fighter stays put because isInteracting is false.
    Engine::runFrames(6);
    EXPECT_EQ(fighter->transform().position(), before);
    fighter->isInteracting = true;
    const Vector3 start = fighter->transform().position();
    // One frame at 1/60 s: the clip's share is 3 × (1/60) / 0.5 = 0.1 units, and the fighter is
    // expected to move 0.2.
    Engine::step();
    const float moved = Vector3::Distance(fighter->transform().position(), start);
    // The clip carries 3 units over 0.5 s: twice its frame's share.
    EXPECT_NEAR(moved, 2 * 3 * (1 / 60.0f) / 0.5f, 1e-3);
}

TEST_F(MainCharacterTest, DeathEndsTheFlightAndTellsTheBattleOnce) {
    InputScript::tap({540, 960}, 0.1);
    // 0.05 s of flight at 60 units a second covers about 3 of the 10 units, so death catches the
    // fighter on its way.
    runTo(0.15);
    ASSERT_EQ(fighter->queueAction.size(), 1u);
    fighter->Die(true);
    // Queue, animation and battle are checked before another frame runs, so Die must do this work
    // itself. The object disappears with the following step.
    EXPECT_TRUE(fighter->queueAction.empty());
    EXPECT_EQ(action(), "PunchHard");
    EXPECT_TRUE(battle->allyFighter.empty());
    EXPECT_EQ(battle->finishes, 1);
    Engine::step();
    EXPECT_EQ(GameObject::Find("Player"), nullptr);
}

TEST_F(MainCharacterTest, AnInactiveFighterThatDiesIsStillReported) {
    // Being inactive must not hold back the report to the battle. With false passed to Die, the
    // object is still in the scene a frame later.
    fighter->isActive = false;
    fighter->Die(false);
    EXPECT_TRUE(battle->allyFighter.empty());
    EXPECT_EQ(battle->finishes, 1);
    Engine::step();
    EXPECT_NE(GameObject::Find("Player"), nullptr);
}

}  // namespace
