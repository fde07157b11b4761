#pragma once
// An amount the player owns or pays, with its icon on the left (the coin by default) on an
// inset pill: the coin counter of the top bar, the price of a shop row.
//
//   CounterLabel* coins = Widgets::counterLabel(topBar, "Coins", {0, 0});
//   coins->setValue(user.coins());    // "1.23K" (three significant digits and a suffix)
//   coins->setText("Free");           // any text

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Image;
class Text;

class CounterLabel : public Component {
public:
    Ref<Text> text;
    Ref<Image> icon;

    void setValue(double amount);
    void setText(const std::string& value);
    const std::string& shown() const;
};

}  // namespace vantrel
