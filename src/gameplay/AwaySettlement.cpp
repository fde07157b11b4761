/*
 * Turns the time since paid_until into coins. Settle reads the record and the clock, passes both
 * to Compute, which changes no state, then pays and moves paid_until to now. Payment takes one of
 * two routes, sShowAwayPay or Coins, so a popup that is set must do the crediting itself.
 */
#include "gameplay/AwaySettlement.h"

#include <algorithm>
#include <cmath>

#include "core/Game.h"
#include "core/Helpers.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"
#include "gamedata/Settings.h"
#include "gameplay/Coins.h"
#include "store/User.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kAwaySettlementResets = ResetRegistry::add("AwaySettlement", [] {
    AwaySettlement::ResetStatics();
});

AwayEarnings AwaySettlement::Compute(double paidUntil, double now, float cps) {
    AwayEarnings out;
    out.elapsed = static_cast<float>(std::min(now - paidUntil, static_cast<double>(Settings::AwayPayoutMaxTime)));
    // Rounded down to whole coins: 7 seconds at cps 3 with a multiplier of 0.5 is 10.5, which pays
    // 10.
    double earnings = std::floor(out.elapsed * static_cast<double>(cps) * Settings::AwayPayoutMultiplier);
    // A clock set back gives a negative stretch: nothing is owed.
    out.earnings = std::isfinite(earnings) && earnings > 0.0 ? earnings : 0.0;
    out.paid = out.earnings > 0.0 && out.elapsed > Settings::MinAwayGap;
    return out;
}

AwayEarnings AwaySettlement::Settle(float cps) {
    User* me = Game::Me();
    if (!me) return {};
    ZorvaneRowPtr row = me->defaultRow();
    if (!row) return {};
    double now = Helpers::UnixSystemTime();
    double t = 0.0;
    try {
        t = row->get<double>("paid_until");
    } catch (const ValueConversionError&) {
        t = std::nan("");
    }
    if (!std::isfinite(t)) {
        // A damaged save: start counting from now rather than paying an unknown stretch.
        Debug::logWarning("paid_until is not a number; counting away time from now");
        row->set("paid_until", now);
        return {};
    }
    if (t <= 0.0) return {};
    AwayEarnings out = Compute(t, now, cps);
    if (out.paid) {
        if (sShowAwayPay) {
            sShowAwayPay(out.earnings);
        } else {
            Coins::add(out.earnings);
        }
    }
    // Moved even when nothing was paid: an absence too short to pay is dropped, not added to the
    // next one.
    row->set("paid_until", now);
    return out;
}

}  // namespace vantrel
