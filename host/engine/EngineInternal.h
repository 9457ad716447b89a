#pragma once
// Internals shared by the host's scene, routine, clock, log and frame-loop
// sources. Nothing outside host/engine includes this.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "host/Host.h"

#include "platform/Log.h"
#include "platform/Scene.h"

namespace platform {

// Private access to scene objects and components for the host's engine.
struct SceneAccess {
    static GameObject*& owner(Component& c) { return c.owner_; }
    static bool& enabledFlag(Component& c) { return c.enabled_; }
    static bool& activeFlag(GameObject& o) { return o.active_; }
    static bool& destroyedFlag(GameObject& o) { return o.destroyed_; }
    static GameObject*& parent(GameObject& o) { return o.parent_; }
    static std::vector<GameObject*>& children(GameObject& o) { return o.children_; }
    static std::vector<std::shared_ptr<Component>>& components(GameObject& o) { return o.components_; }
    static const std::vector<std::shared_ptr<Component>>& components(const GameObject& o) { return o.components_; }
    // The frame lists' and indexes' bookkeeping (const or not).
    template <class C> static auto& hooks(C& c) { return c.hooks_; }
    template <class C> static auto& listed(C& c) { return c.listed_; }
    template <class C> static auto& typeBucket(C& c) { return c.typeBucket_; }
    template <class C> static auto& typeSlot(C& c) { return c.typeSlot_; }
    template <class C> static auto& ownerOf(C& c) { return c.owner_; }
    template <class O> static auto& cachedActive(O& o) { return o.activeInHierarchy_; }
    template <class O> static auto& depth(O& o) { return o.depth_; }
    template <class O> static auto& siblingIndex(O& o) { return o.siblingIndex_; }
    template <class O> static auto& parentOf(O& o) { return o.parent_; }
};

}  // namespace platform

namespace host::engine {

// Runs `f`; an exception leaving it is logged and swallowed.
template <typename F>
void guarded(F&& f) noexcept {
    try {
        f();
    } catch (const std::exception& e) {
        try {
            platform::Debug::LogException(e);
        } catch (...) {
        }
    } catch (...) {
        try {
            platform::Debug::LogException(std::string_view("unknown exception"));
        } catch (...) {
        }
    }
}

// The components of one kind that a tween-phase frame step moves on. Each
// enlists while it has something to do; the step takes the whole list, so a
// member that wants the next frame too enlists again while it is stepped.
template <class C>
struct SteppedComponents {
    // A member: its life, and the member and its object as they were when it
    // enlisted. The two pointers are only ever asked for ahead of the
    // member's turn, never read through: the member is read only while its
    // life lasts.
    struct Entry {
        std::weak_ptr<platform::Component> life;
        const C* member;
        const platform::GameObject* object;
    };
    std::vector<Entry> list;
    int stepId = 0;  // frame steps outlive resets

    // Registers `step` in the tween phase at the first call and lists `c`
    // unless its `listed` flag says it already is.
    void enlist(C& c, bool& listed, void (*step)()) {
        if (stepId == 0) stepId = host::Engine::addFrameStep(host::Engine::Phase::Tweens, step);
        if (listed) return;
        listed = true;
        list.push_back({c.weak_from_this(), &c, platform::SceneAccess::ownerOf(c)});
    }

    // Takes the list and runs `advance` on each member still alive; an
    // exception leaving one is logged and the others still run.
    template <typename F>
    void stepTaken(F&& advance) {
        auto taken = std::move(list);
        list.clear();
        const std::size_t n = taken.size();
        for (std::size_t i = 0; i < n; ++i) {
            // The members lie apart in memory, each with its counts just
            // before it and its object elsewhere: the next ones are asked
            // for ahead of their turn.
            if (i + 2 < n) {
                const char* ahead = reinterpret_cast<const char*>(taken[i + 2].member);
                __builtin_prefetch(ahead - 16, 1);
                for (std::size_t off = 0; off < sizeof(C) && off < 320; off += 64) __builtin_prefetch(ahead + off);
            }
            if (i + 1 < n && taken[i + 1].object) {
                const char* object = reinterpret_cast<const char*>(taken[i + 1].object);
                __builtin_prefetch(object);
                __builtin_prefetch(object + 64);
            }
            auto c = taken[i].life.lock();
            auto* m = static_cast<C*>(c.get());
            if (!m) continue;
            guarded([&] { advance(*m); });
        }
    }
};

// The readable name of an object's dynamic type.
std::string typeName(const std::type_info& t);

// --- Scene (Scene.cpp) ---
// Whether the first frame began (components are then created as they come).
bool sceneLive();
// Delivers the messages queued for objects (frame step 2).
void deliverMessages();
void clearInbox();
// Step 4: at the first frame creates and enables every component in scene order;
// then starts every component waiting for its start.
void runCreationsAndStarts();
void runFixedUpdates();
void runUpdates();
void runLateUpdates();
// OnGUI on every started, enabled component of an active object, in scene order.
void runGuiHooks();
// Step 13: removes what was destroyed, with its disable and destroy hooks.
void runDeferredDestroys();
// The root objects in scene order (destroyed ones included until removed).
const std::vector<platform::GameObject*>& sceneRoots();
// Moves a child object to `index` among its siblings (clamped).
void moveToSiblingIndex(platform::GameObject& obj, int index);
// Every created, live component on an active object, in scene order.
std::vector<platform::Component*> liveComponents();
// Drops the whole scene. With `hooks`, enabled components are disabled and
// created ones destroyed first (quit); without, nothing is called (reset).
void clearScene(bool hooks);

// --- Routines and delayed calls (Routines.cpp) ---
void resumeRoutines();        // step 7
void resumeEndOfFrame();      // step 11
void runDelayedCalls();       // step 8
void endRoutinesOf(const platform::Component* c);
void cancelDelayedCallsOf(const platform::Component* c);
void clearRoutinesAndDelayedCalls();
// Runs `action` with the delayed calls once `delaySeconds` of scaled time have
// passed (0 or less: at the next frame), ordered with them by due time, then by
// order of scheduling. Belongs to no component: the action checks its own
// handles. Dropped at reset.
void scheduleScaled(double delaySeconds, std::function<void()> action);

// --- Clock (Time.cpp) ---
void clockReset(std::int64_t utcMillis, std::int32_t offsetMinutes);
// A frame of `dt` unscaled seconds: every clock advances, frame count + 1.
void clockAdvanceFrame(float dt);
// Only the wall clocks advance (background).
void clockAdvanceWall(double seconds);
// The fixed steps due after this frame's advance, at most `cap` (time beyond the
// cap is dropped). Each step: clockBeginFixedStep, the step's work; then
// clockEndFixedSteps.
int clockFixedStepsDue(int cap);
void clockBeginFixedStep();
void clockEndFixedSteps();

// --- Log (Log.cpp) ---
void logReset(bool echo);

// --- Immediate-mode interface (GUI.cpp) ---
// After the late updates: OnGUI on every started, enabled component.
void runGUI();

// --- World services (world/*.cpp) ---
// Step 9, before the other tween-phase steps: every running tween.
void runTweens();
// Right after the updates: navigation agents move on the crowd.
void stepNavigation();
// Step 9, after the tween phase: every enabled animator on an active object.
void stepAnimators();

// --- Dispatcher (MainThreadDispatcher.cpp) ---
void drainDispatcher();  // step 12
void forgetDispatcher();

}  // namespace host::engine
