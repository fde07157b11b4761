#pragma once
// The welcome-back popup: pays the away earnings into the coin balance the moment it opens,
// counts them up on screen, and offers to double them with a rewarded video (placement 1).
// It closes on "Collect", after the video, or by itself when the player falls asleep.
//
// The video is reached through the hooks below, which the ad player fills; unset, the popup
// opens at once and shows only the collect button.

#include <functional>
#include <memory>

#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class GameObject;
class TextTween;

class UIAwayPay : public Component {
public:
    static constexpr const char* kTemplate = "ui/UIAwayPay";
    static constexpr int kPlacement = 1;  // the away-double video
    // How long a popup waits for the video to load before it opens without it.
    static constexpr float kVideoWait = 3.0f;

    // The ad player's answers about placement 1. Unset: loaded, but not available.
    static inline std::function<bool()> sVideoLoaded;
    static inline std::function<bool()> sVideoAvailable;
    // Plays placement 1; the callback gets true when the video earned its reward.
    static inline std::function<void(std::function<void(bool)>)> sPlayVideo;
    // The ad player raises this when a placement has loaded (with its id).
    static Event<int>& OnPlacementLoaded() { return sOnPlacementLoaded; }

    // Hands away earnings to the popup: opens it now when the video is loaded, else when the
    // video loads, or after kVideoWait seconds without it (the coins are never lost).
    class AwayPayShower : public std::enable_shared_from_this<AwayPayShower> {
    public:
        static std::shared_ptr<AwayPayShower> Show(double earnings);
        double earnings() const { return _earnings; }
        bool shown() const { return _shown; }

    private:
        explicit AwayPayShower(double earnings) : _earnings(earnings) {}
        void wait();
        void open();
        double _earnings;
        bool _shown = false;
        EventHandle _loaded;
    };

    // Settings (the template fills them).
    Ref<GameObject> _buttonDouble;
    Ref<GameObject> _buttonCollect;
    Ref<TextTween> _earnings;

    static UIAwayPay* Make(double earnings);
    void make(double earnings);
    void tapClose();
    void tapDouble();
    void afterDouble(bool watched);
    double paid() const { return _paid; }

    // Registers the template and hands the away settlement to this popup.
    static void Install();
    static void ResetStatics();

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    static void registerLayout();  // UIAwayPayLayout.cpp
    static inline Event<int> sOnPlacementLoaded;
    double _paid = 0.0;
    EventHandle _asleep;
    bool _listening = false;
};

}  // namespace vantrel
