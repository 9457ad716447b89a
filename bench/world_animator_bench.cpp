// Animators of fighter shape stepping per frame: a running base layer with two
// footstep events per pass and an action layer into which an attack with a hit
// event is cross-faded every 54 frames (staggered), on objects with a few other
// components. Measured as whole engine frames and as the animator work alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/world/Animator.h"

namespace {

using platform::AnimatorControllerData;

std::shared_ptr<const AnimatorControllerData> fighterController() {
    auto c = std::make_shared<AnimatorControllerData>();
    c->name = "BenchFighter";
    c->parameters = {{"MoveAmount", platform::AnimatorParameterType::Float},
                     {"IsFloating", platform::AnimatorParameterType::Bool}};
    platform::AnimatorLayerData base;
    base.name = "Base Layer";
    // The default state is chosen by name, so it must match a name in the layer's states, where
    // Run stands second.
    base.defaultState = "Run";
    platform::AnimatorStateData run;
    run.name = "Run";
    // At 60 frames per second a pass of 0.8 s takes 48 frames, with steps due at about frames 12
    // and 36.
    run.clip = {"Run", 0.8f, true, {{0.2f, "Step"}, {0.6f, "Step"}}, {}};
    platform::AnimatorStateData idle;
    idle.name = "Idle";
    idle.clip = {"Idle", 1.0f, true, {}, {}};
    base.states = {idle, run};
    platform::AnimatorLayerData action;
    action.name = "Action";
    action.defaultState = "Empty";
    platform::AnimatorStateData empty;
    empty.name = "Empty";
    empty.clip = {"Empty", 0.1f, true, {}, {}};
    platform::AnimatorStateData attack;
    attack.name = "Attack1";
    // The clip doesn't loop, and its 0.9 s equal the 54 frames between two attacks of one fighter.
    // The event at 0.45 s falls about 27 frames in, well before the next cross-fade.
    attack.clip = {"Attack1", 0.9f, false, {{0.45f, "TriggerSkill"}}, {}};
    action.states = {empty, attack};
    c->layers = {base, action};
    return c;
}

// Receives the clip events by name, so the registered strings must match those in the clips. It
// sits on the same object as the animator.
struct EventSink : platform::Component {
    int hits = 0, steps = 0;
    void Awake() override {
        registerMethod("TriggerSkill", [this] { ++hits; });
        registerMethod("Step", [this] { ++steps; });
    }
};
struct Idle : platform::Component {
    float value = 0;
};

// All fighters share one controller. The returned pointers are borrowed from the scene's objects
// and must not be used after shutdown.
std::vector<platform::Animator*> buildFighters(int count) {
    const auto controller = fighterController();
    std::vector<platform::Animator*> out;
    for (int i = 0; i < count; ++i) {
        auto* root = platform::GameObject::Create("Fighter" + std::to_string(i));
        root->AddComponent<Idle>();
        auto* model = platform::GameObject::Create("Model", root);
        model->AddComponent<Idle>();
        out.push_back(model->AddComponent<platform::Animator>(controller));
        model->AddComponent<Idle>();
        model->AddComponent<EventSink>();
    }
    return out;
}

// Each fighter attacks every 54 frames, fighter i at frame i % 54.
void attackDue(const std::vector<platform::Animator*>& animators, std::int64_t frame) {
    // Adding the index spreads the attacks: fighter 0 is due at frame 54, fighter 1 at 53 and
    // fighter 53 at 1. Fighter 54 coincides with fighter 0, so 256 fighters give four or five
    // cross-fades per frame. Layer 1 is the action layer, second in the controller's list.
    for (std::size_t i = 0; i < animators.size(); ++i)
        if ((frame + std::int64_t(i)) % 54 == 0) animators[i]->CrossFade("Attack1", 0.1f, 1);
}

void BM_AnimatorFrames(benchmark::State& state) {
    host::Engine::reset();
    const auto animators = buildFighters(int(state.range(0)));
    // Runs the first frames untimed, so start-up work stays out of the measurement.
    host::Engine::runFrames(2);
    std::int64_t frame = 0;
    for (auto _ : state) {
        attackDue(animators, ++frame);
        host::Engine::step();
    }
    // One item is one fighter in one frame, which makes rates comparable across crowd sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    host::Engine::shutdown();
}
BENCHMARK(BM_AnimatorFrames)->Arg(16)->Arg(64)->Arg(256);

void BM_AnimatorStepsOnly(benchmark::State& state) {
    host::Engine::reset();
    const auto animators = buildFighters(int(state.range(0)));
    host::Engine::runFrames(2);
    std::int64_t frame = 0;
    for (auto _ : state) {
        attackDue(animators, ++frame);
        // Steps the animators directly, without an engine frame, so the time step is passed by
        // hand.
        for (auto* a : animators) a->step(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    host::Engine::shutdown();
}
BENCHMARK(BM_AnimatorStepsOnly)->Arg(16)->Arg(64)->Arg(256);

}  // namespace
