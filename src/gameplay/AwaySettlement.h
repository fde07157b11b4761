#pragma once
// Pays the time the player was away (app closed, in the background, or asleep) at a reduced
// rate, from the record's "paid_until" up to now: at every start of the game and at every
// awakening, run by the payout manager with the income it has just recomputed.
//
// Away time pays cps x AwayPayoutMultiplier a second, for at most AwayPayoutMaxTime seconds,
// and only absences longer than MinAwayGap are paid. A clock set back pays nothing; either
// way "paid_until" becomes now, so no stretch of time is ever paid twice.

#include <functional>

namespace vantrel {

struct AwayEarnings {
    double elapsed = 0.0;   // seconds counted (capped; negative when the clock went back)
    double earnings = 0.0;  // whole coins
    bool paid = false;      // earnings above 0 and the absence above MinAwayGap
};

class AwaySettlement {
public:
    // Shows the away-pay popup, which credits the coins. Filled by the popup's screen code;
    // unset, the coins are credited at once.
    static inline std::function<void(double earnings)> sShowAwayPay;

    // The arithmetic alone: what an absence from `paidUntil` to `now` earns at `cps`.
    static AwayEarnings Compute(double paidUntil, double now, float cps);
    // Settles the player's record: pays (through the popup) and moves "paid_until" to now.
    // A player never paid before ("paid_until" 0 or less) is left alone.
    static AwayEarnings Settle(float cps);

    static void ResetStatics() { sShowAwayPay = nullptr; }
};

}  // namespace vantrel
