/*
 * Picks a column and row count for the children, then turns each child's index into a cell and
 * writes its rectangle with setChild. Measuring and placing both go through layoutChildren and
 * gridSize, so they agree on the same grid. With Flexible, that grid depends on the size the
 * element has now.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectLayout.h"

namespace vantrel {

glm::ivec2 GridLayoutGroup::gridSize(RectTransform& self, int count) {
    // Counting at least one child keeps both results at 1 or more, so arrange can divide by them.
    count = std::max(1, count);
    glm::vec2 inner = RectLayout::size(self) - glm::vec2(padding.horizontal(), padding.vertical());
    int cols = 1, rows = 1;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            cols = std::max(1, constraintCount);
            // Division rounded up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
            rows = (count + cols - 1) / cols;
            break;
        case Constraint::FixedRowCount:
            rows = std::max(1, constraintCount);
            cols = (count + rows - 1) / rows;
            break;
        case Constraint::Flexible:
            if (startAxis == Axis::Horizontal) {
                float step = cellSize.x + spacing.x;
                // The last cell has no spacing after it, so one spacing is added before dividing:
                // width 320, cells of 100, spacing 10 give 330 / 110 = 3 columns. The small term
                // stops rounding error from losing a column that just fits.
                cols = step > 0 ? std::max(1, static_cast<int>(std::floor((inner.x + spacing.x + 1e-3f) / step))) : 1;
                // Without this cap, empty columns would count in the block that childAlignment
                // places.
                cols = std::min(cols, count);
                rows = (count + cols - 1) / cols;
            } else {
                float step = cellSize.y + spacing.y;
                rows = step > 0 ? std::max(1, static_cast<int>(std::floor((inner.y + spacing.y + 1e-3f) / step))) : 1;
                rows = std::min(rows, count);
                cols = (count + rows - 1) / rows;
            }
            break;
    }
    return {cols, rows};
}

float GridLayoutGroup::preferredSize(RectTransform& self, int axis) {
    int n = static_cast<int>(layoutChildren(self).size());
    glm::ivec2 g = gridSize(self, n);
    // gridSize reports one cell even for no children, so an empty group is handled here and asks
    // for its padding only.
    int cells = n == 0 ? 0 : g[axis];
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    return pad + cells * cellSize[axis] + std::max(0, cells - 1) * spacing[axis];
}

void GridLayoutGroup::arrange(RectTransform& self) {
    auto children = layoutChildren(self);
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    glm::ivec2 g = gridSize(self, n);
    glm::vec2 inner = RectLayout::size(self) - glm::vec2(padding.horizontal(), padding.vertical());
    glm::vec2 required{g.x * cellSize.x + (g.x - 1) * spacing.x, g.y * cellSize.y + (g.y - 1) * spacing.y};
    glm::vec2 start{padding.left + alignedStart(0, inner.x, required.x), padding.top + alignedStart(1, inner.y, required.y)};
    bool flipX = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool flipY = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int x, y;
        if (startAxis == Axis::Horizontal) {
            x = i % g.x;
            y = i / g.x;
        } else {
            y = i % g.y;
            x = i / g.y;
        }
        // Mirrors the cell inside the grid. With 3 columns, child 3 is at x = 0, y = 1; from a
        // right-hand corner it moves to x = 2, so a part-filled last row starts at that corner.
        if (flipX) x = g.x - 1 - x;
        if (flipY) y = g.y - 1 - y;
        glm::vec2 pos = start + glm::vec2(x * (cellSize.x + spacing.x), y * (cellSize.y + spacing.y));
        setChild(*children[static_cast<size_t>(i)], pos, cellSize);
    }
}

}  // namespace vantrel
