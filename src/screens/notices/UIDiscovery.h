#pragma once
// Celebrates a newly reached loot level: the new loot pops up among sparks; on "Continue" the
// rewards that come with the level are revealed one after another (new platforms, paying
// grass, the shop when this level opens it), then the popup closes and calls back. Combos
// pause while it is open.

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "gamedata/TypeRow.h"

namespace vantrel {

class GameObject;
class ParticleSystem;
class Sequence;
class Text;

class UIDiscovery : public Component {
public:
    static constexpr const char* kTemplate = "ui/UIDiscovery";
    static constexpr float kModelScale = 350.0f;
    static constexpr float kShopIconScale = 3.5f;
    static constexpr float kRevealTime = 0.5f;
    static constexpr float kRewardShown = 1.0f;

    // Settings (the template fills them).
    Ref<GameObject> _objectContainer;
    Ref<GameObject> _continueButton;
    Ref<ParticleSystem> _sparks;
    Ref<Text> _title;    // the level's name
    Ref<Text> _caption;  // names each reward as it shows

    static UIDiscovery* Make(int typeId, std::function<void()> callback);
    void make(int typeId, std::function<void()> callback);
    void tapContinue();

    // Whether the first token of the shop button's expression names this level.
    static bool RevealsShop(int typeId);
    // Discovery popups open now.
    static int OpenCount();

    // Registers the template and lets the loot manager open the popup.
    static void Install();

    GameObject* model() const { return _model.get(); }
    bool tapped() const { return _tapped; }

    void awake() override;
    void onDestroy() override;

private:
    static void registerLayout();  // UIDiscoveryLayout.cpp
    GameObject* addReward(GameObject* reward);
    void appendReveal(const std::shared_ptr<Sequence>& s, GameObject* reward, float scale, const std::string& caption);
    void finish();

    static inline int sOpen = 0;
    TypeRowPtr _type;
    Ref<GameObject> _model;
    std::function<void()> _callback;
    bool _tapped = false;
    bool _paused = false;
    bool _finished = false;
    static const bool kResets;  // registers the reset of the state above
};

}  // namespace vantrel
