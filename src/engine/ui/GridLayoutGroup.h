#pragma once
// Lays its children out in a grid of equal cells, row by row (or column by column), from a
// start corner; the whole grid is placed in the padded rectangle by childAlignment.

#include "engine/ui/LayoutGroup.h"

namespace vantrel {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    glm::vec2 cellSize{100.0f, 100.0f};
    glm::vec2 spacing{0.0f, 0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void arrange(RectTransform& self) override;
    float preferredSize(RectTransform& self, int axis) override;

    // Columns and rows for `count` children in `self`.
    glm::ivec2 gridSize(RectTransform& self, int count);
};

}  // namespace vantrel
