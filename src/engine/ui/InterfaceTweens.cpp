/*
 * Builds each tween from a getter and setter pair over one field of the given object, and passes
 * that object's address as the last argument.
 */
#include "engine/ui/InterfaceTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace vantrel::Tweens {

TweenPtr fade(CanvasGroup& group, float end, float duration) {
    // The lambdas hold a plain pointer, which does not keep the group alive.
    CanvasGroup* g = &group;
    return fade([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, end, duration, g);
}
TweenPtr fade(Graphic& graphic, float end, float duration) {
    Graphic* g = &graphic;
    return fade([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, end, duration, g);
}
TweenPtr fontSize(Text& text, float end, float duration) {
    Text* t = &text;
    return fontSize([t] { return t->fontSize; }, [t](float v) { t->fontSize = v; }, end, duration, t);
}

}  // namespace vantrel::Tweens
