/*
 * Keeps the switch's value apart from where its knob is drawn: a click or setIsOn changes the
 * value and raises the event at once, while update moves the drawn position after it frame by
 * frame. placeKnob turns that position into track colour and knob offset.
 */
#include "ui/Toggle.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace vantrel {

void Toggle::setIsOn(bool on) {
    if (on == _on) return;
    // Stored before the event, so a listener that reads isOn sees the new value.
    _on = on;
    onValueChanged.raise(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    _on = on;
    _position = on ? 1.0f : 0.0f;
    placeKnob();
}

void Toggle::start() {
    _position = _on ? 1.0f : 0.0f;
    placeKnob();
}

void Toggle::update() {
    Selectable::update();
    float want = _on ? 1.0f : 0.0f;
    if (_position != want) {
        // A 0.03 s frame with slideSeconds 0.12 moves a quarter of the way; min and max stop
        // exactly at the end, which ends the slide.
        float step = slideSeconds > 0 ? Time::deltaTime() / slideSeconds : 1.0f;
        _position = want > _position ? std::min(want, _position + step) : std::max(want, _position - step);
        placeKnob();
    }
}

void Toggle::placeKnob() {
    if (track)
        track->color = _position >= 1.0f   ? onColor
                       : _position <= 0.0f ? offColor
                                           : Colors::lerp(offColor, onColor, _position);
    RectTransform* self = gameObject().rectTransform();
    RectTransform* k = knob ? knob->rectTransform() : nullptr;
    if (!k || !self) return;
    // The knob is anchored at the track's centre; its travel keeps a small margin at each end.
    float travel = std::max(0.0f, (self->sizeDelta.x - k->sizeDelta.x) * 0.5f - 8.0f);
    k->anchoredPosition.x = (_position * 2.0f - 1.0f) * travel;
}

void Toggle::onPointerClick(PointerEventData&) {
    if (isInteractable()) setIsOn(!_on);
}

}  // namespace vantrel
