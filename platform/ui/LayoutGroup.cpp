/*
 * Measures and places a group's children one axis at a time, as a row, a column or a grid. The
 * measured content size goes to preferred_, which the placing passes don't read: they collect the
 * children again and work from the group's current rectangle. Positions are computed as offsets
 * from the left or top edge, and place() turns them into anchors. A rectangle depends only on its
 * own values and its ancestors, so moving the children leaves the group's size unchanged between
 * passes.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {
namespace {

float along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Gives `rt` the size `size` along `axis` and puts its near edge `pos` from the
// group's left edge (x) or top edge (y).
void place(RectTransform& rt, int axis, float pos, float size) {
    if (axis == 0) {
        rt.anchorMin.x = rt.anchorMax.x = 0;
        rt.sizeDelta.x = size;
        rt.anchoredPosition.x = pos + rt.pivot.x * size;
    } else {
        rt.anchorMin.y = rt.anchorMax.y = 1;
        rt.sizeDelta.y = size;
        // Offsets run down from the top while y grows upward, hence the negation: pos 10, size 40
        // and pivot 0.5 give -(10 + 20) = -30.
        rt.anchoredPosition.y = -(pos + (1 - rt.pivot.y) * size);
    }
}

}  // namespace

void LayoutGroup::refresh() {
    calculateLayoutInputHorizontal();
    calculateLayoutInputVertical();
    setLayoutVertical();
    setLayoutHorizontal();
}

std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
    std::vector<RectTransform*> out;
    for (auto* ch : gameObject().children()) {
        // Tests the child's own switch, not its state in the hierarchy, so a group under an
        // inactive parent still finds its children.
        if (ch->isDestroyed() || !ch->activeSelf()) continue;
        if (auto* rt = ch->GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

float LayoutGroup::alignment(int axis) const {
    const int v = int(childAlignment);
    // The enum runs row by row in threes: MiddleRight is 5, so x gets 5 % 3 = 2, hence 1, and y
    // gets 5 / 3 = 1, hence 0.5.
    return axis == 0 ? float(v % 3) * 0.5f : float(v / 3) * 0.5f;
}

// --- Rows and columns ---

void HorizontalOrVerticalLayoutGroup::calc(int axis) {
    const bool main = axis == (vertical_ ? 1 : 0);
    const auto kids = layoutChildren();
    float content = 0;
    for (auto* rt : kids) {
        const float s = along(rt->size(), axis);
        content = main ? content + s : std::max(content, s);
    }
    // The size test also keeps the unsigned size() - 1 from wrapping when there are no children.
    if (main && kids.size() > 1) content += spacing * float(kids.size() - 1);
    const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    (axis == 0 ? preferred_.x : preferred_.y) = content + pad;
}

void HorizontalOrVerticalLayoutGroup::layout(int axis) {
    const auto kids = layoutChildren();
    if (kids.empty()) return;
    const bool main = axis == (vertical_ ? 1 : 0);
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float padStart = axis == 0 ? padding.left : padding.top;
    const float padEnd = axis == 0 ? padding.right : padding.bottom;
    const float avail = along(localSize(gameObject()), axis) - padStart - padEnd;
    const float a = alignment(axis);

    std::vector<float> sizes;
    // These are resolved sizes, so a child with stretched anchors keeps its extent when place()
    // gives it point anchors.
    for (auto* rt : kids) sizes.push_back(along(rt->size(), axis));

    if (!main) {
        for (std::size_t i = 0; i < kids.size(); ++i) {
            // Across the row or column, a child is resized only when control and expand are both
            // set.
            const float s = (control && expand) ? avail : sizes[i];
            place(*kids[i], axis, padStart + a * (avail - s), s);
        }
        return;
    }
    float total = spacing * float(kids.size() - 1);
    for (float s : sizes) total += s;
    const float n = float(kids.size());
    // With 200 available, children of 50 and 30 and spacing 10, total is 90 and each slot grows by
    // 110 / 2 = 55, giving 105 + 10 + 85 = 200. Children that overflow get no extra and are not
    // shrunk.
    const float extra = expand ? std::max(0.0f, avail - total) / n : 0;
    // Without expansion the leftover shifts the whole run; when it is negative, a centred run
    // sticks out equally at both ends.
    float cursor = padStart + (expand ? 0 : a * (avail - total));
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const float slot = sizes[i] + extra;
        const float s = control ? slot : sizes[i];
        // An uncontrolled child keeps its size and is aligned inside its wider slot.
        place(*kids[i], axis, cursor + a * (slot - s), s);
        cursor += slot + spacing;
    }
}

// --- Grid ---

void GridLayoutGroup::gridShape(int n, int& columns, int& rows) const {
    columns = rows = 0;
    if (n <= 0) return;
    const Vector2 size = localSize(gameObject());
    const float w = size.x - padding.left - padding.right;
    const float h = size.y - padding.top - padding.bottom;
    const int k = std::max(1, constraintCount);
    auto fit = [](float room, float cell, float gap, int n) {
        // Avoids dividing by zero or a negative step; all n cells then count as fitting.
        if (cell + gap <= 0) return n;
        // n cells need only n - 1 gaps, so one gap is added to the room: 320 with cells of 100 and
        // gap 10 gives 330 / 110 = 3. The 0.001 keeps rounding from losing a cell that fits
        // exactly.
        return std::max(1, int(std::floor((room + gap + 0.001f) / (cell + gap))));
    };
    auto up = [](int a, int b) { return (a + b - 1) / b; };
    int c = 1, r = 1;
    switch (constraint) {
        case Constraint::FixedColumnCount: c = k, r = up(n, k); break;
        case Constraint::FixedRowCount: r = k, c = up(n, k); break;
        case Constraint::Flexible:
            if (startAxis == Axis::Horizontal)
                c = fit(w, cellSize.x, spacing.x, n), r = up(n, std::min(c, n));
            else
                r = fit(h, cellSize.y, spacing.y, n), c = up(n, std::min(r, n));
            break;
    }
    // Only the cells in use count: a short row is as wide as its children.
    if (startAxis == Axis::Horizontal) {
        c = std::clamp(c, 1, n);
        r = up(n, c);
    } else {
        // The fill axis decides, and the other count is derived again: 4 children with 3 fixed
        // columns, filled by column, need 2 rows and so use only 2 columns.
        r = std::clamp(r, 1, n);
        c = up(n, r);
    }
    columns = c;
    rows = r;
}

void GridLayoutGroup::calculateLayoutInputHorizontal() {
    int c, r;
    gridShape(int(layoutChildren().size()), c, r);
    preferred_.x = padding.left + padding.right + (c > 0 ? c * cellSize.x + (c - 1) * spacing.x : 0);
}

void GridLayoutGroup::calculateLayoutInputVertical() {
    int c, r;
    gridShape(int(layoutChildren().size()), c, r);
    preferred_.y = padding.top + padding.bottom + (r > 0 ? r * cellSize.y + (r - 1) * spacing.y : 0);
}

void GridLayoutGroup::layout(int axis) {
    const auto kids = layoutChildren();
    int cols, rows;
    gridShape(int(kids.size()), cols, rows);
    // Past this point cols and rows are at least 1, so the divisions below are defined.
    if (kids.empty()) return;
    const int count = axis == 0 ? cols : rows;
    const float cell = along(cellSize, axis), gap = along(spacing, axis);
    const float padStart = axis == 0 ? padding.left : padding.top;
    const float padEnd = axis == 0 ? padding.right : padding.bottom;
    const float avail = along(localSize(gameObject()), axis) - padStart - padEnd;
    const float block = count * cell + (count - 1) * gap;
    const float start = padStart + alignment(axis) * (avail - block);
    const bool flip = axis == 0 ? (startCorner == Corner::UpperRight || startCorner == Corner::LowerRight)
                                : (startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const int idx = int(i);
        const int col = startAxis == Axis::Horizontal ? idx % cols : idx / rows;
        const int row = startAxis == Axis::Horizontal ? idx / cols : idx % rows;
        int at = axis == 0 ? col : row;
        // Mirrors the index, so in a block of 3 index 0 becomes 2 and filling starts from the
        // opposite side.
        if (flip) at = count - 1 - at;
        place(*kids[i], axis, start + float(at) * (cell + gap), cell);
    }
}

}  // namespace platform::ui
