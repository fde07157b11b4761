/*
 * Turns a screen size into a canvas scale factor, falling back to 1 when a size or the constant
 * isn't positive.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

float CanvasScaler::computeScaleFactor(glm::vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float wr = screen.x / referenceResolution.x, hr = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // Blending logarithms treats doubling and halving as opposites: ratios 2 and 0.5 with
            // m 0.5 give 1, where a plain average would give 1.25.
            return std::pow(2.0f, std::log2(wr) * (1.0f - m) + std::log2(hr) * m);
        }
        case ScreenMatchMode::Expand: return std::min(wr, hr);
        case ScreenMatchMode::Shrink: return std::max(wr, hr);
    }
    return 1.0f;
}

}  // namespace vantrel
