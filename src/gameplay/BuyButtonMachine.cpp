/*
 * Looks up the coin row on waking, listens to its cells, and compares the balance with the next
 * price each time "amount" is reported. The comparison picks the state, and entering that state
 * sets the button.
 */
#include "gameplay/BuyButtonMachine.h"

#include "core/Game.h"
#include "engine/ui/Button.h"
#include "gameplay/Coins.h"
#include "store/User.h"

namespace vantrel {

void BuyButtonMachine::awake() {
    MonoStateMachine::awake();
    if (!_button) _button = getComponent<Button>();
    detectState();
    _coinRow = Coins::row();
    if (_coinRow)
        _coinHandle = _coinRow->onCellUpdate.add(
            [this](const std::string& column, const Value& value, bool changed) { coinUpdate(column, value, changed); });
}

void BuyButtonMachine::onDestroy() {
    MonoStateMachine::onDestroy();
    // The listener captures this, so it has to leave the row before the machine goes. The row is
    // kept for that purpose.
    if (_coinRow && _coinHandle) _coinRow->onCellUpdate.remove(_coinHandle);
    _coinRow.reset();
}

void BuyButtonMachine::coinUpdate(const std::string& column, const Value&, bool) {
    if (column == "amount") detectState();
}

void BuyButtonMachine::detectState() {
    User* me = Game::Me();
    bool afford = me && Coins::balance() >= me->nextCost(1);
    if (afford) {
        // Staying put when the state already fits keeps enter() from running again on each payout.
        if (!std::dynamic_pointer_cast<StateCanAfford>(state())) toState<StateCanAfford>();
    } else if (!std::dynamic_pointer_cast<StateCannotAfford>(state())) {
        toState<StateCannotAfford>();
    }
}

void BuyButtonMachine::StateCanAfford::enter() {
    MonoState::enter();
    if (m->_button) m->_button->interactable = true;
}

void BuyButtonMachine::StateCannotAfford::enter() {
    MonoState::enter();
    if (m->_button) m->_button->interactable = false;
}

}  // namespace vantrel
