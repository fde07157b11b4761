#pragma once
// The standard easing curves of the tween layer. The curves themselves come from tweeny; this
// file names them and pins every curve to exactly 0 at the start and 1 at the end, so a
// finished tween always lands on its end value.

#include <optional>
#include <string_view>

namespace vantrel {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// The curve at t in [0, 1] (t outside is clamped). Back and elastic curves overshoot 0..1
// between the ends.
float evaluateEase(Ease ease, float t);

// "OutQuad", "InOutSine", ...; the name of an Ease and back. Unknown names give nothing.
std::string_view easeName(Ease ease);
std::optional<Ease> parseEase(std::string_view name);

}  // namespace vantrel
