#pragma once
// The shop: every loot level as a card in a scrolling tray, and a free gift, a loot offered
// for watching a rewarded video (placement 4). It is made on the first tap on the main
// screen's shop button and then only hidden and shown; opening it plays placement 2, closing
// it (also by falling asleep) asks the rating prompt whether to show itself.
//
// The gift offer lives in the record's default row: "freebie_type" (the level on offer, 0
// after a gift was taken) and "freebie_expire" (Unix seconds; when the offer may be
// replaced). A gift is two to five levels below the best level owned (never below level 1),
// re-drawn when its hour is over, when the player reaches a new best level, and at the first
// opening after every start.

#include <functional>

#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Button;
class MonoTray;
class Scene;
class SleepManager;
class Text;
class Transform;

class UIShop : public Component {
public:
    static constexpr const char* kTemplatePath = "ui/UIShop";
    static constexpr int kOpenPlacement = 2;
    static constexpr int kGiftPlacement = 4;

    // Registers the shop's templates and hands the main screen the shop and its button.
    static void Register();
    static UIShop* Make();
    // The rating prompt's call on closing (it decides whether to ask). Unset: nothing.
    static inline std::function<void()> sRatingPrompt;

    // The largest level owned at least once ("total" above 0 in loot_stats); 0 for none.
    static int BestOwned();
    // A gift level for a best level: uniform in max(1, b - 3) .. b with b = max(1, best - 2).
    static int DrawFreebie(int best);

    // Set by the template.
    Ref<MonoTray> _tray;
    Ref<GameObject> _freebieArea;
    Ref<GameObject> _freebieHolder;  // where the gift's model goes
    Ref<Text> _freebieLevel;

    void make();
    void tapClose();
    void tapFreebie();
    void updateFreeArea();

    int freebieType() const { return _freebieType; }
    bool watchingGift() const { return _watching; }

    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void afterFreebieView(bool watched);

    Ref<SleepManager> _sm;
    EventHandle _asleep;
    int _freebieType = 0;
    Ref<GameObject> _freebieModel;
    int _modelType = 0;
    int _knownBest = 0;
    bool _made = false;
    bool _watching = false;
    float _sinceCheck = 0;
    static constexpr float kRecheck = 0.5f;
};

GameObject* buildUIShopLayout(Scene& scene, Transform* parent);

}  // namespace vantrel
