#pragma once
// The overlay shown while the player is asleep: a dusky veil over the game with a drowsy
// "Zzz…". It fades out over a second when the player is back.

#include "engine/scene/Component.h"

namespace vantrel {

class UIAsleep : public Component {
public:
    static constexpr const char* kTemplate = "ui/UIAsleep";
    static constexpr float kFadeTime = 1.0f;

    static UIAsleep* Make();
    void make();
    // Fades the overlay out, then removes it. Runs once.
    void cleanUp();

    // Registers the template and lets the sleep manager show the overlay.
    static void Install();

    void start() override;

private:
    static void registerLayout();  // UIAsleepLayout.cpp
    bool _cleaning = false;
};

}  // namespace vantrel
