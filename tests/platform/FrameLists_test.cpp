/*
 * Drives the scene through seeded random changes and holds the engine's results against plain
 * walks that work out the same answers from scratch. Tickers record themselves in a shared list as
 * they update, and after each frame that list is compared with a walk of the scene, as are the
 * activity flags, the lookups by name and the typed queries. The list has to be emptied before
 * each step, since it is meant to hold one frame only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/ui/EventSystem.h"
#include "support/Fixture.h"

namespace {

using platform::Component;
using platform::GameObject;
using platform::Scene;

// Filled by Ticker::Update in call order. The pointers are only compared, never followed, so the
// list may outlive the components in it.
std::vector<const Component*> g_updated;

struct Ticker : platform::Copyable<Ticker> {
    void Update() override { g_updated.push_back(this); }
};
// Updates through the override of its base.
struct Derived : platform::Copyable<Derived, Ticker> {};
// Has no per-frame hook.
struct Quiet : platform::Copyable<Quiet> {};

// The scene as a plain walk sees it, to hold the frame's lists and indexes to.
bool activeByWalk(const GameObject* o) {
    // Starts at the object itself and climbs to the root, so one inactive or destroyed ancestor is
    // enough to make it inactive.
    for (; o; o = o->parent())
        if (!o->activeSelf() || o->isDestroyed()) return false;
    return true;
}

std::vector<const Component*> updatesByWalk() {
    std::vector<const Component*> out;
    // Walks objects in scene order and components in the order they are held, which is the order
    // the updates must have run in. The cast lets Derived through, as it is a Ticker too, and
    // drops Quiet.
    for (auto* o : Scene::objects()) {
        if (!activeByWalk(o)) continue;
        for (auto& c : o->components())
            if (!c->isDestroyed() && c->state().started && c->enabled() && dynamic_cast<Ticker*>(c.get()))
                out.push_back(c.get());
    }
    return out;
}

// Names come from a set of three, so duplicates are common and the first active match in scene
// order is the one that counts.
GameObject* findByWalk(const std::string& name) {
    for (auto* o : Scene::objects())
        if (o->name() == name && activeByWalk(o)) return o;
    return nullptr;
}

// Unlike updatesByWalk, this asks for neither started nor enabled: a disabled Ticker on an active
// object still belongs in the result of a typed query.
std::vector<Ticker*> tickersByWalk() {
    std::vector<Ticker*> out;
    for (auto* o : Scene::objects())
        if (activeByWalk(o))
            for (auto& c : o->components())
                if (!c->isDestroyed())
                    if (auto* t = dynamic_cast<Ticker*>(c.get())) out.push_back(t);
    return out;
}

class FrameListsTest : public EngineTest {
protected:
    void TearDown() override {
        g_updated.clear();
        EngineTest::TearDown();
    }
};

// Random moves, activations, enables, renames, copies and destroys: after each
// frame, the updates ran in scene order exactly on the components due, and the
// cached activity, Find and the typed queries agree with a walk of the scene.
TEST_F(FrameListsTest, UpdatesAndQueriesFollowTheSceneThroughEveryChange) {
    const std::string names[] = {"a", "b", "c"};
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        host::Engine::reset();
        std::mt19937 rng(seed);
        // The generator is reduced by a plain modulo, so n must be above zero. anyObject therefore
        // checks for an empty scene before it draws.
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        auto anyObject = [&]() -> GameObject* {
            auto all = Scene::objects();
            return all.empty() ? nullptr : all[std::size_t(pick(int(all.size())))];
        };
        auto addSome = [&](GameObject* o) {
            switch (pick(3)) {
                case 0: o->AddComponent<Ticker>(); break;
                case 1: o->AddComponent<Derived>(); break;
                default: o->AddComponent<Quiet>(); break;
            }
        };
        // Every third object is a root, seven of the twenty (i = 0, 3, ... 18). The others go
        // below a random object that already exists, which gives trees of varying depth.
        for (int i = 0; i < 20; ++i) addSome(GameObject::Create(names[pick(3)], i % 3 ? anyObject() : nullptr));

        for (int frame = 0; frame < 60; ++frame) {
            for (int op = 0; op < 6; ++op) {
                GameObject* o = anyObject();
                // With the scene empty there is nothing to change this frame, but the step and the
                // comparisons below still run.
                if (!o) break;
                switch (pick(9)) {
                    case 0: addSome(GameObject::Create(names[pick(3)], pick(2) ? o : nullptr)); break;
                    case 1: o->SetActive(!o->activeSelf()); break;
                    case 2:
                        if (!o->components().empty()) {
                            auto& c = o->components()[std::size_t(pick(int(o->components().size())))];
                            c->setEnabled(!c->enabled());
                        }
                        break;
                    case 3: o->setParent(pick(4) ? anyObject() : nullptr); break;  // a cycle is refused
                    case 4:
                        if (o->parent()) platform::ui::setSiblingIndex(*o, pick(4));
                        break;
                    case 5: o->setName(names[pick(3)]); break;
                    case 6: GameObject::Instantiate(o, pick(2) ? anyObject() : nullptr); break;
                    case 7:
                        // Destroys are thinned to one in three of their draws, so that the scene
                        // is not emptied long before the sixty frames are over.
                        if (pick(3) == 0) GameObject::Destroy(o);
                        break;
                    default:
                        if (!o->components().empty() && pick(3) == 0) GameObject::Destroy(o->components()[0].get());
                        break;
                }
            }
            g_updated.clear();
            host::Engine::step();
            // Comparing whole vectors catches a missed update, a double one and a wrong order
            // alike. The walk may come after the step because Update only appends to the list and
            // leaves the scene as it was.
            ASSERT_EQ(g_updated, updatesByWalk()) << "frame " << frame;
            for (auto* o : Scene::objects()) ASSERT_EQ(o->activeInHierarchy(), activeByWalk(o)) << o->name();
            for (const auto& n : names) ASSERT_EQ(GameObject::Find(n), findByWalk(n)) << n;
            ASSERT_EQ(Scene::FindObjectsOfType<Ticker>(), tickersByWalk());
            auto tickers = tickersByWalk();
            ASSERT_EQ(Scene::FindObjectOfType<Ticker>(), tickers.empty() ? nullptr : tickers.front());
        }
    }
}

}  // namespace
