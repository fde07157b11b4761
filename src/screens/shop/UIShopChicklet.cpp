/*
 * Fills one loot card from its data row and keeps the buy button in step with the player's coins
 * and unlocks. receive stores the row, writes the texts, lets detectState choose the locked or
 * unlocked state, and only then makes the model, whose colour is read from that state. While
 * locked, the card listens to the stats row of the level that unlocks it; while unlocked, it
 * listens to the coin row. Each state removes its own listener on exit.
 */
#include "screens/shop/UIShopChicklet.h"

#include "core/Game.h"
#include "core/Helpers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"
#include "gameplay/Coins.h"
#include "gameplay/LootManager.h"
#include "screens/shop/ShopModel.h"
#include "store/User.h"

namespace vantrel {

namespace {
// Thousands grouped with commas ("1,024").
std::string grouped(int32_t n) {
    // Widened before negating, because the lowest int32_t has no positive counterpart in 32 bits.
    std::string digits = std::to_string(n < 0 ? -static_cast<int64_t>(n) : n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits from it to the end are a multiple of three:
        // in 1024 that is index 1, as 4 - 1 = 3. Index 0 is skipped so that 100 gets no leading
        // comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}
}  // namespace

GameObject* UIShopChicklet::Make(Transform* parent) { return Resources::instantiate(kTemplatePath, parent); }

void UIShopChicklet::receive(const DataSource& dataSource) {
    _type = dataSource.typeRow();
    if (!_type) return;
    if (_number) _number->text = grouped(_type->id());
    if (_levelName) _levelName->text = Localization::Get("common.level", {Value(grouped(_type->id()))});
    updatePrice();
    detectState();
    if (_modelHolder) _model = ShopModel::Make(*_type, &_modelHolder->transform(), {0, 0}, {190, 190});
    colourModel();
}

void UIShopChicklet::colourModel() { ShopModel::SetSilhouette(_model.get(), locked()); }

bool UIShopChicklet::locked() const { return static_cast<bool>(std::dynamic_pointer_cast<StateLocked>(state())); }

void UIShopChicklet::detectState() {
    if (!_type) return;
    int32_t u = _type->getOrDefault<int32_t>("unlocked_by", 0);
    User* me = Game::Me();
    // An "unlocked_by" that is missing or 0 means unlocked from the start, and so does having no
    // user yet.
    if (u != 0 && me && me->loot_stats().get(u)->get<int32_t>("total") < 1) toState<StateLocked>();
    else toState<StateUnlocked>();
}

bool UIShopChicklet::canAfford() const {
    User* me = Game::Me();
    if (!me || !_type) return false;
    // A balance equal to the price is enough. A level without price data costs infinity, which no
    // finite balance reaches.
    return Coins::balance() >= static_cast<double>(me->nextCost(_type->id()));
}

bool UIShopChicklet::unlockedAndAffordable() const {
    return std::dynamic_pointer_cast<StateUnlocked>(state()) && canAfford();
}

void UIShopChicklet::updatePrice() {
    User* me = Game::Me();
    if (_price && me && _type) _price->text = Localization::Amount(me->nextCost(_type->id()));
    if (std::dynamic_pointer_cast<StateUnlocked>(state())) refreshBuyButton();
}

void UIShopChicklet::refreshBuyButton() {
    if (!_buyGroup) return;
    bool afford = canAfford();
    CanvasGroup* group = _buyGroup.get();
    group->interactable = afford;
    group->blocksRaycasts = afford;
    group->alpha = afford ? 1.0f : 0.7f;
}

void UIShopChicklet::onEnable() {
    MonoStateMachine::onEnable();
    // Coin changes refresh only the button, so the price text is read again whenever the card is
    // shown.
    if (std::dynamic_pointer_cast<StateUnlocked>(state())) updatePrice();
}

void UIShopChicklet::tapBuy() {
    if (!_type) return;
    if (auto* loot = Game::Get<LootManager>()) loot->buyLoot(_type->id());
    updatePrice();
}

// --- states --------------------------------------------------------------------------------

void UIShopChicklet::StateLocked::enter() {
    MonoState::enter();
    if (m->_buyGroup) m->_buyGroup->gameObject().setActive(false);
    User* me = Game::Me();
    if (!me) return;
    unlockRow = me->loot_stats().get(m->_type->getOrDefault<int32_t>("unlocked_by", 0));
    if (!unlockRow) return;
    // Held weakly so the row's listener does not keep the state alive; the lock inside keeps it
    // valid until the call ends, even when toState replaces it.
    std::weak_ptr<MonoStateBase> weak = weak_from_this();
    _handle = unlockRow->onCellUpdate.add([this, weak](const std::string& column, const Value& value, bool changed) {
        auto self = weak.lock();
        if (!self || exited() || !m || column != "total" || !changed) return;
        if (value.is_number() && value.get<double>() > 0) toState<StateUnlocked>();
    });
}

void UIShopChicklet::StateLocked::exit() {
    MonoState::exit();
    if (unlockRow) unlockRow->onCellUpdate.remove(_handle);
    if (!m) return;
    if (m->_buyGroup) m->_buyGroup->gameObject().setActive(true);
    // The model was darkened in receive, which does not run again on an unlock, so the colour is
    // restored here.
    ShopModel::SetSilhouette(m->_model.get(), false);
}

void UIShopChicklet::StateUnlocked::enter() {
    MonoState::enter();
    // The listener below reports only later changes, so the button needs its first look now.
    m->refreshBuyButton();
    ZorvaneRowPtr coins = Coins::row();
    if (!coins) return;
    _coins = coins;
    std::weak_ptr<MonoStateBase> weak = weak_from_this();
    _handle = coins->onCellUpdate.add([this, weak](const std::string&, const Value&, bool) {
        auto self = weak.lock();
        if (self && !exited() && m) m->refreshBuyButton();
    });
}

void UIShopChicklet::StateUnlocked::exit() {
    MonoState::exit();
    if (auto coins = _coins.lock()) coins->onCellUpdate.remove(_handle);
}

}  // namespace vantrel
