/*
 * Measures elements for layout and arranges children in a row or column. Sizes are found
 * recursively: a group asks preferredOf or minOf for its children, and these ask any nested group
 * in turn. arrange starts from the preferred sizes, shares out leftover space, and writes each
 * rectangle through setChild. Row and column share one implementation, in which _axis is the main
 * direction and the other axis is the cross direction.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectLayout.h"

namespace vantrel {

namespace {
// A disabled LayoutElement counts as absent, so neither its sizes nor its ignoreLayout apply.
LayoutElement* elementOf(RectTransform& rt) {
    auto* e = rt.gameObject().getComponent<LayoutElement>();
    return e && e->enabled() ? e : nullptr;
}
LayoutGroup* groupOf(RectTransform& rt) {
    auto* g = rt.gameObject().getComponent<LayoutGroup>();
    return g && g->enabled() ? g : nullptr;
}
}  // namespace

std::vector<RectTransform*> LayoutGroup::layoutChildren(RectTransform& self) {
    std::vector<RectTransform*> out;
    for (Transform* c : self.children()) {
        auto* rt = c->gameObject().rectTransform();
        // Objects waiting to be destroyed are skipped too, so their slot closes at once. Only the
        // child's own active flag is tested, so children can still be measured under an inactive
        // parent.
        if (!rt || !rt->gameObject().activeSelf() || rt->gameObject().destroyPending()) continue;
        if (auto* e = elementOf(*rt); e && e->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Each axis is resolved separately: an element that sets only preferredWidth still gets its height
// from the later sources. Among several graphics, the first enabled one with a wish decides.
float LayoutGroup::preferredOf(RectTransform& rt, int axis) {
    if (auto* e = elementOf(rt)) {
        float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
        if (v >= 0) return v;
    }
    if (auto* g = groupOf(rt)) return g->preferredSize(rt, axis);
    for (auto* gr : rt.gameObject().getComponents<Graphic>()) {
        if (!gr->enabled()) continue;
        float v = gr->preferredSize()[axis];
        if (v >= 0) return v;
    }
    return RectLayout::size(rt)[axis];
}

// Unlike preferredOf, this does not look at graphics or the current size: without a wish or a
// group the minimum is 0.
float LayoutGroup::minOf(RectTransform& rt, int axis) {
    if (auto* e = elementOf(rt)) {
        float v = axis == 0 ? e->minWidth : e->minHeight;
        if (v >= 0) return v;
    }
    if (auto* g = groupOf(rt)) return g->minSize(rt, axis);
    return 0.0f;
}

float LayoutGroup::flexibleOf(RectTransform& rt, int axis) {
    if (auto* e = elementOf(rt)) {
        float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (v >= 0) return v;
    }
    return 0.0f;
}

void LayoutGroup::setChild(RectTransform& child, glm::vec2 pos, glm::vec2 size) {
    child.anchorMin = {0, 1};
    child.anchorMax = {0, 1};
    child.sizeDelta = size;
    // Turns a downward offset into the y-up position of the pivot. With pos (10, 20), size (100,
    // 40) and a centred pivot, the result is (10 + 50, -(20 + 20)) = (60, -40). Both anchors are
    // the same point, so sizeDelta is the whole size.
    child.anchoredPosition = {pos.x + child.pivot.x * size.x, -(pos.y + (1.0f - child.pivot.y) * size.y)};
}

float LayoutGroup::alignedStart(int axis, float space, float size) const {
    glm::vec2 f = anchorFraction(childAlignment);
    float frac = axis == 0 ? f.x : 1.0f - f.y;  // measured down from the top
    // Negative when the block is larger than the space: 140 in 100 at a fraction of 0.5 starts at
    // -20 and overflows both ends equally.
    return (space - size) * frac;
}

float HorizontalOrVerticalLayoutGroup::childSize(RectTransform& child, int axis, bool preferred) {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    // An axis the group does not control reports the current size, for the minimum as well as the
    // preferred size.
    if (!control) return RectLayout::size(child)[axis];
    return preferred ? std::max(minOf(child, axis), preferredOf(child, axis)) : minOf(child, axis);
}

float HorizontalOrVerticalLayoutGroup::preferredSize(RectTransform& self, int axis) {
    auto children = layoutChildren(self);
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    float v = 0;
    for (auto* c : children) {
        float s = childSize(*c, axis, true);
        // Sizes add up along the main axis, while the largest one counts across it: widths 50 and
        // 80 with spacing 10 make a row 140 wide.
        v = axis == _axis ? v + s : std::max(v, s);
    }
    if (axis == _axis && children.size() > 1) v += spacing * static_cast<float>(children.size() - 1);
    return v + pad;
}

float HorizontalOrVerticalLayoutGroup::minSize(RectTransform& self, int axis) {
    auto children = layoutChildren(self);
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    float v = 0;
    for (auto* c : children) {
        float s = childSize(*c, axis, false);
        v = axis == _axis ? v + s : std::max(v, s);
    }
    if (axis == _axis && children.size() > 1) v += spacing * static_cast<float>(children.size() - 1);
    return v + pad;
}

void HorizontalOrVerticalLayoutGroup::arrange(RectTransform& self) {
    auto children = layoutChildren(self);
    if (children.empty()) return;
    // Reversed before measuring, so that sizes, weights and positions below all use the same
    // order.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    const int a = _axis, c = 1 - _axis;
    glm::vec2 inner = RectLayout::size(self) - glm::vec2(padding.horizontal(), padding.vertical());
    bool controlMain = a == 0 ? childControlWidth : childControlHeight;
    bool expandMain = a == 0 ? childForceExpandWidth : childForceExpandHeight;
    bool controlCross = c == 0 ? childControlWidth : childControlHeight;
    bool expandCross = c == 0 ? childForceExpandWidth : childForceExpandHeight;

    size_t n = children.size();
    std::vector<float> main(n), flex(n);
    float total = spacing * static_cast<float>(n - 1), flexSum = 0;
    for (size_t i = 0; i < n; ++i) {
        main[i] = childSize(*children[i], a, true);
        float f = flexibleOf(*children[i], a);
        // A child's own flexible wish comes first, and force-expand gives the others a weight of
        // 1. Without control of the main size all weights are 0, so no child is resized.
        flex[i] = controlMain ? (f > 0 ? f : (expandMain ? 1.0f : 0.0f)) : 0.0f;
        total += main[i];
        flexSum += flex[i];
    }
    float leftover = inner[a] - total;
    float slotExtra = 0;
    if (leftover > 0 && flexSum > 0) {
        // Shared by weight: 60 left over with weights 1 and 2 adds 20 and 40. The block then fills
        // the space, so alignment no longer shifts it.
        for (size_t i = 0; i < n; ++i) main[i] += leftover * flex[i] / flexSum;
        total = inner[a];
    } else if (leftover > 0 && expandMain && !controlMain) {
        // Children that keep their size get wider slots instead: 60 left over among 3 gives each
        // slot 20 more, and slotFrac places the child within its slot.
        slotExtra = leftover / static_cast<float>(n);
        total = inner[a];
    }
    float cursor = alignedStart(a, inner[a], total);
    glm::vec2 f = anchorFraction(childAlignment);
    float slotFrac = a == 0 ? f.x : 1.0f - f.y;
    for (size_t i = 0; i < n; ++i) {
        RectTransform& ch = *children[i];
        // Across the main axis, a controlled child fills the space when force-expanded and
        // otherwise takes its preferred size.
        float cross = controlCross ? (expandCross ? inner[c] : childSize(ch, c, true)) : RectLayout::size(ch)[c];
        glm::vec2 pos{0.0f}, size{0.0f};
        pos[a] = cursor + slotExtra * slotFrac;
        size[a] = main[i];
        pos[c] = alignedStart(c, inner[c], cross);
        size[c] = cross;
        setChild(ch, pos + glm::vec2(padding.left, padding.top), size);
        cursor += main[i] + slotExtra + spacing;
    }
}

}  // namespace vantrel
