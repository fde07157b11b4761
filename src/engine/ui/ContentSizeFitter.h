#pragma once
// Resizes its element to the preferred (or minimum) size of what it holds: the layout group on
// it, or its text or image. The usual content of a scroll view: a vertical layout group with a
// fitter whose verticalFit is PreferredSize.

#include "engine/scene/Component.h"

namespace vantrel {

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace vantrel
