#pragma once
// Values of particle systems: a number picked between two bounds, a colour gradient and a
// number curve over a particle's life (0 at birth, 1 at death), both linear between keys.

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "engine/paint/Color.h"

namespace vantrel {

struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    ParticleRange(float v = 0.0f) : min(v), max(v) {}  // NOLINT: a number is a range of one
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    float sample(std::mt19937& rng) const {
        if (min == max) return min;
        return min + (max - min) * std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    }
};

struct ParticleGradient {
    std::vector<std::pair<float, Color>> keys{{0.0f, Colors::white}, {1.0f, Colors::white}};

    ParticleGradient() = default;
    ParticleGradient(Color from, Color to) : keys{{0.0f, from}, {1.0f, to}} {}
    explicit ParticleGradient(std::vector<std::pair<float, Color>> k) : keys(std::move(k)) {}
    // Fully `color` until `holdUntil` of the life, then fading to transparent.
    static ParticleGradient fadeOut(float holdUntil, Color color = Colors::white) {
        return ParticleGradient({{0.0f, color}, {holdUntil, color}, {1.0f, Colors::withAlpha(color, 0.0f)}});
    }

    Color evaluate(float t) const {
        if (keys.empty()) return Colors::white;
        if (t <= keys.front().first) return keys.front().second;
        for (size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].first) {
                float span = keys[i].first - keys[i - 1].first;
                float f = span > 0 ? (t - keys[i - 1].first) / span : 1.0f;
                return Colors::lerp(keys[i - 1].second, keys[i].second, f);
            }
        return keys.back().second;
    }
};

struct ParticleCurve {
    std::vector<std::pair<float, float>> keys{{0.0f, 1.0f}, {1.0f, 1.0f}};

    ParticleCurve() = default;
    ParticleCurve(float from, float to) : keys{{0.0f, from}, {1.0f, to}} {}
    explicit ParticleCurve(std::vector<std::pair<float, float>> k) : keys(std::move(k)) {}

    float evaluate(float t) const {
        if (keys.empty()) return 1.0f;
        if (t <= keys.front().first) return keys.front().second;
        for (size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].first) {
                float span = keys[i].first - keys[i - 1].first;
                float f = span > 0 ? (t - keys[i - 1].first) / span : 1.0f;
                return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * f;
            }
        return keys.back().second;
    }
};

}  // namespace vantrel
