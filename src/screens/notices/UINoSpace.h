#pragma once
// A short shaking notice that every platform is full. Made once by its owner and then only
// shown (scale 1, with a shake) and hidden again half a second after the last show.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class UINoSpace : public Component {
public:
    static constexpr const char* kTemplate = "ui/UINoSpace";
    static constexpr float kShowTime = 0.5f;

    static UINoSpace* Make();
    void make();
    void showSelf();
    // The one shared notice: made on first use, shown again afterwards.
    static UINoSpace* Show();

    bool active() const { return _active; }
    float timeLeft() const { return _timeLeft; }

    // Registers the template and shows the notice whenever a purchase finds no room.
    static void Install();

    void update() override;

private:
    static void registerLayout();  // UINoSpaceLayout.cpp
    static inline Ref<UINoSpace> sShared;
    float _timeLeft = 0.0f;
    bool _active = false;
    static const bool kResets;  // registers the reset of the state above
};

}  // namespace vantrel
