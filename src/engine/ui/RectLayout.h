#pragma once
// Rectangles of interface elements (RectTransform): size and corners from anchors, pivot,
// anchored position and size delta; placing elements; and screen points on them.
//
// Conventions. An element's rectangle lives in its own local space with the pivot at the
// origin: it runs from -pivot * size to (1 - pivot) * size, y up. Its size is
// (anchorMax - anchorMin) * parent size + sizeDelta. The pivot sits at anchoredPosition from
// the anchors' reference point (the anchor box of the parent's rectangle, taken at the pivot's
// fractions). An element under an object that is not an interface element has a parent size
// of zero.
//
// Position: place interface elements with anchoredPosition. The layout pass writes the local
// position that follows from it. Once an element has been placed, moving its localPosition
// (a tween, a shake, setParent keeping the world position) moves its anchoredPosition with it,
// so either may be animated. localPosition.z is left alone (the depth of layer canvases).

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace vantrel {

class RectLayout {
public:
    enum class Edge { Left, Right, Top, Bottom };

    // The parent's size (zero for an element under a plain object or at the root).
    static glm::vec2 parentSize(const RectTransform& rt);
    static glm::vec2 size(const RectTransform& rt);
    // The rectangle in the element's local space (x, y: bottom-left corner).
    static Rect rect(const RectTransform& rt);
    // The local position (x, y) of the pivot that the layout gives.
    static glm::vec2 layoutPosition(const RectTransform& rt);
    // World corners: bottom-left, top-left, top-right, bottom-right.
    static void worldCorners(const RectTransform& rt, glm::vec3 out[4]);

    // Writes the local position from the anchored position, first taking over an outside
    // change of the local position (see the header comment).
    static void place(RectTransform& rt);

    // Sizing helpers (axis 0 = width, 1 = height).
    static void setSizeWithCurrentAnchors(RectTransform& rt, int axis, float size);
    // Anchors to one edge of the parent, `inset` from it, with `size` along that axis.
    static void setInsetAndSizeFromParentEdge(RectTransform& rt, Edge edge, float inset, float size);
    // Stretches over the whole parent: anchors 0..1, no offset, no size change.
    static void stretch(RectTransform& rt);

    // The point of the element's plane under a screen point (pixels, origin bottom-left),
    // seen by `camera` (null: the screen overlay). False when the view ray misses the plane.
    static bool screenPointToLocalPoint(const RectTransform& rt, glm::vec2 screen, const Camera* camera,
                                        glm::vec2& local);
    // The same in two halves, for many elements under one pointer: the pointer's ray in the
    // world (once), then where it meets an element's plane.
    static void screenRay(glm::vec2 screen, const Camera* camera, glm::vec3& origin, glm::vec3& dir);
    static bool rayToLocalPoint(const RectTransform& rt, glm::vec3 origin, glm::vec3 dir, glm::vec2& local);
    static bool containsScreenPoint(const RectTransform& rt, glm::vec2 screen, const Camera* camera);
    // The screen point of a world point seen by `camera` (null: the overlay, where world x, y
    // are screen pixels).
    static glm::vec2 worldToScreenPoint(const Camera* camera, glm::vec3 world);
};

}  // namespace vantrel
