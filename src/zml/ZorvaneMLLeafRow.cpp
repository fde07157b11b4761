/*
 * Reads the token's "amount" as its target: 1 when absent, 0 with a fault when it does not
 * convert.
 */
#include "zml/ZorvaneMLLeafRow.h"

namespace vantrel {

double ZorvaneMLLeafRow::target() {
    const Value* amount = member("amount");
    if (!amount) return 1.0;
    try {
        return toDouble(*amount);
    } catch (const ValueConversionError&) {
        fault("ZML row token has an amount that is not a number: " + describe());
        return 0.0;
    }
}

}  // namespace vantrel
