#pragma once
// Sets the scale factor of a root canvas: a constant, or from the screen size against a
// reference resolution. With MatchWidthOrHeight the factor blends (logarithmically) between
// the width ratio (matchWidthOrHeight 0) and the height ratio (1).

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace vantrel {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;  // for ConstantPixelSize
    glm::vec2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    float referencePixelsPerUnit = 100.0f;

    // The factor for a canvas shown on `screen` pixels.
    float computeScaleFactor(glm::vec2 screen) const;
};

}  // namespace vantrel
