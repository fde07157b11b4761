#pragma once
// The coin balance: "amount" of row 1 of the player's `currencies`. Kept at double precision,
// so that a single payout still counts when the balance is millions of times larger.

#include "store/ZorvaneRow.h"

namespace vantrel {

namespace Coins {

// Row 1 of `currencies` (created when missing), or null without a player record.
ZorvaneRowPtr row();
// The balance; 0 without a player record.
double balance();
// Adds `amount` (may be negative) to the balance.
void add(double amount);
// Takes `price` from the balance when it covers it; false (and nothing changes) otherwise.
bool spend(double price);

}  // namespace Coins

}  // namespace vantrel
