#include "game/runner/crowd/CrowdController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "support/MathChecks.h"

namespace {

using platform::Vector3;
using Tovu::CrowdController;

// Rows of a formation: how many slots lie at each depth z.
std::map<float, int> rowsOf(const std::vector<Vector3>& slots) {
    std::map<float, int> rows;
    for (const auto& s : slots) ++rows[s.z];
    return rows;
}

struct FormationCase {
    int n;
    Vector3 centre;
    std::vector<Vector3> firstSlots;  // the leading slots after sorting
    std::map<float, int> rows;        // slots per depth
};

// The hexagon of n members around the centre member, rows mirrored about
// z = 0 of the holder, the first slot the one nearest the centre.
TEST(CrowdFormation, TheSlotsOfNMembersFillTheSmallestHexagonRowByRow) {
    const std::vector<FormationCase> table = {
        {1, {0, 0, 0}, {{-0.5f, 0, 0}}, {{0.0f, 1}}},
        {2, {0, 0, 0}, {{-0.5f, 0, 0}, {-1.5f, 0, 0}}, {{0.0f, 2}}},
        {2, {3, 0, 0}, {{2.5f, 0, 0}, {1.5f, 0, 0}}, {{0.0f, 2}}},
        {7, {0, 0, 0}, {{-0.5f, 0, 0}, {0.5f, 0, 0}}, {{-1.0f, 2}, {0.0f, 3}, {1.0f, 2}}},
        {19, {0, 0, 0}, {{-0.5f, 0, 0}, {0.5f, 0, 0}}, {{-2.0f, 3}, {-1.0f, 4}, {0.0f, 5}, {1.0f, 4}, {2.0f, 3}}},
        {20, {0, 0, 0}, {{-0.5f, 0, 0}, {0.5f, 0, 0}}, {{-1.0f, 6}, {0.0f, 7}, {1.0f, 6}, {-2.0f, 1}}},
        // A centre off the holder's origin: the first row lies at its depth,
        // the next rows mirrored about z = 0, not about the centre.
        {4, {0, 0, 2}, {{-0.5f, 0, 2}}, {{2.0f, 3}, {-3.0f, 1}}},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.n);
        const auto slots = CrowdController::FormationSlots(c.n, c.centre);
        ASSERT_EQ(int(slots.size()), c.n);
        for (std::size_t i = 0; i < c.firstSlots.size(); ++i)
            EXPECT_TRUE(testsupport::nearPoint(slots[i], c.firstSlots[i], 1e-5f)) << "slot " << i;
        EXPECT_EQ(rowsOf(slots), c.rows);
        for (const auto& s : slots) EXPECT_EQ(s.y, 0);
        // Sorted by distance to the centre, ties in generation order.
        for (std::size_t i = 1; i < slots.size(); ++i)
            EXPECT_LE((slots[i - 1] - c.centre).sqrMagnitude(), (slots[i] - c.centre).sqrMagnitude());
    }
}

// n = 7: every generated slot, as the rows lay them out.
TEST(CrowdFormation, SevenMembersTakeTheCentreRowAndOneRowEitherSide) {
    auto slots = CrowdController::FormationSlots(7, {0, 0, 0});
    std::vector<Vector3> expected = {{-1.5f, 0, 0}, {-0.5f, 0, 0}, {0.5f, 0, 0}, {-1, 0, -1},
                                     {0, 0, -1},    {-1, 0, 1},    {0, 0, 1}};
    auto key = [](const Vector3& v) { return std::pair(v.z, v.x); };
    std::sort(slots.begin(), slots.end(), [&](auto& a, auto& b) { return key(a) < key(b); });
    std::sort(expected.begin(), expected.end(), [&](auto& a, auto& b) { return key(a) < key(b); });
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(testsupport::nearPoint(slots[i], expected[i], 1e-5f));
}

TEST(CrowdFormation, NoMembersNoSlots) { EXPECT_TRUE(CrowdController::FormationSlots(0, {}).empty()); }

}  // namespace
