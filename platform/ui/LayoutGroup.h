#pragma once
// Layout groups place their active direct children that have a RectTransform.
// Placed children get point anchors at the group's upper-left corner; positions
// and sizes follow from the group's rectangle, padding, spacing and alignment.
// Children keep their own size unless the group controls it. Layout runs only
// when asked (refresh), never by itself.
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Content size along each axis (padding included), as the last
    // calculateLayoutInput* found it.
    virtual void calculateLayoutInputHorizontal() = 0;
    virtual void calculateLayoutInputVertical() = 0;
    // Places the children along one axis.
    virtual void setLayoutHorizontal() = 0;
    virtual void setLayoutVertical() = 0;
    // All four, in the order: inputs horizontal then vertical, layout vertical
    // then horizontal.
    void refresh();
    Vector2 preferredSize() const { return preferred_; }

protected:
    std::vector<RectTransform*> layoutChildren() const;
    // 0, 0.5 or 1: where leftover space goes along x (left..right) or y (top..bottom).
    float alignment(int axis) const;
    Vector2 preferred_;
};

// A row or a column.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // Control: the group sets the children's size on that axis. Force expand: the
    // children's slots share the free space along the row/column, and across it
    // a controlled child fills the group.
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void calculateLayoutInputHorizontal() override { calc(0); }
    void calculateLayoutInputVertical() override { calc(1); }
    void setLayoutHorizontal() override { layout(0); }
    void setLayoutVertical() override { layout(1); }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    void calc(int axis);
    void layout(int axis);
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    std::shared_ptr<Component> clone() const override { return std::make_shared<HorizontalLayoutGroup>(*this); }
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    std::shared_ptr<Component> clone() const override { return std::make_shared<VerticalLayoutGroup>(*this); }
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Cells of one size, filled row by row (or column by column) from a corner.
class GridLayoutGroup : public LayoutGroup {
public:
    std::shared_ptr<Component> clone() const override { return std::make_shared<GridLayoutGroup>(*this); }
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // at least 1 is used

    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override;
    void setLayoutHorizontal() override { layout(0); }
    void setLayoutVertical() override { layout(1); }

    // Columns and rows for `n` children in the group's current rectangle.
    void gridShape(int n, int& columns, int& rows) const;

private:
    void layout(int axis);
};

}  // namespace platform::ui
