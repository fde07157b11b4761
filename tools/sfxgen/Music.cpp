/*
 * Composes two looping stereo tracks from note tables and synthesised instruments. A Loop fixes
 * tempo and length, the instrument functions render single notes, and the play functions place
 * those on buses for lead, harmony and drums, wrapping whatever runs past the end. Each track then
 * adds echo to its lead, sums the buses, feeds lead and harmony to a room reverb and finishes in
 * master(). Buses that are mixed must come from the same Loop, since they are combined index by
 * index. The echo and reverb wrap as well, which keeps the join seamless.
 */
#include "Music.h"

#include <cmath>

namespace sfxgen {
namespace {

// A note on the eighth-note grid of one bar: position, length (both in eighths), MIDI note.
struct Note {
    // In a bass pattern `midi` holds semitones above the chord's root instead of a note number.
    int at, length, midi;
};
using Bar = std::vector<Note>;

struct Chord {
    int root;                // bass note
    // music2() reads the first three tones by index, so a chord used there needs at least three.
    std::vector<int> tones;  // the pad's voicing, low to high
};

double seconds(size_t i) { return static_cast<double>(i) / kRate; }

// A loop of whole bars. Everything added wraps around its end, so the tail of the last
// notes sounds under the first ones and the loop joins without a seam.
class Loop {
public:
    // An eighth is half a beat, 30 / bpm seconds: about 0.268 s at 112, so 16 bars last about 34.3
    // s, and 0.3125 s at 96, so 12 bars last 30 s.
    Loop(double bpm, int bars) : _eighth(30.0 / bpm), _frames(frames(bars * 8 * _eighth)) {}
    double eighth() const { return _eighth; }
    double barSeconds() const { return 8 * _eighth; }
    size_t size() const { return _frames; }
    Stereo bus() const { return Stereo(_frames); }

    // Adds a mono note at `start` seconds, panned (-1 left .. 1 right) with constant power.
    void add(Stereo& bus, const Mono& note, double start, double gain, double pan) const {
        // Maps pan to an angle from 0 to a quarter turn. The centre gives both sides about 0.707
        // of the gain, and the squares of the two gains add up to the same power at any pan.
        double angle = (pan + 1.0) * kPi / 4.0;
        auto l = static_cast<float>(gain * std::cos(angle)), r = static_cast<float>(gain * std::sin(angle));
        size_t begin = frames(start);
        for (size_t i = 0; i < note.size(); ++i) {
            // The remainder carries the tail round to the start. In music1() the last bar's pad
            // starts at 32.14 s and sounds for 2.74 s, so its final 0.6 s falls under the first
            // bar. The loop must not be empty, or this would divide by zero.
            size_t k = (begin + i) % _frames;
            bus.left[k] += note[i] * l;
            bus.right[k] += note[i] * r;
        }
    }

private:
    // Must stay declared before _frames: members are initialised in this order, and _frames is
    // computed from it.
    double _eighth;
    size_t _frames;
};

// Instruments: each renders one note from its start until it has died away.

Mono mallet(double hz, double decay) {
    Mono m;
    // The partial two octaves up dies much sooner than the fundamental, so the stroke is bright
    // and the ring is plain. The length depends on `decay` alone; there is no hold.
    addStruck(m, 0, hz, {{1, 1, decay}, {2, 0.15, decay * 0.55}, {4, 0.12, decay * 0.22}, {9.2, 0.025, decay * 0.07}},
              1.0, 0.003);
    return m;
}

Mono keys(double hz, double hold) {
    double tau = 0.6, release = 0.25;
    Mono m(frames(hold + release));
    Osc mod, tine;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = seconds(i);
        // The modulation depth falls from 1.25 towards 0.25, so the attack is the brightest part
        // of the note.
        double index = 1.0 * std::exp(-t / 0.15) + 0.25;
        double s = std::sin(2 * kPi * hz * t + index * mod.sine(hz)) * strike(t, 0.003, tau);
        s += 0.06 * tine.sine(hz * 7) * strike(t, 0.0005, 0.012);
        // strike() already shapes the onset, so the gate has no attack of its own and serves to
        // end the note after `hold`.
        m[i] = static_cast<float>(s * gate(t, 0.0, hold, release));
    }
    return m;
}

Mono pad(double hz, double hold) {
    double release = 0.6;
    Mono m(frames(hold + release));
    Osc a(0.0), b(0.37), sub(0.71);
    Svf tone;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = seconds(i);
        // Two saws about 7 cents sharp and flat of the note beat against each other, over a
        // triangle an octave below.
        double raw = 0.4 * a.saw(hz * 1.004) + 0.4 * b.saw(hz / 1.004) + 0.3 * sub.triangle(hz / 2);
        // The slow 0.35 s attack lies under the 0.6 s release of the bar before, so chords held
        // for a whole bar melt into one another.
        m[i] = static_cast<float>(tone.process(raw, 1200, 0.7).low * gate(t, 0.35, hold, release));
    }
    return m;
}

Mono bass(double hz, double hold) {
    double release = 0.06;
    Mono m(frames(hold + release));
    Osc f1, f2, f3;
    Svf tone;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = seconds(i);
        double raw = f1.sine(hz) + 0.45 * f2.sine(2 * hz) + 0.2 * f3.sine(3 * hz);
        // Starts at full level and settles at 0.7 of it, so each note has a soft accent without a
        // separate click.
        double env = gate(t, 0.005, hold, release) * (0.7 + 0.3 * std::exp(-t / 0.1));
        m[i] = static_cast<float>(tone.process(raw, 900, 0.7).low * env);
    }
    return m;
}

Mono kick() {
    Mono m(frames(0.4));
    Osc body;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = seconds(i);
        // The pitch falls from 120 Hz towards 45 Hz and is near 73 Hz after 30 ms; this quick drop
        // makes the beat of the drum.
        m[i] = static_cast<float>(body.sine(45 + 75 * std::exp(-t / 0.03)) * strike(t, 0.002, 0.12));
    }
    return m;
}

Mono clap(Rng& rng) {
    Mono m(frames(0.25));
    Svf band;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = seconds(i);
        double env = 0.0;
        // Three bursts 8 ms apart sound like several hands. Taking the larger value instead of the
        // sum keeps overlapping bursts from growing louder.
        for (double burst : {0.0, 0.008, 0.016}) env = std::max(env, strike(t - burst, 0.0005, 0.004));
        // The last burst also starts a longer tail at half level.
        env = std::max(env, 0.5 * strike(t - 0.016, 0.001, 0.06));
        m[i] = static_cast<float>(band.process(rng.bipolar(), 1500, 1.0).band * env);
    }
    return m;
}

Mono rim(Rng& rng) {
    Mono m(frames(0.08));
    Svf band;
    Osc body;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = seconds(i);
        double s = band.process(rng.bipolar(), 2000, 2.0).band * strike(t, 0.0003, 0.008);
        s += 0.6 * body.sine(800) * strike(t, 0.0005, 0.012);
        m[i] = static_cast<float>(s);
    }
    return m;
}

Mono shaker(Rng& rng) {
    Mono m(frames(0.1));
    Svf band;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = seconds(i);
        // The 12 ms attack is far slower than that of the other drums, which makes a swish instead
        // of a hit.
        m[i] = static_cast<float>(band.process(rng.bipolar(), 7000, 1.2).band * strike(t, 0.012, 0.03));
    }
    return m;
}

// A ping-pong echo on a loop: the taps of each repeat wrap around like the notes.
void echo(Stereo& out, const Stereo& dry, double delay, double feedback, int repeats) {
    size_t n = dry.size(), d = frames(delay);
    double g = 1.0;
    for (int k = 1; k <= repeats; ++k) {
        // Each repeat is taken from the dry signal and scaled by a power of `feedback`: 0.3 gives
        // 0.3, 0.09, 0.027 and 0.0081.
        g *= feedback;
        // Odd repeats carry the left side to the right and even ones the right side to the left.
        // `out` and `dry` must be separate buffers, or the repeats would be echoed again.
        const Mono& from = k % 2 ? dry.left : dry.right;
        Mono& to = k % 2 ? out.right : out.left;
        for (size_t i = 0; i < n; ++i) to[(i + k * d) % n] += static_cast<float>(from[i] * g);
    }
}

// A small room: damped feedback combs and all-passes run over the loop twice, keeping the
// second lap, so the reverb tail of the end sounds at the start.
Mono room(const Mono& in, double decaySeconds) {
    size_t n = in.size();
    const size_t combLengths[] = {1557, 1617, 1491, 1422};
    const size_t allpassLengths[] = {556, 441};
    Mono wet(n, 0.0f);
    for (size_t length : combLengths) {
        std::vector<double> line(length, 0.0);
        // Sets the gain per pass so that the passes within `decaySeconds` multiply to 0.001, which
        // is -60 dB. If the decay spanned ten passes, each would keep about 0.5. Longer lines get
        // a smaller gain, so all four fade at the same rate.
        double fb = std::pow(0.001, static_cast<double>(length) / (decaySeconds * kRate)), damp = 0.0;
        // The first lap only charges the delay line with the sound of the loop's end; the second
        // is kept. `i` runs on across the laps, so the line's position doesn't jump at the join.
        for (size_t i = 0; i < 2 * n; ++i) {
            double y = line[i % length];
            // Averages the signal with its own past before feeding it back, so high frequencies
            // fade faster than low ones, as in a real room.
            damp = 0.7 * y + 0.3 * damp;
            line[i % length] = in[i % n] + fb * damp;
            // A quarter from each of the four combs keeps their sum at the level of one.
            if (i >= n) wet[i - n] += static_cast<float>(y * 0.25);
        }
    }
    for (size_t length : allpassLengths) {
        std::vector<double> line(length, 0.0);
        Mono out(n, 0.0f);
        for (size_t i = 0; i < 2 * n; ++i) {
            double delayed = line[i % length];
            double x = wet[i % n];
            line[i % length] = x + 0.5 * delayed;
            // Spreads a single click into -0.5 at once, then 1, 0.5, 0.25 and so on, `length`
            // samples apart, which fills the gaps between the comb echoes.
            if (i >= n) out[i - n] = static_cast<float>(delayed - 0.5 * x);
        }
        // Replaced only after both laps, because each lap reads the whole of the old `wet`.
        wet = std::move(out);
    }
    return wet;
}

void addRoom(Stereo& mix, const Stereo& send, double amount) {
    // The sides have different decay times, so their tails drift apart and the room sounds wide.
    Mono left = room(send.left, 1.4), right = room(send.right, 1.6);
    for (size_t i = 0; i < mix.size(); ++i) {
        mix.left[i] += static_cast<float>(left[i] * amount);
        mix.right[i] += static_cast<float>(right[i] * amount);
    }
}

void sum(Stereo& to, const Stereo& from, double gain) {
    for (size_t i = 0; i < to.size(); ++i) {
        to.left[i] += static_cast<float>(from.left[i] * gain);
        to.right[i] += static_cast<float>(from.right[i] * gain);
    }
}

// Gentle saturation, then the peak to -3 dBFS.
Stereo master(Stereo mix) {
    // Brings any mix to the same peak first, so the saturation bites equally whatever the bus
    // gains. A peak of 1 becomes about 0.86 while 0.1 becomes about 0.13, so quiet parts come
    // forward.
    normalise(mix, 1.0);
    for (size_t i = 0; i < mix.size(); ++i) {
        mix.left[i] = static_cast<float>(std::tanh(1.3 * mix.left[i]));
        mix.right[i] = static_cast<float>(std::tanh(1.3 * mix.right[i]));
    }
    normalise(mix, 0.708);
    return mix;
}

void playMelody(const Loop& loop, Stereo& bus, const std::vector<Bar>& bars, Mono (*voice)(double, double),
                double gain, double pan) {
    for (size_t b = 0; b < bars.size(); ++b)
        for (const Note& n : bars[b]) {
            // At 112 beats a minute, position 4 of bar 3, counting from 0, starts at 6.43 + 1.07 =
            // 7.5 s.
            double start = b * loop.barSeconds() + n.at * loop.eighth();
            loop.add(bus, voice(noteHz(n.midi), n.length * loop.eighth()), start, gain, pan);
        }
}

void playPads(const Loop& loop, Stereo& bus, const std::vector<Chord>& chords, double gain) {
    // Spreads a chord by the place of each tone in its voicing; the remainder below starts over at
    // the left for a fourth tone.
    const double pans[] = {-0.5, 0.1, 0.5};
    for (size_t b = 0; b < chords.size(); ++b)
        for (size_t k = 0; k < chords[b].tones.size(); ++k)
            loop.add(bus, pad(noteHz(chords[b].tones[k]), loop.barSeconds()), b * loop.barSeconds(), gain,
                     pans[k % 3]);
}

// The bass line: one pattern of (position, length, interval above the root) per bar.
void playBass(const Loop& loop, Stereo& bus, const std::vector<Chord>& chords, const std::vector<Note>& pattern,
              double gain) {
    // Notes are held for 0.9 of their length so that repeated pitches stay apart: three eighths in
    // music1() sound for 0.72 s plus 0.06 s of release, and the next note comes at 0.80 s.
    for (size_t b = 0; b < chords.size(); ++b)
        for (const Note& n : pattern)
            loop.add(bus, bass(noteHz(chords[b].root + n.midi), n.length * loop.eighth() * 0.9),
                     b * loop.barSeconds() + n.at * loop.eighth(), gain, 0.0);
}

std::vector<Bar> repeatBars(std::initializer_list<std::vector<Bar>> parts) {
    // Joins the parts in the order given; a phrase is repeated by listing it again.
    std::vector<Bar> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

// Sunny: C major at 112 beats a minute, 16 bars (about 34 s) of mallet melody over pads,
// bass, off-beat chords, kick, clap and shaker.
Stereo music1() {
    Loop loop(112, 16);
    Rng rng(seedOf("music1"));
    const Chord C{48, {60, 64, 67}}, G{43, {59, 62, 67}}, Am{45, {60, 64, 69}}, F{41, {60, 65, 69}};
    std::vector<Chord> chords;
    for (int r = 0; r < 4; ++r) chords.insert(chords.end(), {C, G, Am, F});

    // Three bars only: the melody below completes each use with a fourth bar of its own.
    const std::vector<Bar> a = {
        {{0, 1, 76}, {1, 1, 79}, {2, 2, 81}, {4, 1, 79}, {5, 1, 76}, {6, 2, 72}},
        {{0, 1, 74}, {1, 1, 76}, {2, 2, 79}, {4, 2, 74}, {6, 2, 71}},
        {{0, 2, 76}, {2, 1, 81}, {3, 1, 79}, {4, 2, 76}, {6, 2, 72}},
    };
    const std::vector<Bar> b = {
        {{0, 3, 79}, {3, 1, 76}, {4, 2, 79}, {6, 2, 84}},
        {{0, 3, 83}, {3, 1, 79}, {4, 2, 74}, {6, 2, 79}},
        {{0, 3, 81}, {3, 1, 76}, {4, 2, 84}, {6, 1, 83}, {7, 1, 81}},
        {{0, 2, 81}, {2, 2, 79}, {4, 2, 77}, {6, 2, 76}},
    };
    // Four groups of four bars, to match the 16 bars of the loop and the chords. More would wrap
    // round and sound over the start.
    const std::vector<Bar> melody = repeatBars({
        a, {{{0, 1, 74}, {1, 1, 72}, {2, 2, 69}, {4, 3, 72}}},
        a, {{{0, 1, 77}, {1, 1, 76}, {2, 2, 72}, {4, 3, 74}}},
        b,
        a, {{{0, 1, 74}, {1, 1, 72}, {2, 2, 69}, {4, 4, 67}}},
    });

    Stereo lead = loop.bus(), harmony = loop.bus(), drums = loop.bus();
    playMelody(loop, lead, melody, [](double hz, double) { return mallet(hz, 0.45); }, 0.5, 0.1);
    // The bright middle section doubles the melody an octave up, softly.
    std::vector<Bar> sparkle(16);
    // Bars 8 to 11 are where `b` lies in the melody. The other bars of `sparkle` stay empty and
    // play nothing.
    for (int bar = 8; bar < 12; ++bar)
        for (Note n : melody[bar]) sparkle[bar].push_back({n.at, n.length, n.midi + 12});
    playMelody(loop, lead, sparkle, [](double hz, double) { return mallet(hz, 0.25); }, 0.14, -0.3);

    playPads(loop, harmony, chords, 0.07);
    for (size_t bar = 0; bar < chords.size(); ++bar)
        for (int at : {1, 3, 5, 7})
            for (int tone : chords[bar].tones)
                loop.add(harmony, mallet(noteHz(tone + 12), 0.08), bar * loop.barSeconds() + at * loop.eighth(), 0.07,
                         -0.35);
    // Root for the first half of the bar, then fifth, octave and fifth. Over C that is 48, 48, 55,
    // 60, 55.
    playBass(loop, harmony, chords, {{0, 3, 0}, {3, 1, 0}, {4, 2, 7}, {6, 1, 12}, {7, 1, 7}}, 0.32);

    for (int bar = 0; bar < 16; ++bar) {
        double t0 = bar * loop.barSeconds();
        for (int at : {0, 4}) loop.add(drums, kick(), t0 + at * loop.eighth(), 0.55, 0.0);
        // An extra kick on the last eighth of every fourth bar leads into the next group.
        if (bar % 4 == 3) loop.add(drums, kick(), t0 + 7 * loop.eighth(), 0.35, 0.0);
        // Claps wait until the fifth bar, so the opening is lighter each time the loop comes
        // round. Every clap and shaker is rendered anew from the one generator, so no two hits
        // need be alike, and changing one shifts the noise of those after it.
        if (bar >= 4)
            for (int at : {2, 6}) loop.add(drums, clap(rng), t0 + at * loop.eighth(), 0.22, 0.15);
        for (int at = 0; at < 8; ++at) loop.add(drums, shaker(rng), t0 + at * loop.eighth(), at % 2 ? 0.1 : 0.05, 0.35);
    }

    Stereo mix = loop.bus();
    // The copy keeps the dry lead unchanged while repeats are added to it. This comes before the
    // sums so that the echo reaches both the mix and the room.
    echo(lead, Stereo(lead), 1.5 * loop.eighth(), 0.3, 4);
    sum(mix, lead, 1.0);
    sum(mix, harmony, 1.0);
    sum(mix, drums, 1.0);
    Stereo send = loop.bus();
    // The drums are left out of the send, so they stay dry and close.
    sum(send, lead, 1.0);
    sum(send, harmony, 0.5);
    addRoom(mix, send, 0.18);
    return master(std::move(mix));
}

// Breezy: F major at 96 beats a minute, 12 bars (30 s) of electric piano over marimba
// arpeggios, a soft pad, bass, kick, rim and shaker.
Stereo music2() {
    Loop loop(96, 12);
    Rng rng(seedOf("music2"));
    const Chord F{41, {65, 69, 72}}, Dm{38, {62, 65, 69}}, Bb{34, {62, 65, 70}}, C{36, {64, 67, 72}};
    std::vector<Chord> chords;
    for (int r = 0; r < 3; ++r) chords.insert(chords.end(), {F, Dm, Bb, C});

    // One entry for each of the 12 bars, written against the chord of the same index.
    const std::vector<Bar> melody = {
        {{0, 2, 72}, {2, 2, 77}, {4, 3, 81}, {7, 1, 79}},
        {{0, 2, 77}, {2, 2, 74}, {4, 3, 81}, {7, 1, 77}},
        {{0, 2, 74}, {2, 2, 77}, {4, 3, 82}, {7, 1, 81}},
        {{0, 3, 79}, {3, 1, 76}, {4, 4, 72}},
        {{0, 2, 81}, {2, 2, 84}, {4, 2, 81}, {6, 2, 77}},
        {{0, 2, 77}, {2, 2, 81}, {4, 2, 86}, {6, 2, 81}},
        {{0, 2, 82}, {2, 2, 81}, {4, 2, 77}, {6, 2, 74}},
        {{0, 2, 76}, {2, 2, 79}, {4, 4, 84}},
        {{0, 6, 84}, {6, 2, 81}},
        {{0, 4, 81}, {4, 4, 77}},
        {{0, 4, 74}, {4, 2, 77}, {6, 2, 79}},
        {{0, 4, 76}, {4, 4, 79}},
    };

    Stereo lead = loop.bus(), harmony = loop.bus(), drums = loop.bus();
    playMelody(loop, lead, melody, keys, 0.62, 0.0);

    const int arp[] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const auto& t = chords[bar].tones;
        // The first tone is added again an octave up as a fourth step. Over F the arpeggio runs
        // 65, 69, 72, 77, 72, 69, 72, 69.
        const int tones[] = {t[0], t[1], t[2], t[0] + 12};
        for (int at = 0; at < 8; ++at)
            loop.add(harmony, mallet(noteHz(tones[arp[at]]), 0.3), bar * loop.barSeconds() + at * loop.eighth(),
                     at % 2 ? 0.12 : 0.15, at % 2 ? -0.4 : 0.4);
    }
    playPads(loop, harmony, chords, 0.045);
    playBass(loop, harmony, chords, {{0, 3, 0}, {3, 1, 0}, {4, 3, 7}, {7, 1, 12}}, 0.34);

    for (int bar = 0; bar < 12; ++bar) {
        double t0 = bar * loop.barSeconds();
        // The first kick of the bar is the stronger; the second falls just after the rim on the
        // third beat.
        for (int at : {0, 5}) loop.add(drums, kick(), t0 + at * loop.eighth(), at ? 0.3 : 0.45, 0.0);
        loop.add(drums, rim(rng), t0 + 4 * loop.eighth(), 0.2, -0.2);
        for (int at = 0; at < 8; ++at) loop.add(drums, shaker(rng), t0 + at * loop.eighth(), at % 2 ? 0.09 : 0.045, 0.3);
    }

    Stereo mix = loop.bus();
    // The echo is 1.5 eighths long, about 0.47 s here, so its odd repeats fall between the eighth
    // notes.
    echo(lead, Stereo(lead), 1.5 * loop.eighth(), 0.28, 4);
    sum(mix, lead, 1.0);
    sum(mix, harmony, 1.0);
    sum(mix, drums, 1.0);
    Stereo send = loop.bus();
    sum(send, lead, 1.0);
    sum(send, harmony, 0.6);
    addRoom(mix, send, 0.22);
    return master(std::move(mix));
}

}  // namespace sfxgen
