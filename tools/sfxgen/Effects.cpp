/*
 * Builds short sound effects sample by sample and hands them out as a table of name and builder
 * pairs. A builder layers struck partials, oscillators and filtered noise into a mono buffer, then
 * passes it through finish(), which settles length, edges and level. Builders share no state but
 * the generator they are given. Noise is drawn from it in loop order, so adding, dropping or
 * moving a draw changes the noise that follows it in that effect. Times are in seconds and become
 * sample counts through frames().
 */
#include "Effects.h"

#include <cmath>

namespace sfxgen {
namespace {

// Partial sets of struck tones; `d` scales how long they ring.
std::vector<Partial> coin(double d) { return {{1, 1, d}, {2, 0.3, d * 0.6}, {3, 0.12, d * 0.4}}; }
std::vector<Partial> bell(double d) {
    return {{1, 1, d}, {2.0, 0.45, d * 0.6}, {3.0, 0.2, d * 0.4}, {4.2, 0.12, d * 0.25}};
}
// The upper ratios are those of a free vibrating bar, not whole multiples, so the tone shimmers
// instead of fusing into one pitch. High partials also get the shortest ring: with d = 0.2 the top
// one has 0.028.
std::vector<Partial> glass(double d) {
    return {{1, 1, d}, {2.76, 0.45, d * 0.5}, {5.40, 0.22, d * 0.25}, {8.93, 0.1, d * 0.14}};
}
std::vector<Partial> metal(double d) {
    return {{1, 1, d}, {2.32, 0.55, d * 0.55}, {4.25, 0.3, d * 0.35}, {6.63, 0.18, d * 0.2}};
}
// The strong upper partial is at 4, two octaves up, which keeps the tone in tune with its note;
// the one at 9.2 fades so fast that it is heard only as the knock of the stick.
std::vector<Partial> mallet(double d) {
    return {{1, 1, d}, {2, 0.18, d * 0.5}, {4, 0.2, d * 0.22}, {9.2, 0.04, d * 0.07}};
}

double seconds(size_t i) { return static_cast<double>(i) / kRate; }

// Cuts to length, fades the edges, removes any offset and brings the peak to -1 dBFS, or
// lower for a sustained sound whose loudness would stand out from the struck ones.
Mono finish(Mono m, double length, double fadeOut, double fadeIn = 0.002) {
    // The order matters. Cutting comes first so that the offset is measured on what is kept, the
    // fades follow so that the edges end at zero, and the level is set last because the earlier
    // steps can move the peak.
    m.resize(frames(length), 0.0f);
    removeDc(m);
    fadeEdges(m, fadeIn, fadeOut);
    normalise(m, 0.89);
    double power = 0;
    for (float s : m) power += double(s) * s;
    double rms = std::sqrt(power / static_cast<double>(m.size()));
    const double loudest = 0.2;  // -14 dBFS
    // Only turns down, so short sounds keep their 0.89 peak. A steady sine at that peak has an rms
    // of about 0.63 and would be scaled by 0.2 / 0.63, to a peak near 0.28.
    if (rms > loudest)
        for (float& s : m) s = static_cast<float>(s * loudest / rms);
    return m;
}

// An electric-piano note: a sine carrier with a fading sine modulator, and a faint tine.
void addKeys(Mono& m, double start, double hz, double amp, double tau) {
    // Room for six decay times: tau = 0.35 gives 2.1 s, far more than goodJob2 keeps, so there
    // finish() does the cutting.
    Mono note(frames(tau * 6));
    Osc mod, tine;
    for (size_t i = 0; i < note.size(); ++i) {
        double t = seconds(i);
        // The modulation depth falls from 1.5 towards 0.3 and is about 0.74 after 80 ms, so the
        // note starts bright and mellows into a nearly pure sine.
        double index = 1.2 * std::exp(-t / 0.08) + 0.3;
        // Modulator and carrier run at the same frequency, which puts the added overtones on whole
        // multiples of hz.
        double s = std::sin(2 * kPi * hz * t + index * mod.sine(hz)) * strike(t, 0.002, tau);
        s += 0.08 * tine.sine(hz * 7) * strike(t, 0.0005, 0.01);
        note[i] = static_cast<float>(s);
    }
    mixInto(m, note, start, amp);
}

// A soft brass note: two detuned saws through a low-pass that opens at the attack.
void addBrass(Mono& m, double start, double hold, double hz, double amp) {
    double release = 0.3;
    Mono note(frames(hold + release));
    Osc a, b, vib;
    Svf filter;
    for (size_t i = 0; i < note.size(); ++i) {
        double t = seconds(i);
        // Vibrato of up to 8 cents either way, five times a second, starts after 0.3 s. A note
        // held for 0.12 s lasts 0.42 s in all, so it wavers only in the end of its release.
        double wobble = t > 0.3 ? std::pow(2.0, 8.0 * vib.sine(5.0) / 1200.0) : 1.0;
        double f = hz * wobble;
        // Each saw is about 6 cents off, one up and one down, so the pitch stays centred while the
        // two beat slowly: at C5 they are some 3.7 Hz apart.
        double raw = 0.5 * (a.saw(f * 1.0035) + b.saw(f / 1.0035));
        // The cutoff follows the note's pitch, so high and low notes of a chord open equally
        // bright.
        double cutoff = hz * (1.5 + 5.0 * strike(t, 0.04, 0.15));
        note[i] = static_cast<float>(filter.process(raw, cutoff, 0.8).low * gate(t, 0.02, hold, release));
    }
    mixInto(m, note, start, amp);
}

Mono coin8(Rng&) {
    Mono m;
    addStruck(m, 0.0, noteHz(83), coin(0.05), 0.6);    // B5
    addStruck(m, 0.075, noteHz(88), coin(0.16), 0.9);  // E6
    return finish(m, 0.45, 0.06);
}

// The buffer gets its full second up front because the loops below write into it by index; the
// bells are struck over the end of the rattle.
Mono cashRegister(Rng& rng) {
    Mono m(frames(1.0));
    Svf drawer, rattle;
    Osc clunk;
    for (size_t i = 0; i < frames(0.08); ++i) {
        double t = seconds(i);
        double n = rng.bipolar();
        m[i] += static_cast<float>(drawer.process(n, 2500, 1.2).band * strike(t, 0.001, 0.012) * 0.8);
        m[i] += static_cast<float>(clunk.sine(170) * strike(t, 0.001, 0.02) * 0.6);
    }
    for (int k = 0; k < 5; ++k) {
        // Five ticks about 22 ms apart, each late by up to 6 ms so they don't sound mechanical.
        // The last starts between 0.108 and 0.114 s. Neighbours can overlap, hence the += below.
        double start = 0.02 + k * 0.022 + rng.uniform() * 0.006;
        for (size_t i = 0; i < frames(0.02); ++i) {
            double t = seconds(i);
            m[frames(start) + i] +=
                static_cast<float>(rattle.process(rng.bipolar(), 5000, 3).band * strike(t, 0.0005, 0.004) * 0.35);
        }
    }
    addStruck(m, 0.09, noteHz(96), bell(0.30), 0.7);    // C7
    addStruck(m, 0.09, noteHz(100), bell(0.28), 0.5);   // E7
    addStruck(m, 0.095, noteHz(103), glass(0.1), 0.2);  // G7
    return finish(m, 1.0, 0.15);
}

// Six coins at uneven times, each with its own pitch from 2300 to 3600 Hz, ring and level, then
// two bells a fifth apart as the last coins land.
Mono cashRegister2(Rng& rng) {
    Mono m;
    for (double t : {0.0, 0.03, 0.065, 0.095, 0.13, 0.17})
        addStruck(m, t, 2300 + rng.uniform() * 1300, glass(0.05 + rng.uniform() * 0.04), 0.45 + rng.uniform() * 0.2);
    addStruck(m, 0.12, noteHz(93), bell(0.18), 0.6);   // A6
    addStruck(m, 0.12, noteHz(100), bell(0.15), 0.35);  // E7
    return finish(m, 0.6, 0.12);
}

Mono smack2(Rng& rng) {
    Mono m(frames(0.3));
    Osc thump, knock;
    Svf crack, hiss;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = seconds(i);
        double n = rng.bipolar();
        // The thump drops from 160 Hz towards 55 Hz and passes about 94 Hz after 30 ms; that fall
        // is what gives the hit its weight.
        double s = thump.sine(55 + 105 * std::exp(-t / 0.03)) * strike(t, 0.001, 0.07) * 0.9;
        // Crack and hiss filter the same noise value, so they strike as one sound and take one
        // draw per sample.
        s += crack.process(n, 1400, 0.9).band * strike(t, 0.0005, 0.022) * 1.4;
        s += hiss.process(n, 5000, 0.7).high * strike(t, 0.0003, 0.006) * 0.5;
        s += knock.sine(380) * strike(t, 0.001, 0.03) * 0.4;
        m[i] = static_cast<float>(s);
    }
    // The fade-in is shorter than the default 2 ms, which would blunt attacks of half a
    // millisecond.
    return finish(m, 0.3, 0.05, 0.0005);
}

Mono ping2(Rng& rng) {
    Mono m(frames(0.6));
    Svf click;
    for (size_t i = 0; i < frames(0.01); ++i)
        m[i] += static_cast<float>(click.process(rng.bipolar(), 6000, 0.7).high * strike(seconds(i), 0.0002, 0.002) * 0.6);
    addStruck(m, 0.001, 1480, metal(0.3), 0.8);
    return finish(m, 0.6, 0.1, 0.0005);
}

Mono button1(Rng& rng) {
    Mono m(frames(0.13));
    Osc body, overtone;
    Svf click;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = seconds(i);
        // The pitch falls from 900 Hz towards 480 Hz and is near 635 Hz after 15 ms; the overtone
        // uses 2 * f and so stays an octave above throughout.
        double f = 480 + 420 * std::exp(-t / 0.015);
        double s = body.sine(f) * strike(t, 0.001, 0.03);
        s += 0.25 * overtone.sine(2 * f) * strike(t, 0.001, 0.015);
        s += click.process(rng.bipolar(), 3000, 0.7).low * strike(t, 0.0003, 0.002) * 0.3;
        m[i] = static_cast<float>(s);
    }
    return finish(m, 0.13, 0.03, 0.001);
}

Mono goodJob1(Rng&) {
    Mono m;
    addStruck(m, 0.0, noteHz(72), mallet(0.09), 0.8);    // C5
    addStruck(m, 0.065, noteHz(76), mallet(0.09), 0.8);  // E5
    addStruck(m, 0.13, noteHz(79), mallet(0.22), 0.9);   // G5
    addStruck(m, 0.13, noteHz(84), mallet(0.2), 0.35);   // C6
    return finish(m, 0.55, 0.12);
}

Mono goodJob2(Rng&) {
    Mono m;
    addKeys(m, 0.0, noteHz(67), 0.7, 0.12);   // G4
    addKeys(m, 0.07, noteHz(72), 0.7, 0.12);  // C5
    addKeys(m, 0.14, noteHz(76), 0.7, 0.12);  // E5
    addKeys(m, 0.21, noteHz(79), 0.8, 0.35);  // G5
    return finish(m, 0.7, 0.15);
}

Mono goodJob3(Rng&) {
    Mono dry;
    const int notes[] = {72, 76, 79, 84, 88, 91};  // C5 E5 G5 C6 E6 G6
    for (int k = 0; k < 6; ++k) addStruck(dry, 0.055 * k, noteHz(notes[k]), glass(0.18), 0.7 - 0.05 * k);
    Mono under(frames(1.0));
    Osc low, fifth;
    for (size_t i = 0; i < under.size(); ++i) {
        double t = seconds(i);
        under[i] = static_cast<float>((low.sine(noteHz(72)) + fifth.sine(noteHz(79))) * strike(t, 0.08, 0.3) * 0.15);
    }
    Mono m;
    mixInto(m, dry, 0, 1.0);
    // The echoes are copies of the whole run, delayed by two and four of its 0.055 s steps, so
    // they land on later notes. The pad below is mixed in once and gets no echo.
    mixInto(m, dry, 0.11, 0.3);
    mixInto(m, dry, 0.22, 0.12);
    mixInto(m, under, 0, 1.0);
    return finish(m, 1.0, 0.2);
}

Mono veryGoodJob2(Rng&) {
    Mono m;
    addBrass(m, 0.0, 0.12, noteHz(72), 0.5);
    addBrass(m, 0.08, 0.12, noteHz(76), 0.5);
    addBrass(m, 0.16, 0.12, noteHz(79), 0.5);
    // The chord is held from 0.26 to 1.0 s and released by 1.3 s, inside the 1.4 s that finish()
    // keeps.
    for (int note : {72, 76, 79, 84}) addBrass(m, 0.26, 0.74, noteHz(note), 0.4);
    addStruck(m, 0.26, noteHz(96), glass(0.25), 0.25);  // C7
    addStruck(m, 0.3, noteHz(103), glass(0.2), 0.15);   // G7
    return finish(m, 1.4, 0.25);
}

Mono explode(Rng& rng) {
    Mono m(frames(1.2));
    Svf body, crackle;
    Osc boom;
    double crackEnv = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = seconds(i);
        double n = rng.bipolar();
        // The low-pass closes from 4500 Hz towards 150 Hz, about 1750 Hz after 0.12 s, turning the
        // blast into a rumble.
        double noise = body.process(n, 150 + 4350 * std::exp(-t / 0.12), 0.7).low * strike(t, 0.003, 0.28);
        double thump = boom.sine(35 + 55 * std::exp(-t / 0.08)) * strike(t, 0.004, 0.3) * 1.1;
        // Each sample has a small chance of a new crackle, which thins out as t grows. Setting the
        // level to 1 instead of adding keeps close crackles from piling up.
        if (rng.uniform() < 0.003 * std::exp(-t / 0.2)) crackEnv = 1.0;
        // Halves the crackle in about 86 samples. This and the chance above count samples, not
        // seconds, so both depend on kRate.
        crackEnv *= 0.992;
        double crack = crackle.process(n, 3000, 0.7).high * crackEnv * 0.25;
        // tanh rounds off the sum of the three layers within -1 to 1, where a plain cut would clip
        // harshly.
        m[i] = static_cast<float>(std::tanh(1.5 * (noise + thump + crack)));
    }
    return finish(m, 1.2, 0.3, 0.003);
}

// A soft square-and-triangle note that bends by `bendCents` over its length.
void addSoftNote(Mono& m, double start, double length, double hz, double bendCents) {
    double release = 0.06;
    Mono note(frames(length + release));
    Osc sq, tri;
    Svf tone;
    for (size_t i = 0; i < note.size(); ++i) {
        double t = seconds(i);
        // The bend ends at `length` and min() holds it through the release. A bend of -40 cents
        // takes 311 Hz down to about 304 Hz.
        double f = hz * std::pow(2.0, bendCents * std::min(1.0, t / length) / 1200.0);
        double raw = 0.5 * sq.square(f) + 0.5 * tri.triangle(f);
        note[i] = static_cast<float>(tone.process(raw, 1400, 0.7).low * gate(t, 0.008, length, release));
    }
    mixInto(m, note, start, 1.0);
}

Mono badJob1(Rng&) {
    Mono m;
    addSoftNote(m, 0.0, 0.16, noteHz(67), 0);     // G4
    // Starts while the first note is still in its release, which runs to 0.22 s, and ends at 0.55
    // s, just where finish() cuts.
    addSoftNote(m, 0.19, 0.3, noteHz(63), -40);   // E flat 4, sagging
    return finish(m, 0.55, 0.08);
}

Mono badJob6(Rng& rng) {
    Mono m(frames(0.5));
    Osc tri, saw;
    Svf tone, swish;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = seconds(i);
        // Powers of a ratio glide by equal intervals in equal times: halfway, at 0.19 s, the pitch
        // is about 239 Hz, not the 285 Hz of a straight line.
        double f = 440 * std::pow(130.0 / 440.0, std::min(1.0, t / 0.38));
        double raw = 0.6 * tri.triangle(f) + 0.4 * saw.saw(f);
        double cutoff = 1800 * std::pow(500.0 / 1800.0, std::min(1.0, t / 0.38));
        double s = tone.process(raw, cutoff, 0.8).low * gate(t, 0.005, 0.38, 0.1);
        double centre = 3000 * std::pow(700.0 / 3000.0, std::min(1.0, t / 0.45));
        // Half a sine arch, silent at both ends. Without min() the sine would turn negative after
        // 0.45 s and the noise would come back.
        s += swish.process(rng.bipolar(), centre, 1.5).band * 0.2 * std::sin(kPi * std::min(1.0, t / 0.45));
        m[i] = static_cast<float>(s);
    }
    return finish(m, 0.5, 0.08);
}

// A whoosh whose band moves from `fromHz` to `toHz`, with a pitched blip at `blipAt`.
Mono sweep(Rng& rng, double length, double fromHz, double toHz, double blipAt, double blipFrom, double blipTo) {
    Mono m(frames(length));
    Svf band;
    Osc blip, blip2;
    // The whoosh is over 20 ms before the buffer ends, so the final fade has none of it to cut
    // off.
    double span = length - 0.02;
    for (size_t i = 0; i < m.size(); ++i) {
        double t = seconds(i);
        double u = std::min(1.0, t / span);
        double centre = fromHz * std::pow(toHz / fromHz, u);
        double env = std::pow(std::sin(kPi * u), 2);
        double s = band.process(rng.bipolar(), centre, 1.5).band * env * 0.6;
        // The blip's oscillators first run at `blipAt`, and its pitch glides for 80 ms from there
        // and then stays.
        double tb = t - blipAt;
        if (tb >= 0) {
            double f = blipFrom * std::pow(blipTo / blipFrom, std::min(1.0, tb / 0.08));
            double e = strike(tb, 0.002, 0.05);
            s += (0.5 * blip.sine(f) + 0.12 * blip2.sine(2 * f)) * e;
        }
        m[i] = static_cast<float>(s);
    }
    return m;
}

Mono open(Rng& rng) { return finish(sweep(rng, 0.28, 600, 3600, 0.11, 520, 880), 0.28, 0.04); }

Mono close(Rng& rng) {
    // The sweep of open() turned round, in both noise and blip. It is still unfinished here, so
    // the tock added below counts in the level that finish() sets.
    Mono m = sweep(rng, 0.26, 3600, 600, 0.1, 880, 520);
    Osc tock;
    for (size_t i = frames(0.17); i < m.size(); ++i) {
        double t = seconds(i) - 0.17;
        m[i] += static_cast<float>(tock.sine(300) * strike(t, 0.001, 0.02) * 0.35);
    }
    return finish(m, 0.26, 0.04);
}

}  // namespace

const std::vector<Effect>& effects() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Builders without noise still take an Rng& to fit the table's function type.
    static const std::vector<Effect> all = {
        {"coin8", coin8},       {"cashRegister", cashRegister}, {"cashRegister2", cashRegister2},
        {"smack2", smack2},     {"ping2", ping2},               {"button1", button1},
        {"goodJob1", goodJob1}, {"goodJob2", goodJob2},         {"goodJob3", goodJob3},
        {"veryGoodJob2", veryGoodJob2}, {"explode", explode},   {"badJob1", badJob1},
        {"badJob6", badJob6},   {"open", open},                 {"close", close},
    };
    return all;
}

}  // namespace sfxgen
