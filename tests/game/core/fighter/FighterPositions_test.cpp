#include "game/core/fighter/FighterPositions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/core/fighter/AICharacter.h"
#include "game/core/fighter/EnemyCharacter.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::Vector3;
using Tovu::AICharacter;
using Tovu::FighterPositions;

class FighterPositionsTest : public EngineTest {
protected:
    AICharacter* make(const Vector3& at) {
        auto* o = GameObject::Create("Fighter" + std::to_string(list.size()));
        o->transform().setPosition(at);
        AICharacter* c = o->AddComponent<Tovu::EnemyCharacter>();
        list.push_back(c);
        return c;
    }
    // The nearest strictly inside `radius` by a walk over the whole list,
    // the earliest on a tie.
    AICharacter* walk(const Vector3& from, float radius) const {
        AICharacter* best = nullptr;
        float bestDistance = radius;
        for (AICharacter* c : list) {
            if (!c || c->isDestroyed()) continue;
            const float d = Vector3::Distance(from, c->transform().position());
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
        return best;
    }
    std::vector<AICharacter*> list;
    FighterPositions positions;
};

// Large lists are searched through a grid: whatever the layout and wherever
// the searcher stands (inside the crowd, beside it, far off), the answer is
// the one a walk over the whole list gives, ties and the radius included.
TEST_F(FighterPositionsTest, ALargeListGivesTheNearestAWalkOverTheListWouldGive) {
    struct Layout {
        const char* name;
        int count;
        std::function<Vector3(std::mt19937&, int)> place;
    };
    const Layout layouts[] = {
        {"scattered", 150,
         [](std::mt19937& r, int) {
             std::uniform_real_distribution<float> u(-10, 10);
             return Vector3{u(r), u(r) * 0.1f, u(r) + 40};
         }},
        // Many on the same spots: ties everywhere.
        {"stacked on a lattice", 120,
         [](std::mt19937& r, int) {
             std::uniform_int_distribution<int> u(-3, 3);
             return Vector3{float(u(r)) * 2, 0, float(u(r)) * 2};
         }},
        // Searchers inside the ring have to look far in every direction.
        {"round an empty middle", 200,
         [](std::mt19937&, int i) {
             const float a = float(i) * 0.0314f;
             return Vector3{12 * std::cos(a), 0, 12 * std::sin(a)};
         }},
        {"in a line", 60, [](std::mt19937&, int i) { return Vector3{float(i) * 0.5f, 0, 7}; }},
        {"all on one spot", 40, [](std::mt19937&, int) { return Vector3{1, 2, 3}; }},
        {"a dense crowd and one far away", 80,
         [](std::mt19937& r, int i) {
             if (i == 79) return Vector3{5000, 0, -5000};
             std::uniform_real_distribution<float> u(0, 3);
             return Vector3{u(r), 0, u(r)};
         }},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        for (AICharacter* c : list)
            if (c) GameObject::Destroy(&c->gameObject());
        list.clear();
        host::Engine::step();
        std::mt19937 rng(7);
        for (int i = 0; i < layout.count; ++i) make(layout.place(rng, i));
        ASSERT_GE(list.size(), FighterPositions::kGridFrom);
        // Some fall before anyone looks, some between searches.
        GameObject::Destroy(&list[3]->gameObject());
        list[5] = nullptr;
        std::uniform_real_distribution<float> spot(-30, 60);
        std::uniform_int_distribution<int> lattice(-8, 8);
        std::uniform_int_distribution<std::uint32_t> anyPlace(0, std::uint32_t(list.size() + 2));
        std::uint32_t carried = UINT32_MAX;  // from one search to the next, as a fighter keeps it
        for (int q = 0; q < 400; ++q) {
            if (q == 200) GameObject::Destroy(&list[10]->gameObject());
            const Vector3 from = q % 2 ? Vector3{spot(rng), 0, spot(rng)}
                                       : Vector3{float(lattice(rng)), 0, float(lattice(rng))};
            for (const float radius : {100.0f, 2.5f, 0.0f}) {
                AICharacter* const expected = walk(from, radius);
                ASSERT_EQ(positions.Nearest(list, from, radius), expected)
                    << "from (" << from.x << ", " << from.y << ", " << from.z << ") within " << radius;
                // Starting from any place in the list (or beyond it) changes nothing.
                std::uint32_t place = anyPlace(rng);
                const std::uint32_t given = place;
                ASSERT_EQ(positions.Nearest(list, from, radius, &place), expected) << "from place " << given;
                ASSERT_EQ(positions.Nearest(list, from, radius, &carried), expected) << "from the last choice";
                ASSERT_EQ(place == UINT32_MAX ? nullptr : list[place], expected);
            }
        }
    }
}

// A searcher exactly as far from two fighters in different cells gets the
// earlier of the list, whichever cell is looked into first.
TEST_F(FighterPositionsTest, ATieAcrossCellsGoesToTheEarlierOfTheList) {
    for (int i = 0; i < 40; ++i) make({float(i % 8) * 3, 0, 50 + float(i / 8) * 3});
    AICharacter* right = make({10, 0, 0});
    AICharacter* left = make({-10, 0, 0});
    // Both nearer than the crowd, on either side of the searcher.
    list.insert(list.begin(), list.back());  // `left` first in the list
    list.pop_back();
    const Vector3 from{0, 0, -1};
    const float toLeft = Vector3::Distance(from, left->transform().position());
    ASSERT_EQ(toLeft, Vector3::Distance(from, right->transform().position()));
    EXPECT_EQ(positions.Nearest(list, from, 1000), left);
    std::swap(list.front(), list[list.size() - 1]);
    EXPECT_EQ(positions.Nearest(list, from, 1000), right);
}

// A fighter destroyed between two searches of one frame is passed over from
// then on, in a short list as in a gridded one, and so is one destroyed while
// tied with a later fighter: the next nearest (or the tied one) is chosen.
TEST_F(FighterPositionsTest, AFighterDestroyedBetweenSearchesOfAFrameIsPassedOver) {
    for (const std::size_t crowd : {std::size_t(4), FighterPositions::kGridFrom + 20}) {
        SCOPED_TRACE(crowd);
        for (AICharacter* c : list) GameObject::Destroy(&c->gameObject());
        list.clear();
        host::Engine::step();
        for (std::size_t i = 0; i < crowd; ++i) make({float(i % 6) * 4 + 20, 0, float(i / 6) * 4 + 20});
        AICharacter* nearest = make({1, 0, 0});
        AICharacter* tiedEarlier = make({0, 0, 2});
        AICharacter* tiedLater = make({0, 0, -2});
        const Vector3 from{0, 0, 0};
        // Searched afresh, and from the place chosen last (the one that fell).
        std::uint32_t place = UINT32_MAX;
        EXPECT_EQ(positions.Nearest(list, from, 100, &place), nearest);
        GameObject::Destroy(&nearest->gameObject());
        EXPECT_EQ(positions.Nearest(list, from, 100, &place), tiedEarlier);
        GameObject::Destroy(&tiedEarlier->gameObject());
        EXPECT_EQ(positions.Nearest(list, from, 100), tiedLater);
        GameObject::Destroy(&tiedLater->gameObject());
        EXPECT_EQ(positions.Nearest(list, from, 100, &place), walk(from, 100));
        EXPECT_EQ(positions.Nearest(list, from, 3), nullptr);
    }
}

}  // namespace
