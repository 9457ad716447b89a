/*
 * Checks where the row, column and grid layouts put their children, by exact rectangles in canvas
 * space with y pointing up. Each test builds a group through the fixture, adds children, sets the
 * layout's fields and calls refresh, which applies them. The fields are changed and refreshed
 * several times on one group, so the later expectations build on the settings before them.
 */
#include "platform/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/EventSystem.h"
#include "support/Fixture.h"
#include "support/UiChecks.h"

namespace {

using platform::GameObject;
using platform::Rect;
using testsupport::expectRect;
using platform::Vector2;
namespace ui = platform::ui;

ui::RectTransform* rt(GameObject* o) { return o->GetComponent<ui::RectTransform>(); }

// A 1000 x 400 group in the middle of the screen: its rectangle is
// (40, 760, 1000, 400), so its top edge is at y = 1160.
class LayoutGroupTest : public EngineTest {
protected:
    template <typename G>
    G* makeGroup() {
        // Sets the group member that child and rectOf rely on, so it has to be called before
        // either of them.
        auto* canvas = &ui::createCanvas("Canvas", 0)->gameObject();
        group = ui::createObject("Group", canvas);
        rt(group)->place({.5f, .5f}, {1000, 400});
        return group->AddComponent<G>();
    }
    GameObject* child(const std::string& name, Vector2 size, Vector2 pivot = {.5f, .5f}) {
        auto* o = ui::createObject(name, group);
        rt(o)->place({.5f, .5f}, size);
        rt(o)->pivot = pivot;
        return o;
    }
    // The result of findChild is dereferenced directly, so the name must be that of an existing
    // child.
    Rect rectOf(const std::string& name) { return ui::canvasRect(*group->findChild(name)); }
    GameObject* group = nullptr;
};

TEST_F(LayoutGroupTest, RowPlacesChildrenWithPaddingSpacingAndAlignment) {
    struct Case {
        ui::TextAnchor align;
        Rect a, b;
    };
    // Padding l10 r20 t5 b15, spacing 7: the row is 307 wide in 970 of room, 380 high.
    const std::vector<Case> cases{
        {ui::TextAnchor::UpperLeft, {50, 1105, 100, 50}, {157, 1075, 200, 80}},
        {ui::TextAnchor::MiddleCenter, {381.5f, 940, 100, 50}, {488.5f, 925, 200, 80}},
        {ui::TextAnchor::LowerRight, {713, 775, 100, 50}, {820, 775, 200, 80}},
    };
    // The room inside the padding runs from x = 50 to 1020 and from y = 775 to 1155. Centred, half
    // of the free 970 - 307 = 663 puts A at x = 50 + 331.5 = 381.5, and half of 380 - 50 puts it
    // at y = 775 + 165 = 940. Lower right uses all 663: x = 713.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.align));
        // Starts each case on a fresh scene, so the children of the case before do not linger.
        host::Engine::reset();
        auto* row = makeGroup<ui::HorizontalLayoutGroup>();
        row->padding = {10, 20, 5, 15};
        row->spacing = 7;
        row->childAlignment = c.align;
        // A pivot in the corner shows that placement goes by the rectangle of the child, not by
        // its pivot.
        child("A", {100, 50}, {0, 1});
        // An inactive child takes no room. If it counted, the row would be 307 wider and the
        // preferred height would come from its 300.
        child("Hidden", {300, 300})->SetActive(false);
        child("B", {200, 80});
        row->refresh();
        expectRect(rectOf("A"), c.a, "A");
        expectRect(rectOf("B"), c.b, "B");
        EXPECT_FLOAT_EQ(row->preferredSize().x, 10 + 100 + 7 + 200 + 20);
        EXPECT_FLOAT_EQ(row->preferredSize().y, 5 + 80 + 15);
        // Layout depends only on the inputs: a second refresh changes nothing.
        row->refresh();
        expectRect(rectOf("B"), c.b, "B again");
    }
}

TEST_F(LayoutGroupTest, ColumnCanControlAndExpandChildSizes) {
    auto* col = makeGroup<ui::VerticalLayoutGroup>();
    col->spacing = 10;
    child("A", {100, 50});
    child("B", {200, 80});
    col->refresh();
    // Packed from the top edge: A's bottom is at 1160 - 50 = 1110, and B's at 1110 - 10 - 80 =
    // 1020. The preferred height is 50 + 10 + 80 = 140.
    expectRect(rectOf("A"), {40, 1110, 100, 50}, "packed A");
    expectRect(rectOf("B"), {40, 1020, 200, 80}, "packed B");
    EXPECT_FLOAT_EQ(col->preferredSize().y, 140);

    // Across the column a controlled, expanding child fills the width.
    col->childControlWidth = col->childForceExpandWidth = true;
    col->refresh();
    expectRect(rectOf("A"), {40, 1110, 1000, 50}, "wide A");
    // Along it, the 260 of free room is shared: slots of 180 and 210.
    col->childControlHeight = col->childForceExpandHeight = true;
    col->refresh();
    // Each child gets half of 400 - 140 = 260 on top of its own height: 50 + 130 = 180 and 80 +
    // 130 = 210. Together with the spacing they fill the group, so B ends on its bottom edge at
    // 760.
    expectRect(rectOf("A"), {40, 980, 1000, 180}, "tall A");
    expectRect(rectOf("B"), {40, 760, 1000, 210}, "tall B");
}

TEST_F(LayoutGroupTest, GridFillsCellsFromItsStartCorner) {
    auto* grid = makeGroup<ui::GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    // Their own size of 30 x 30 is replaced by the cell size.
    for (int i = 0; i < 5; ++i) child("C" + std::to_string(i), {30, 30});
    grid->refresh();
    expectRect(rectOf("C0"), {40, 1110, 100, 50}, "C0");
    expectRect(rectOf("C2"), {260, 1110, 100, 50}, "C2");
    // Index 4 is column 1 of row 1: x = 40 + 110 = 150 and y = 1160 - 50 - 55 = 1055. The block is
    // 3 * 100 + 2 * 10 = 320 wide and 2 * 50 + 5 = 105 high.
    expectRect(rectOf("C4"), {150, 1055, 100, 50}, "C4");
    EXPECT_FLOAT_EQ(grid->preferredSize().x, 320);
    EXPECT_FLOAT_EQ(grid->preferredSize().y, 105);

    grid->startCorner = ui::GridLayoutGroup::Corner::LowerRight;
    grid->refresh();
    // The block of cells stays at the upper left of the group; only the filling order turns round.
    // C0 takes the last column of the bottom row, and C4 the middle of the top row.
    expectRect(rectOf("C0"), {260, 1055, 100, 50}, "C0 from lower right");
    expectRect(rectOf("C4"), {150, 1110, 100, 50}, "C4 from lower right");

    grid->startCorner = ui::GridLayoutGroup::Corner::UpperLeft;
    grid->startAxis = ui::GridLayoutGroup::Axis::Vertical;
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 2;
    grid->refresh();
    // Two rows filled downwards give the columns C0 C1, C2 C3 and C4.
    expectRect(rectOf("C1"), {40, 1055, 100, 50}, "C1 down the first column");
    expectRect(rectOf("C4"), {260, 1110, 100, 50}, "C4 starts the third column");

    // Flexible: as many columns as fit (nine), but only five are used, centred.
    grid->startAxis = ui::GridLayoutGroup::Axis::Horizontal;
    grid->constraint = ui::GridLayoutGroup::Constraint::Flexible;
    grid->childAlignment = ui::TextAnchor::MiddleCenter;
    grid->refresh();
    int cols = 0, rows = 0;
    grid->gridShape(5, cols, rows);
    // Nine columns need 9 * 110 - 10 = 980 of the 1000, and ten would need 1090. One row of five
    // is 540 wide, which leaves 460, so it starts 230 in from the left.
    EXPECT_EQ(cols, 5);
    EXPECT_EQ(rows, 1);
    expectRect(rectOf("C0"), {40 + 230, 935, 100, 50}, "C0 centred");
    // The shape depends on the count passed in, not on the children present: twenty cells in nine
    // columns need a third row for the last two.
    grid->gridShape(20, cols, rows);
    EXPECT_EQ(cols, 9);
    EXPECT_EQ(rows, 3);
}

}  // namespace
