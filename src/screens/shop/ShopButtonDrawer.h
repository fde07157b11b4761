#pragma once
// Keeps the main screen's shop button hidden and untouchable until the player has come far
// enough (Settings::ShopButtonML, by default a first level 5), then fades it in once no
// discovery popup is open (the popup of that level announces the shop first).

#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "zml/ZorvaneML.h"

namespace vantrel {

class ShopButtonDrawer : public Component {
public:
    static constexpr float kFadeIn = 0.25f;

    void awake() override;
    void onDestroy() override;
    // Hidden until the requirement is met and the discovery popups have closed.
    bool waiting() const { return static_cast<bool>(_ml) || _revealing; }

private:
    void met();
    void reveal();

    ZorvaneMLPtr _ml;
    EventHandle _progress;
    bool _revealing = false;
};

}  // namespace vantrel
