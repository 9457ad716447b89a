#include "platform/world/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Time.h"
#include "platform/world/StateMachineBehaviour.h"
#include "support/Fixture.h"

namespace {

using platform::AnimationClipData;
using platform::AnimationEventData;
using platform::Animator;
using platform::AnimatorControllerData;
using platform::AnimatorParameterType;
using platform::AnimatorStateData;
using platform::GameObject;
using platform::Time;
using platform::Vector3;

AnimatorStateData state(std::string name, float length, bool loop, std::vector<AnimationEventData> events = {},
                        float speed = 1) {
    AnimatorStateData s;
    s.name = std::move(name);
    s.clip.name = s.name + "_clip";
    s.clip.length = length;
    s.clip.loop = loop;
    s.clip.events = std::move(events);
    s.speed = speed;
    return s;
}

// A fighter-like controller: a looping base layer and an action layer whose
// attacks are cross-faded in.
std::shared_ptr<AnimatorControllerData> makeController() {
    auto c = std::make_shared<AnimatorControllerData>();
    c->name = "Small";
    c->parameters = {{"Speed", AnimatorParameterType::Float, 0.5f},
                     {"Count", AnimatorParameterType::Int, 0, 2},
                     {"Flag", AnimatorParameterType::Bool, 0, 0, true},
                     {"Go", AnimatorParameterType::Trigger}};
    platform::AnimatorLayerData base;
    base.name = "Base Layer";
    base.defaultState = "Idle";
    base.states = {state("Idle", 1.0f, true, {{0.25f, "Step"}}), state("Trot", 1.0f, true, {{0.25f, "Step"}}, 2),
                   state("Pulse", 0.5f, true, {{0, "Step"}}), state("Still", 1.0f, true, {}, 0)};
    platform::AnimatorLayerData action;
    action.name = "Action";
    action.defaultState = "Empty";
    action.states = {state("Empty", 0.1f, true), state("Attack", 0.9f, false, {{0.45f, "Hit"}}),
                     state("Doom", 0.5f, false, {{0.1f, "Kill"}, {0.1f, "Hit"}}), state("Float", 0.6f, true)};
    c->layers = {base, action};
    return c;
}

// Records the animation events it hears, with the frame they came in.
struct Receiver : platform::Copyable<Receiver> {
    std::vector<std::pair<std::string, std::int64_t>> calls;
    std::map<std::string, std::function<void()>> on;  // extra work per event
    // The events heard, readable after the receiver is gone (shared by copies).
    std::shared_ptr<std::vector<std::string>> heard = std::make_shared<std::vector<std::string>>();

    void Awake() override {
        for (const char* n : {"Hit", "Step", "Kill"})
            registerMethod(n, [this, name = std::string(n)] {
                calls.emplace_back(name, Time::frameCount());
                heard->push_back(name);
                if (auto it = on.find(name); it != on.end()) it->second();
            });
    }
    int count(const std::string& name) const {
        int n = 0;
        for (auto& c : calls) n += c.first == name;
        return n;
    }
    std::vector<std::int64_t> frames(const std::string& name) const {
        std::vector<std::int64_t> out;
        for (auto& c : calls)
            if (c.first == name) out.push_back(c.second);
        return out;
    }
};

class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        controller = makeController();
        obj = GameObject::Create("Fighter");
        animator = obj->AddComponent<Animator>(controller);
        receiver = obj->AddComponent<Receiver>();
        host::Engine::step();  // the scene is live
    }
    std::shared_ptr<AnimatorControllerData> controller;
    GameObject* obj = nullptr;
    Animator* animator = nullptr;
    Receiver* receiver = nullptr;
};

TEST_F(AnimatorTest, ACrossFadeFiresTheEventOfTheStateFadedInOnceAtItsFrame) {
    const auto start = Time::frameCount();
    animator->CrossFade("Attack", 0.1f, 1);
    ASSERT_TRUE(animator->IsInTransition(1));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Empty"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(1).IsName("Attack"));
    EXPECT_FALSE(animator->IsInTransition(0));

    // The fade lasts 0.1 of the attack's 0.9 s: past frame 5, done at frame 6.
    host::Engine::runFrames(5);
    EXPECT_TRUE(animator->IsInTransition(1));
    host::Engine::step();
    EXPECT_FALSE(animator->IsInTransition(1));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Action.Attack"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(1).name.empty());

    // The hit at 0.45 s comes 27 frames in; the one-shot then holds.
    host::Engine::runFrames(60);
    EXPECT_EQ(receiver->frames("Hit"), (std::vector<std::int64_t>{start + 27}));
    const auto info = animator->GetCurrentAnimatorStateInfo(1);
    EXPECT_NEAR(info.normalizedTime, 66.0f / 60 / 0.9f, 1e-4);
    EXPECT_FALSE(info.loop);
    EXPECT_FLOAT_EQ(info.length, 0.9f);

    // Cross-fading to the held attack plays it again (the next attack of a
    // weapon with one move); asking again while it fades in changes nothing.
    const auto again = Time::frameCount();
    animator->CrossFade("Attack", 0.1f, 1);
    host::Engine::runFrames(3);
    animator->CrossFade("Attack", 0.1f, 1);
    host::Engine::runFrames(60);
    EXPECT_EQ(receiver->frames("Hit"), (std::vector<std::int64_t>{start + 27, again + 27}));
}

TEST_F(AnimatorTest, StateTimeIsScaledTimeTimesTheAnimatorsAndTheStatesSpeed) {
    struct Case {
        const char* state;
        float animatorSpeed, timeScale;
        int frames;
        int steps;          // "Step" events expected
        float clipSeconds;  // where the state's clip stands after the frames
    };
    const Case cases[] = {
        {"Idle", 1, 1, 210, 4, 3.5f},    // 0.25, 1.25, 2.25, 3.25
        {"Idle", 2, 1, 105, 4, 3.5f},
        {"Idle", 0.5f, 1, 210, 2, 1.75f},
        {"Idle", 1, 0.5f, 210, 2, 1.75f},
        {"Trot", 1, 1, 105, 4, 3.5f},    // state speed 2
        {"Pulse", 1, 1, 60, 3, 1.0f},    // an event at 0 fires at the start of each pass
        {"Still", 1, 1, 60, 0, 0.0f},    // state speed 0
        {"Idle", 0, 1, 210, 0, 0.0f},
        {"Idle", 1, 0, 210, 0, 0.0f},
        {"Idle", -1, 1, 60, 0, 0.0f},    // no backward playback
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " speed " << c.animatorSpeed << " scale " << c.timeScale);
        animator->speed = c.animatorSpeed;
        Time::setTimeScale(c.timeScale);
        animator->Play(c.state, 0, 0);
        receiver->calls.clear();
        host::Engine::runFrames(c.frames);
        EXPECT_EQ(receiver->count("Step"), c.steps);
        const auto info = animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName(c.state));
        float length = 0;
        for (const auto& s : controller->layers[0].states)
            if (s.name == c.state) length = s.clip.length;
        EXPECT_NEAR(info.normalizedTime * length, c.clipSeconds, 1e-4);
    }

    // Frames that end exactly on an event's time fire it once, not again at
    // the start of the next frame.
    animator->speed = 1;
    Time::setTimeScale(1);
    animator->Play("Idle", 0, 0);
    receiver->calls.clear();
    for (int i = 0; i < 4; ++i) host::Engine::step(0.25f);
    EXPECT_EQ(receiver->count("Step"), 1);
    host::Engine::step(0.25f);  // 1.25: the next pass
    EXPECT_EQ(receiver->count("Step"), 2);
}

TEST_F(AnimatorTest, NothingFiresWhileInactiveDisabledOrPausedAndAReturnStartsAfresh) {
    animator->Play("Attack", 1, 0);
    animator->SetFloat("Speed", 3);
    host::Engine::runFrames(10);

    obj->SetActive(false);
    host::Engine::runFrames(60);
    EXPECT_EQ(receiver->count("Hit"), 0);
    obj->SetActive(true);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Empty"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
    host::Engine::runFrames(60);
    EXPECT_EQ(receiver->count("Hit"), 0);

    animator->Play("Attack", 1, 0);
    host::Engine::runFrames(10);
    animator->setEnabled(false);
    host::Engine::runFrames(60);
    EXPECT_EQ(receiver->count("Hit"), 0);
    animator->setEnabled(true);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Empty"));

    // Paused: time stands; resumed, the hit comes when its time is reached.
    animator->Play("Attack", 1, 0);
    animator->speed = 0;
    host::Engine::runFrames(60);
    EXPECT_EQ(receiver->count("Hit"), 0);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0);
    animator->speed = 1;
    const auto resumed = Time::frameCount();
    host::Engine::runFrames(30);
    EXPECT_EQ(receiver->frames("Hit"), (std::vector<std::int64_t>{resumed + 27}));
}

TEST_F(AnimatorTest, EveryReceiverHearsAnEventAndFaultsAreLoggedWithoutStoppingTheRest) {
    auto* second = obj->AddComponent<Receiver>();
    receiver->on["Hit"] = [] { throw std::runtime_error("hit went wrong"); };
    host::LogCapture::clear();
    animator->Play("Attack", 1, 0);
    animator->Play("Pulse", 0, 0);  // "Step" on layer 0 in the same frames
    host::Engine::runFrames(30);
    EXPECT_EQ(receiver->count("Hit"), 1);
    EXPECT_EQ(second->count("Hit"), 1);
    EXPECT_TRUE(host::LogCapture::contains("hit went wrong"));
    EXPECT_EQ(second->count("Step"), 1 + 1);  // 0 and 0.5 s

    // An event nobody answers is logged each time it passes; the step goes on.
    GameObject* bare = GameObject::Create("Bare");
    auto* lone = bare->AddComponent<Animator>(controller);
    host::Engine::step();
    lone->Play("Attack", 1, 0);
    host::Engine::runFrames(30);
    EXPECT_EQ(host::LogCapture::count("Animation event 'Hit' of state 'Attack' has no receiver on 'Bare'"), 1u);
    EXPECT_GT(lone->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, EventsThatDestroyOrSwitchLeaveEveryAnimatorSound) {
    // A second fighter whose hit lands in the same frame as the first's.
    GameObject* other = GameObject::Create("Other");
    auto* otherAnimator = other->AddComponent<Animator>(controller);
    auto* otherReceiver = other->AddComponent<Receiver>();
    host::Engine::step();

    // The first fighter's kill destroys itself and the other: the hit queued
    // behind it in the same step and the other's hit never come.
    receiver->on["Kill"] = [&] {
        GameObject::Destroy(obj);
        GameObject::Destroy(other);
    };
    animator->Play("Doom", 1, 0);
    otherAnimator->Play("Doom", 1, 0);
    otherReceiver->on["Kill"] = [] { ADD_FAILURE() << "a destroyed object heard an event"; };
    const auto firstHeard = receiver->heard;
    const auto otherHeard = otherReceiver->heard;
    host::Engine::runFrames(10);
    EXPECT_EQ(firstHeard->size(), 1u);
    EXPECT_TRUE(otherHeard->empty());
    host::Engine::runFrames(60);  // removed at the end of the frame; nothing left steps

    // An event that switches its own layer drops that layer's pending events;
    // the animator then plays the new state normally.
    GameObject* third = GameObject::Create("Third");
    auto* a = third->AddComponent<Animator>(controller);
    auto* r = third->AddComponent<Receiver>();
    host::Engine::step();
    r->on["Kill"] = [a] { a->Play("Attack", 1, 0); };
    a->Play("Doom", 1, 0);
    const auto start = Time::frameCount();
    host::Engine::runFrames(6);  // Kill at 0.1 s
    EXPECT_EQ(r->count("Kill"), 1);
    EXPECT_EQ(r->count("Hit"), 0);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Attack"));
    host::Engine::runFrames(30);
    EXPECT_EQ(r->frames("Hit"), (std::vector<std::int64_t>{start + 6 + 27}));

    // One that deactivates its object drops the rest of the step's events too.
    r->on["Kill"] = [third] { third->SetActive(false); };
    a->Play("Doom", 1, 0);
    host::Engine::runFrames(6);
    EXPECT_EQ(r->count("Kill"), 2);
    EXPECT_EQ(r->count("Hit"), 1);
    third->SetActive(true);
    host::Engine::runFrames(60);
    EXPECT_EQ(r->count("Hit"), 1);  // back at its default states

    // An object destroyed before its event's time hears nothing.
    r->on.clear();
    a->Play("Attack", 1, 0);
    host::Engine::runFrames(10);
    const auto thirdHeard = r->heard;
    const auto heardBefore = thirdHeard->size();
    GameObject::Destroy(third);
    host::Engine::runFrames(60);
    EXPECT_EQ(thirdHeard->size(), heardBefore);
}

// Records the state entries it hears; its data's parameter names a bool the
// behaviour sets to its status on entry (the game's reset behaviour does that).
struct EntryLog {
    std::vector<std::string> lines;
};
EntryLog g_entries;

struct RecordingBehaviour : platform::StateMachineBehaviour {
    explicit RecordingBehaviour(platform::StateBehaviourData d) : data(std::move(d)) {}
    platform::StateBehaviourData data;
    void OnStateEnter(Animator& animator, const platform::AnimatorStateInfo& info, int layer) override {
        g_entries.lines.push_back(info.name + "@" + std::to_string(layer) + ":" + std::to_string(Time::frameCount()));
        if (!data.parameterName.empty()) animator.SetBool(data.parameterName, data.status);
        if (data.type == "TestSwitch") animator.Play("Empty", layer, 0);
    }
};

class AnimatorBehaviourTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_entries.lines.clear();
        for (const char* type : {"TestEnter", "TestSwitch"})
            platform::StateMachineBehaviour::Register(type, [](const platform::StateBehaviourData& d) {
                return std::make_unique<RecordingBehaviour>(d);
            });
        controller = makeController();
        controller->layers[0].states[0].behaviours = {{"TestEnter", "", false}};  // Idle, the default
        controller->layers[1].states[3].behaviours = {{"TestEnter", "Flag", false}, {"NotRegistered", "", false}};  // Float
        controller->layers[1].states[2].behaviours = {{"TestSwitch", "", false}};  // Doom sends its layer back to Empty
        obj = GameObject::Create("Fighter");
        host::LogCapture::clear();
        animator = obj->AddComponent<Animator>(controller);
    }
    std::shared_ptr<AnimatorControllerData> controller;
    GameObject* obj = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorBehaviourTest, StatesTellTheirBehavioursWhenTheyAreEntered) {
    EXPECT_TRUE(host::LogCapture::contains("State behaviour 'NotRegistered' is not registered"));
    host::Engine::step();
    EXPECT_EQ(g_entries.lines, (std::vector<std::string>{"Idle@0:1"}));

    // Entered at the next step (not inside the call), once while it plays.
    animator->CrossFade("Float", 0.1f, 1);
    EXPECT_EQ(g_entries.lines.size(), 1u);
    EXPECT_TRUE(animator->GetBool("Flag"));
    host::Engine::runFrames(30);
    EXPECT_EQ(g_entries.lines, (std::vector<std::string>{"Idle@0:1", "Float@1:2"}));
    EXPECT_FALSE(animator->GetBool("Flag"));

    animator->SetBool("Flag", true);
    animator->Play("Float", 1);  // goes on: no new entry
    host::Engine::step();
    EXPECT_EQ(g_entries.lines.size(), 2u);
    animator->Play("Float", 1, 0);  // restarted: entered again
    host::Engine::step();
    EXPECT_EQ(g_entries.lines.back(), "Float@1:33");
    EXPECT_FALSE(animator->GetBool("Flag"));

    // A behaviour that switches its layer on entry: the new state is played
    // from that same step.
    animator->Play("Doom", 1, 0);
    host::Engine::step();
    EXPECT_EQ(g_entries.lines.back(), "Doom@1:34");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Empty"));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 1.0f / 60 / 0.1f, 1e-4);

    // A rebind enters the default states again.
    animator->Rebind();
    host::Engine::step();
    EXPECT_EQ(g_entries.lines.back(), "Idle@0:35");
}

TEST_F(AnimatorTest, ParametersKeepTheirKindAndReturnToTheirDefaults) {
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(animator->GetInteger("Count"), 2);
    EXPECT_TRUE(animator->GetBool("Flag"));
    EXPECT_FALSE(animator->GetBool("Go"));

    animator->SetFloat("Speed", 1.5f);
    animator->SetInteger("Count", -4);
    animator->SetBool("Flag", false);
    animator->SetTrigger("Go");
    host::Engine::runFrames(3);  // nothing consumes a trigger here
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.5f);
    EXPECT_EQ(animator->GetInteger("Count"), -4);
    EXPECT_FALSE(animator->GetBool("Flag"));
    EXPECT_TRUE(animator->GetBool("Go"));
    animator->ResetTrigger("Go");
    EXPECT_FALSE(animator->GetBool("Go"));

    // Missing names and other kinds change nothing and are logged once.
    host::LogCapture::clear();
    struct Bad {
        std::function<void()> call;
        const char* logged;
    };
    const Bad bad[] = {
        {[&] { animator->SetFloat("MoveAmount", 1); }, "SetFloat: no parameter 'MoveAmount'"},
        {[&] { animator->SetFloat("Count", 1); }, "SetFloat: parameter 'Count' is of type Int, not Float"},
        {[&] { animator->SetBool("Go", true); }, "SetBool: parameter 'Go' is of type Trigger, not Bool"},
        {[&] { animator->SetTrigger("Flag"); }, "SetTrigger: parameter 'Flag' is of type Bool, not Trigger"},
        {[&] { animator->Play("Fly", 1); }, "Play: no state 'Fly' on layer 1"},
        {[&] { animator->CrossFade("Attack", 0.1f, 2); }, "CrossFade 'Attack': no layer 2"},
    };
    for (const Bad& b : bad) {
        b.call();
        b.call();
        EXPECT_EQ(host::LogCapture::count(b.logged), 1u) << b.logged;
    }
    EXPECT_EQ(animator->GetInteger("Count"), -4);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Empty"));

    animator->SetTrigger("Go");
    animator->Play("Attack", 1, 0.5f);
    animator->Rebind();
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(animator->GetInteger("Count"), 2);
    EXPECT_TRUE(animator->GetBool("Flag"));
    EXPECT_FALSE(animator->GetBool("Go"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Empty"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0);
}

TEST_F(AnimatorTest, PlayAndFadesFindTheirLayerKeepOrSetTimeAndChainInterruptions) {
    // A layer of -1 is the first layer with the state.
    animator->Play("Attack", -1, 0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Attack"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.5f);
    host::Engine::runFrames(6);
    animator->Play("Attack", 1);  // playing already: goes on
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.5f + 0.1f / 0.9f, 1e-4);
    EXPECT_EQ(receiver->count("Hit"), 1);  // 0.45 s was its start: passed at once

    // A fixed fade of 0.25 s starting the attack 0.2 s in: 15 frames.
    animator->CrossFadeInFixedTime("Attack", 0.25f, 1, 0.2f);
    EXPECT_NEAR(animator->GetNextAnimatorStateInfo(1).normalizedTime, 0.2f / 0.9f, 1e-6);
    host::Engine::runFrames(14);
    EXPECT_TRUE(animator->IsInTransition(1));
    host::Engine::step();
    EXPECT_FALSE(animator->IsInTransition(1));
    EXPECT_EQ(receiver->count("Hit"), 2);  // the new pass's hit at 0.45 s, 15 frames in

    // A fade interrupted by another goes on from the state it was fading into.
    animator->CrossFade("Float", 0.5f, 1);
    host::Engine::runFrames(2);
    animator->CrossFade("Empty", 0.5f, 1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Float"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(1).IsName("Empty"));
    // Play ends a fade at once.
    animator->Play("Idle", 0);  // layer 0 plays Idle already: unchanged
    animator->Play("Float", 1);
    EXPECT_FALSE(animator->IsInTransition(1));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Float"));
    // A fade of no length switches at once.
    animator->CrossFade("Attack", 0, 1, 0.25f);
    EXPECT_FALSE(animator->IsInTransition(1));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.25f);
}

TEST_F(AnimatorTest, RootMotionReachesTheMoveCallbackOrMovesTheObject) {
    controller->layers[0].states[1].clip.rootMotion = {0, 0, 3};  // Trot: 3 forward per pass (0.5 s at speed 2)
    animator->setController(std::shared_ptr<const AnimatorControllerData>(controller));
    obj->transform().setRotation(platform::Quaternion::Euler(0, 90, 0));  // forward is +x
    animator->Play("Trot", 0, 0);
    host::Engine::step();
    EXPECT_NEAR(animator->deltaPosition().x, 3.0f * 2 / 60, 1e-5);
    EXPECT_NEAR(animator->deltaPosition().z, 0, 1e-5);
    EXPECT_NEAR(obj->transform().position().x, 0, 1e-6);  // applyRootMotion is off

    animator->applyRootMotion = true;
    host::Engine::runFrames(30);
    EXPECT_NEAR(obj->transform().position().x, 3.0f, 1e-3);

    // A receiver of the move takes the motion over.
    std::vector<float> moved;
    receiver->registerMethod("OnAnimatorMove", [&] { moved.push_back(animator->deltaPosition().x); });
    host::Engine::runFrames(30);
    EXPECT_EQ(moved.size(), 30u);
    EXPECT_NEAR(moved.front(), 0.1f, 1e-5);
    EXPECT_NEAR(obj->transform().position().x, 3.0f, 1e-3);

    // A paused animator has no motion.
    animator->speed = 0;
    host::Engine::step();
    EXPECT_EQ(moved.size(), 30u);
    EXPECT_EQ(animator->deltaPosition(), Vector3{});
}

TEST_F(AnimatorTest, ACopyPlaysTheSameControllerFromItsDefaultsForItsOwnObject) {
    animator->speed = 0.5f;
    animator->Play("Attack", 1, 0.3f);
    animator->SetFloat("Speed", 9);
    GameObject* copy = GameObject::Instantiate(obj);
    auto* a = copy->GetComponent<Animator>();
    auto* r = copy->GetComponent<Receiver>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(a->controller(), animator->controller());
    EXPECT_FLOAT_EQ(a->speed, 0.5f);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Empty"));

    a->Play("Attack", 1, 0);
    host::Engine::runFrames(60);  // 0.45 s at half speed: frame 54
    EXPECT_EQ(r->count("Hit"), 1);
    EXPECT_EQ(receiver->count("Hit"), 1);  // the original's own hit, 0.3 s in
}

}  // namespace
