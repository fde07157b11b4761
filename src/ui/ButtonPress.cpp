/*
 * The button's state is polled once a frame and turned into a face and a target scale. awake must
 * run first: it records the sprite and the rest scale that later changes start from. The animated
 * factor multiplies that rest scale, not the current one, so shrinking never compounds.
 */
#include "ui/ButtonPress.h"

#include <cmath>

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace vantrel {

void ButtonPress::awake() {
    _button = gameObject().getComponent<Selectable>();
    _face = gameObject().getComponent<Image>();
    if (_face) _normalFace = _face->sprite;
    _restScale = transform().localScale();
}

void ButtonPress::onDisable() {
    _scale = 1.0f;
    transform().setLocalScale(_restScale);
}

void ButtonPress::showFace(bool interactable) {
    // Only a change gets past this point, so a button that has never been disabled gets no group
    // added here.
    if (_showsDisabled == !interactable) return;
    _showsDisabled = !interactable;
    if (_face && disabledFace) _face->sprite = _showsDisabled ? disabledFace : _normalFace;
    // The caption and icon dim with the face; a group on the button keeps them in step.
    auto* group = gameObject().getComponent<CanvasGroup>();
    if (!group) group = gameObject().addComponent<CanvasGroup>();
    group->alpha = _showsDisabled ? 0.75f : 1.0f;
}

void ButtonPress::update() {
    if (!_button) return;
    showFace(_button->isInteractable());
    float want = _button->isPressed() ? pressedScale : 1.0f;
    // Exponential approach: frame-rate independent and never overshoots.
    float k = 1.0f - std::exp(-speed * Time::deltaTime());
    _scale += (want - _scale) * k;
    // The approach alone only closes in on the target, so the last thousandth is snapped.
    if (std::abs(want - _scale) < 0.001f) _scale = want;
    transform().setLocalScale(_restScale * _scale);
}

}  // namespace vantrel
