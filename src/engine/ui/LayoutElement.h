#pragma once
// Layout wishes of one element for the layout group above it: minimum, preferred and flexible
// sizes (negative: no wish), or leaving the group's layout altogether.

#include "engine/scene/Component.h"

namespace vantrel {

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
};

}  // namespace vantrel
