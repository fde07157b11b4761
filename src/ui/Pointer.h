#pragma once
// The tutorial's pointing hand: two pictures of the hand shown in turn every half second, so
// the hand seems to tap.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class GameObject;

class Pointer : public Component {
public:
    static constexpr float kSwitchTime = 0.5f;

    Ref<GameObject> _hand1;  // shown while pressing
    Ref<GameObject> _hand2;  // shown otherwise
    bool press = false;

    void awake() override { toggle(); }
    void update() override;
    // Counts `seconds` of time, switching the picture for each half second that passes.
    void advance(float seconds);
    void toggle();

    float time() const { return _time; }

private:
    float _time = 0.0f;
};

}  // namespace vantrel
