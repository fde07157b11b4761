/*
 * Makes both idle-time popups ready for the gameplay code with one call.
 */
#include "screens/away/AwayScreens.h"

#include "screens/away/UIAsleep.h"
#include "screens/away/UIAwayPay.h"

namespace vantrel {

void installAwayScreens() {
    UIAwayPay::Install();
    UIAsleep::Install();
}

}  // namespace vantrel
