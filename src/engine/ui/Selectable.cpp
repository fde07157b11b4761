/*
 * Turns pointer flags and interactability into one state colour and fades the target graphic's
 * tint towards it. The pointer handlers only set _pressed and _inside; update recomputes the
 * colour each frame, so a change in a group above shows without any notification.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace vantrel {

bool Selectable::isInteractable() const { return interactable && CanvasGroup::allowsInteraction(transform()); }

Color Selectable::stateColor() const {
    // The order sets precedence: disabled beats pressed, and a press dragged outside shows the
    // normal colour because isPressed also needs _inside.
    Color c = !isInteractable() ? colors.disabledColor
              : isPressed()     ? colors.pressedColor
              : _inside         ? colors.highlightedColor
                                : colors.normalColor;
    return glm::clamp(c * colors.colorMultiplier, glm::vec4(0.0f), glm::vec4(1.0f));
}

void Selectable::awake() {
    if (!targetGraphic) targetGraphic = gameObject().getComponent<Graphic>();
}

void Selectable::snapTint() {
    _to = _from = stateColor();
    _fade = 1.0f;
    if (targetGraphic && transition == Transition::ColorTint) targetGraphic->setTint(_to);
}

void Selectable::onEnable() { snapTint(); }

void Selectable::onDisable() {
    _pressed = _inside = false;
    if (targetGraphic && transition == Transition::ColorTint) targetGraphic->setTint(Colors::white);
}

void Selectable::update() {
    if (transition != Transition::ColorTint || !targetGraphic) return;
    Color want = stateColor();
    if (want != _to) {
        // Starts from the tint now showing, so interrupting a fade causes no jump.
        _from = targetGraphic->tint();
        _to = want;
        // Starting at 1 for a zero duration also skips the division below.
        _fade = colors.fadeDuration > 0 ? 0.0f : 1.0f;
    }
    if (_fade < 1.0f) _fade = std::min(1.0f, _fade + Time::unscaledDeltaTime() / colors.fadeDuration);
    targetGraphic->setTint(Colors::lerp(_from, _to, _fade));
}

void Selectable::onPointerDown(PointerEventData&) {
    if (!isInteractable()) return;
    _pressed = true;
    _inside = true;
}

void Selectable::onPointerUp(PointerEventData&) { _pressed = false; }
void Selectable::onPointerEnter(PointerEventData&) { _inside = true; }
void Selectable::onPointerExit(PointerEventData&) { _inside = false; }

}  // namespace vantrel
