/*
 * Turns notes, frequencies and times in seconds into float sample buffers at kRate, then finishes
 * them. Osc and Svf keep state between calls, so one object serves one continuous voice and is
 * called once per sample, in order. The envelopes hold no state and depend on the time passed in;
 * addStruck multiplies one with a fresh Osc per partial. Functions that add sound first lengthen
 * the buffer with silence, while the finishing functions change it in place.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {

// Shifts and xors turn a zero state into zero again, so the state must start nonzero; the
// constructor replaces a zero seed.
uint64_t Rng::next() {
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    return _state * 0x2545F4914F6CDD1Dull;
}
// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
// stays below 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::bipolar() { return uniform() * 2.0 - 1.0; }

uint64_t seedOf(std::string_view name) {
    uint64_t h = 1469598103934665603ull;
    for (char c : name) {
        // The cast stops a byte above 127 from sign-extending where char is signed, which would
        // make the seed depend on the platform.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

double noteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
size_t frames(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

double strike(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

double gate(double t, double attack, double release, double releaseTime) {
    if (t < 0) return 0;
    double a = t < attack ? t / attack : 1.0;
    if (t < release) return a;
    // `a` keeps rising if the release starts inside the attack, so the level does not jump. Attack
    // 0.1, release 0.05 and releaseTime 0.1 give 0.5 at t = 0.1.
    return a * std::max(0.0, 1.0 - (t - release) / releaseTime);
}

double Osc::advance(double hz) {
    double p = _phase;
    _phase += hz / kRate;
    _phase -= std::floor(_phase);
    return p;
}

double Osc::sine(double hz) { return std::sin(2.0 * kPi * advance(hz)); }

double Osc::triangle(double hz) {
    double p = advance(hz);
    return 1.0 - 4.0 * std::abs(p - 0.5);
}

namespace {
// Smooths the jump of a saw or square around phase 0.
double blep(double p, double dt) {
    // dt is the phase step per sample, so just the samples next to the wrap are corrected. At p =
    // 0 this returns -1, which moves the saw from -1 to 0, the middle of its jump.
    if (p < dt) {
        p /= dt;
        return p + p - p * p - 1.0;
    }
    if (p > 1.0 - dt) {
        p = (p - 1.0) / dt;
        return p * p + p + p + 1.0;
    }
    return 0.0;
}
}  // namespace

double Osc::saw(double hz) {
    double dt = hz / kRate;
    double p = advance(hz);
    return 2.0 * p - 1.0 - blep(p, dt);
}

double Osc::square(double hz) {
    double dt = hz / kRate;
    double p = advance(hz);
    double v = p < 0.5 ? 1.0 : -1.0;
    // The square rises at phase 0, where the saw falls, so the correction is added here. It falls
    // at half phase, so q is shifted by half a cycle to put that edge at 0 for blep.
    v += blep(p, dt);
    double q = p + 0.5;
    q -= std::floor(q);
    return v - blep(q, dt);
}

Svf::Out Svf::process(double x, double cutoffHz, double q) {
    // The clamp keeps the cutoff below half the sample rate, where tan grows without bound. q must
    // not be 0, as k is its inverse.
    double g = std::tan(kPi * std::clamp(cutoffHz, 10.0, kRate * 0.45) / kRate);
    double k = 1.0 / q;
    double a1 = 1.0 / (1.0 + g * (g + k));
    double a2 = g * a1;
    double a3 = g * a2;
    double v3 = x - _ic2;
    double v1 = a1 * _ic1 + a2 * v3;
    double v2 = _ic2 + a2 * _ic1 + a3 * v3;
    // The states move on after v1 and v2 are known, since both need the values left by the
    // previous sample.
    _ic1 = 2.0 * v1 - _ic1;
    _ic2 = 2.0 * v2 - _ic2;
    return {v2, v1, x - k * v1 - v2};
}

void addStruck(Mono& out, double start, double hz, const std::vector<Partial>& partials, double amp, double attack) {
    double longest = 0;
    for (auto& p : partials)
        if (p.ratio * hz < kRate * 0.45) longest = std::max(longest, p.tau);
    size_t begin = frames(start);
    // Seven time constants bring a partial down to exp(-7), about 0.0009 of its peak. Partials at
    // or above 19845 Hz are left out to prevent aliasing and do not lengthen the tone.
    size_t length = frames(attack + longest * 7.0);
    if (out.size() < begin + length) out.resize(begin + length, 0.0f);
    for (auto& p : partials) {
        double f = p.ratio * hz;
        if (f >= kRate * 0.45) continue;
        Osc osc;
        for (size_t i = 0; i < length; ++i) {
            double t = static_cast<double>(i) / kRate;
            out[begin + i] += static_cast<float>(amp * p.amp * strike(t, attack, p.tau) * osc.sine(f));
        }
    }
}

void fadeEdges(Mono& m, double fadeIn, double fadeOut) {
    size_t in = std::min(m.size(), frames(fadeIn));
    size_t out = std::min(m.size(), frames(fadeOut));
    for (size_t i = 0; i < in; ++i) m[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
    for (size_t i = 0; i < out; ++i) {
        double w = 0.5 - 0.5 * std::cos(kPi * i / out);
        m[m.size() - 1 - i] *= static_cast<float>(w);
    }
    if (!m.empty()) m.front() = m.back() = 0.0f;
}

void removeDc(Mono& m) {
    // One-pole high-pass at about 20 Hz.
    double prevIn = 0, prevOut = 0, r = 1.0 - 2.0 * kPi * 20.0 / kRate;
    for (float& s : m) {
        // A steady input of 1 gives 1, then r, then r squared, and so fades to 0, with r near
        // 0.997.
        double y = s - prevIn + r * prevOut;
        prevIn = s;
        prevOut = y;
        s = static_cast<float>(y);
    }
}

void normalise(Mono& m, double peak) {
    float top = 0;
    for (float s : m) top = std::max(top, std::abs(s));
    if (top <= 0) return;
    float g = static_cast<float>(peak / top);
    for (float& s : m) s *= g;
}

void normalise(Stereo& st, double peak) {
    float top = 0;
    // One gain taken from the louder side keeps the stereo balance. size() reads the left buffer,
    // so the right one must be as long.
    for (size_t i = 0; i < st.size(); ++i) top = std::max({top, std::abs(st.left[i]), std::abs(st.right[i])});
    if (top <= 0) return;
    float g = static_cast<float>(peak / top);
    for (size_t i = 0; i < st.size(); ++i) {
        st.left[i] *= g;
        st.right[i] *= g;
    }
}

void mixInto(Mono& to, const Mono& from, double start, double gain) {
    size_t begin = frames(start);
    if (to.size() < begin + from.size()) to.resize(begin + from.size(), 0.0f);
    for (size_t i = 0; i < from.size(); ++i) to[begin + i] += static_cast<float>(from[i] * gain);
}

}  // namespace sfxgen
