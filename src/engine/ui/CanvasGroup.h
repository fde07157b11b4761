#pragma once
// Opacity and touch rules for a whole subtree of interface elements: `alpha` multiplies the
// opacity of everything below, `interactable` false disables every control below,
// `blocksRaycasts` false lets pointers pass through every graphic below. Groups nest; a group
// with ignoreParentGroups stops the groups above it from counting.

#include "engine/scene/Component.h"

namespace vantrel {

class Transform;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined values of the groups on `t` and above it.
    static float groupAlpha(const Transform& t);
    static bool allowsInteraction(const Transform& t);
    static bool allowsRaycasts(const Transform& t);
};

}  // namespace vantrel
