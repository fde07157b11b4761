/*
 * Works directly on the player's row and keeps no copy, so each call sees the current balance.
 */
#include "gameplay/Coins.h"

#include "core/Game.h"
#include "store/User.h"

namespace vantrel::Coins {

ZorvaneRowPtr row() {
    User* me = Game::Me();
    return me ? me->currencies().get(1) : nullptr;
}

double balance() {
    ZorvaneRowPtr r = row();
    return r ? r->get<double>("amount") : 0.0;
}

void add(double amount) {
    if (ZorvaneRowPtr r = row()) r->set("amount", r->get<double>("amount") + amount);
}

bool spend(double price) {
    ZorvaneRowPtr r = row();
    if (!r) return false;
    double have = r->get<double>("amount");
    // An exact match is enough: 50 coins cover a price of 50 and leave 0.
    if (have < price) return false;
    r->set("amount", have - price);
    return true;
}

}  // namespace vantrel::Coins
