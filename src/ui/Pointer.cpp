/*
 * Frame time accumulates, and leftover time carries over: from zero, 1.2 seconds toggles the hands
 * twice and leaves 0.2 on the clock.
 */
#include "ui/Pointer.h"

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"

namespace vantrel {

void Pointer::update() { advance(Time::deltaTime()); }

void Pointer::advance(float seconds) {
    _time += seconds;
    while (_time >= kSwitchTime) {
        _time -= kSwitchTime;
        toggle();
    }
}

void Pointer::toggle() {
    press = !press;
    if (_hand1) _hand1->setActive(press);
    if (_hand2) _hand2->setActive(!press);
}

}  // namespace vantrel
