/*
 * Amounts are formatted by Localization and go through setText; without a text element writes are
 * dropped and shown() is empty.
 */
#include "ui/CounterLabel.h"

#include "core/Helpers.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"

namespace vantrel {

void CounterLabel::setValue(double amount) { setText(Localization::Amount(amount)); }

void CounterLabel::setText(const std::string& value) {
    if (text) text->text = value;
}

const std::string& CounterLabel::shown() const {
    // Static because a reference to it is returned.
    static const std::string none;
    return text ? text->text : none;
}

}  // namespace vantrel
