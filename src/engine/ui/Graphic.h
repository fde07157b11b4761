#pragma once
// The base of drawn interface elements (Image, Text): a colour, whether pointers can hit it,
// and the tint that controls fade in when pressed or disabled. It draws into its
// RectTransform's rectangle.

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/paint/Color.h"

namespace vantrel {

class Canvas;
class RectTransform;
class RenderContext;
struct RenderView;

class Graphic : public Component {
public:
    Color color = Colors::white;
    // Pointers hit it (invisible graphics with this on still block touches).
    bool raycastTarget = true;

    // Null when the object is not an interface element (the graphic then draws nothing).
    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above this element.
    Canvas* canvas() const;

    // The colour multiplier set by controls (buttons cross-fade it).
    Color tint() const { return _tint; }
    void setTint(Color c) { _tint = c; }

    // Draws with `alpha` (the enclosing groups' opacity) multiplied in.
    virtual void drawGraphic(RenderContext& context, const RenderView& view, float alpha) = 0;
    // Whether a point in this element's local space hits it (inside its rectangle).
    virtual bool hits(glm::vec2 local) const;
    // The size it would like for layout, per axis (negative: no preference).
    virtual glm::vec2 preferredSize() { return {-1.0f, -1.0f}; }

protected:
    Color drawColor(float alpha) const {
        Color c = color * _tint;
        c.a *= alpha;
        return c;
    }

private:
    Color _tint = Colors::white;
};

}  // namespace vantrel
