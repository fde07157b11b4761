#pragma once
// Small synthesis kit for the sound tool: a seeded noise source, oscillators, envelopes, a
// state-variable filter, struck tones made of decaying partials, and buffer finishing
// (edge fades, DC removal, peak normalisation). Everything is deterministic.

#include <cstdint>
#include <string_view>
#include <vector>

namespace sfxgen {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Mono = std::vector<float>;

struct Stereo {
    Mono left, right;
    explicit Stereo(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t size() const { return left.size(); }
};

// xorshift64*: the same numbers on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next();
    double uniform();  // [0, 1)
    double bipolar();  // [-1, 1)

private:
    uint64_t _state;
};

// A seed from a name (FNV-1a), so each sound has its own fixed noise.
uint64_t seedOf(std::string_view name);

double noteHz(double midi);
size_t frames(double seconds);

// Linear attack over `attack` seconds, then exponential decay with time constant `tau`.
double strike(double t, double attack, double tau);
// Attack, hold at 1 until `release` starts, then a linear fall to 0 over `releaseTime`.
double gate(double t, double attack, double release, double releaseTime);

// Phase-accumulating oscillator; call once per sample with the current frequency.
class Osc {
public:
    explicit Osc(double phase = 0) : _phase(phase) {}
    double sine(double hz);
    double triangle(double hz);
    // Band-limited (polyBLEP) saw and square.
    double saw(double hz);
    double square(double hz);

private:
    double advance(double hz);
    double _phase;
};

// Zero-delay-feedback state-variable filter, stable under per-sample cutoff sweeps.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    Out process(double x, double cutoffHz, double q);

private:
    double _ic1 = 0, _ic2 = 0;
};

// One partial of a struck tone: frequency ratio, amplitude and decay time constant.
struct Partial {
    double ratio, amp, tau;
};
// Adds a struck tone (bell, marimba, pluck) starting at `start` seconds, until it has faded.
void addStruck(Mono& out, double start, double hz, const std::vector<Partial>& partials, double amp,
               double attack = 0.002);

// Fades the first and last samples to silence so a sound starts and ends without a click.
void fadeEdges(Mono& m, double fadeIn, double fadeOut);
void removeDc(Mono& m);
void normalise(Mono& m, double peak);
void normalise(Stereo& s, double peak);
// Adds `from` into `to` at `start` seconds, scaled.
void mixInto(Mono& to, const Mono& from, double start, double gain);

}  // namespace sfxgen
