#pragma once
// One card of the shop's tray: a loot level's number, its turning model, the price of the
// next one and a buy button. A level the player has not unlocked yet shows as a dark
// silhouette without a buy button, and unlocks as soon as the level that unlocks it is first
// owned, also while the shop is open.

#include <memory>

#include "core/MonoStateMachine.h"
#include "engine/base/Event.h"
#include "engine/scene/Object.h"
#include "gamedata/TypeRow.h"
#include "screens/shop/IDataSourceReceiver.h"

namespace vantrel {

class Button;
class CanvasGroup;
class Image;
class Scene;
class Text;
class Transform;
class ZorvaneRow;

class UIShopChicklet : public MonoStateMachine, public IDataSourceReceiver {
public:
    static constexpr const char* kTemplatePath = "ui/UIShopChicklet";

    static GameObject* Make(Transform* parent = nullptr);

    // Set by the template.
    Ref<Text> _price;
    Ref<Button> _buyButton;
    Ref<CanvasGroup> _buyGroup;  // the button's group (its holder)
    Ref<Text> _number;
    Ref<Text> _levelName;
    Ref<GameObject> _modelHolder;  // where the model goes

    void receive(const DataSource& dataSource) override;
    bool canAfford() const;
    bool unlockedAndAffordable() const;
    bool locked() const;
    const TypeRowPtr& type() const { return _type; }
    GameObject* model() const { return _model.get(); }

    void tapBuy();
    void updatePrice();
    void detectState();
    void refreshBuyButton();

    void onEnable() override;

    class StateLocked;
    class StateUnlocked;

private:
    void colourModel();

    TypeRowPtr _type;
    Ref<GameObject> _model;
};

class UIShopChicklet::StateLocked : public MonoState<UIShopChicklet> {
public:
    void enter() override;
    void exit() override;
    std::shared_ptr<ZorvaneRow> unlockRow;

private:
    EventHandle _handle;
};

class UIShopChicklet::StateUnlocked : public MonoState<UIShopChicklet> {
public:
    void enter() override;
    void exit() override;

private:
    std::weak_ptr<ZorvaneRow> _coins;
    EventHandle _handle;
};

GameObject* buildUIShopChickletLayout(Scene& scene, Transform* parent);

}  // namespace vantrel
