#pragma once
// An on/off switch: a pill track with a round knob that slides to the right (and the track
// turns green) when on. A click flips it and raises onValueChanged with the new value.
//
//   Toggle* sound = Widgets::toggle(row, "Sound", {0, 0}, settings.soundOn());
//   sound->onValueChanged += [](bool on) { settings.setSoundOn(on); };

#include "engine/base/Event.h"
#include "engine/paint/Color.h"
#include "engine/scene/Object.h"
#include "engine/ui/Selectable.h"

namespace vantrel {

class Image;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;
    Color onColor = Colors::hex(0x2EC46B);
    Color offColor = Colors::hex(0xB8C2D3);
    Ref<Image> track;       // tinted by the value
    Ref<GameObject> knob;   // an interface element that slides between the track's ends
    float slideSeconds = 0.12f;

    bool isOn() const { return _on; }
    // Flips to `on`, raising onValueChanged when the value changes.
    void setIsOn(bool on);
    // Sets the value as loaded from settings: no event, no slide.
    void setIsOnWithoutNotify(bool on);

    void start() override;
    void update() override;
    void onPointerClick(PointerEventData& e) override;

private:
    void placeKnob();

    bool _on = false;
    float _position = 0.0f;  // 0 off .. 1 on, where the knob is drawn
};

}  // namespace vantrel
