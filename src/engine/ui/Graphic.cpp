/*
 * Finds the canvas a graphic belongs to and tests points against its rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

namespace vantrel {

RectTransform* Graphic::rectTransform() const { return gameObject().rectTransform(); }

// Searches from the graphic's own object upwards, passing over disabled canvases.
Canvas* Graphic::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto* c : t->gameObject().getComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

// Edges count as inside: with r.x -50 and width 100, local.x may be -50 to 50.
bool Graphic::hits(glm::vec2 local) const {
    const RectTransform* rt = gameObject().rectTransform();
    if (!rt) return false;
    Rect r = RectLayout::rect(*rt);
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

}  // namespace vantrel
