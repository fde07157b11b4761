/*
 * Amounts are narrowed to float and shortened before display; without a text component, writes do
 * nothing and reads give an empty string.
 */
#include "ui/CounterLabel.h"

#include "core/Helpers.h"
#include "engine/ui/Text.h"

namespace vantrel {

void CounterLabel::setValue(double amount) { setText(Helpers::SigFigs(static_cast<float>(amount)).ToString()); }

void CounterLabel::setText(const std::string& value) {
    if (text) text->text = value;
}

const std::string& CounterLabel::shown() const {
    static const std::string none;
    return text ? text->text : none;
}

}  // namespace vantrel
