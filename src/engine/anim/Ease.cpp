/*
 * Turns an Ease and a progress value into an eased fraction, and converts an Ease to and from its
 * name. evaluateEase settles both ends itself and passes only values strictly between 0 and 1 to
 * the tweeny curves. The name functions use the enum's numeric value as an index into one table,
 * so enum and table must keep the same order.
 */
#include "engine/anim/Ease.h"

#include <array>

#include <tweeny/easing.h>

namespace vantrel {

namespace {

using E = tweeny::easing;

// A template because tweeny gives each curve its own type. The float ends make run work in floats;
// integer ends would lose the fraction.
template <class Curve>
float run(const Curve& c, float t) {
    return c.run(t, 0.0f, 1.0f);
}

float evaluateCurve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return run(E::linear, t);
        case Ease::InSine: return run(E::sinusoidalIn, t);
        case Ease::OutSine: return run(E::sinusoidalOut, t);
        case Ease::InOutSine: return run(E::sinusoidalInOut, t);
        case Ease::InQuad: return run(E::quadraticIn, t);
        case Ease::OutQuad: return run(E::quadraticOut, t);
        case Ease::InOutQuad: return run(E::quadraticInOut, t);
        case Ease::InCubic: return run(E::cubicIn, t);
        case Ease::OutCubic: return run(E::cubicOut, t);
        case Ease::InOutCubic: return run(E::cubicInOut, t);
        case Ease::InQuart: return run(E::quarticIn, t);
        case Ease::OutQuart: return run(E::quarticOut, t);
        case Ease::InOutQuart: return run(E::quarticInOut, t);
        case Ease::InQuint: return run(E::quinticIn, t);
        case Ease::OutQuint: return run(E::quinticOut, t);
        case Ease::InOutQuint: return run(E::quinticInOut, t);
        case Ease::InExpo: return run(E::exponentialIn, t);
        case Ease::OutExpo: return run(E::exponentialOut, t);
        case Ease::InOutExpo: return run(E::exponentialInOut, t);
        case Ease::InCirc: return run(E::circularIn, t);
        case Ease::OutCirc: return run(E::circularOut, t);
        case Ease::InOutCirc: return run(E::circularInOut, t);
        case Ease::InElastic: return run(E::elasticIn, t);
        case Ease::OutElastic: return run(E::elasticOut, t);
        case Ease::InOutElastic: return run(E::elasticInOut, t);
        case Ease::InBack: return run(E::backIn, t);
        case Ease::OutBack: return run(E::backOut, t);
        case Ease::InOutBack: return run(E::backInOut, t);
        case Ease::InBounce: return run(E::bounceIn, t);
        case Ease::OutBounce: return run(E::bounceOut, t);
        case Ease::InOutBounce: return run(E::bounceInOut, t);
    }
    // Reached only by a value outside the enumerators, which then plays as a straight line.
    return t;
}

// Indexed by enum value: OutQuad is 5, and kNames[5] is "OutQuad". A new curve needs its name at
// the matching position and a larger array size.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};

}  // namespace

// Tweener compares the result with exactly 0 and 1 to choose its stored start or end value. The
// negated test also sends NaN to 0.
float evaluateEase(Ease ease, float t) {
    // Some of the curves (exponential, elastic) only come near their ends; pin them.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return evaluateCurve(ease, t);
}

// The view refers to a string literal, so it stays valid for the whole run.
std::string_view easeName(Ease ease) {
    auto i = static_cast<size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

// The match is exact and case-sensitive: "outquad" gives nothing.
std::optional<Ease> parseEase(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace vantrel
