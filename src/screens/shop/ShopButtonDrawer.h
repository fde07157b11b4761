#pragma once
// Keeps the main screen's shop button hidden and untouchable until the player has come far
// enough (Settings::ShopButtonML, by default a first level 5), then fades it in.

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "zml/ZorvaneML.h"

namespace vantrel {

class ShopButtonDrawer : public Component {
public:
    static constexpr float kFadeIn = 0.25f;

    void awake() override;
    void onDestroy() override;
    bool waiting() const { return static_cast<bool>(_ml); }

private:
    void reveal();

    ZorvaneMLPtr _ml;
    EventHandle _progress;
};

}  // namespace vantrel
