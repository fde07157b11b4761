#pragma once
// The base of layout groups: they place and size their active children (those without a
// LayoutElement that ignores layout) inside their own rectangle minus `padding`. Children are
// anchored to the group's top-left corner and their anchoredPosition and sizeDelta are set by
// the group on every layout pass.

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/text/TextLayout.h"

namespace vantrel {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children of `self` (the group's own element).
    virtual void arrange(RectTransform& self) = 0;
    // The size the group would like along `axis` (0 width, 1 height).
    virtual float preferredSize(RectTransform& self, int axis) = 0;
    virtual float minSize(RectTransform& self, int axis) { return preferredSize(self, axis); }

    // The children it lays out.
    static std::vector<RectTransform*> layoutChildren(RectTransform& self);
    // Layout sizes of any element: from a LayoutElement, else a layout group on it, else its
    // graphic, else its current size.
    static float preferredOf(RectTransform& rt, int axis);
    static float minOf(RectTransform& rt, int axis);
    static float flexibleOf(RectTransform& rt, int axis);

protected:
    // Puts `child`'s rectangle at `pos` (its top-left corner, measured right and down from the
    // group's top-left corner) with `size`.
    static void setChild(RectTransform& child, glm::vec2 pos, glm::vec2 size);
    // Where a block of `size` starts inside `space` along `axis`, by childAlignment.
    float alignedStart(int axis, float space, float size) const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false;   // off: children keep their own width
    bool childControlHeight = false;
    bool reverseArrangement = false;

    void arrange(RectTransform& self) override;
    float preferredSize(RectTransform& self, int axis) override;
    float minSize(RectTransform& self, int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int axis) : _axis(axis) {}

private:
    float childSize(RectTransform& child, int axis, bool preferred);
    int _axis;  // 0: a row, 1: a column
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

}  // namespace vantrel
