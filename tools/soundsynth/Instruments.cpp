/*
 * Synthesises single notes and drum hits as mono-style sample buffers, one function per
 * instrument. Sustained voices mostly run a per-sample loop: oscillators feed a filter whose
 * output is scaled by an envelope. Percussion mostly layers tones, noise bursts and struck modes
 * into one buffer instead. Functions that take an Rng draw from the caller's generator and advance
 * it, so both the order of calls and the order of draws inside a function affect the result. Each
 * call builds its own oscillators, filters and buffer, so nothing but that generator carries over
 * between notes.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace fen::soundsynth::instrument {

namespace {

// Returns a factor to multiply a frequency by, swinging around 1. The depth fades in linearly over
// 0.3 s once delay has passed, so the attack stays in tune. With a delay of 0.25 it is zero up to
// 0.25 s, half at 0.4 s and full from 0.55 s.
double Vibrato(double t, double rate, double depth, double delay) {
    const double fade = std::clamp((t - delay) / 0.3, 0.0, 1.0);
    return 1.0 + depth * fade * std::sin(kTwoPi * rate * t);
}

// Turns a pitch offset into a frequency ratio: 1200 gives 2.0, an octave, and 5 gives about
// 1.0029. Negative offsets give ratios below 1.
double Cents(double cents) {
    return std::pow(2.0, cents / 1200.0);
}

}  // namespace

// Two saws 10 cents apart beat against each other over a quieter pulse an octave below. The buffer
// lasts length + release so that the release can sound after the note ends; the envelopes must get
// the same two values.
Buffer Brass(double rate, double hz, double length, double brightness) {
    const double release = 0.15;
    Buffer out(length + release, rate);
    Osc a(Wave::Saw, 0.0), b(Wave::Saw, 0.37), c(Wave::Pulse25, 0.71);
    Svf filter;
    const Env amp = Env::Adsr(0.035, 0.18, 0.78, release, length);
    // Separate from amp because it drives the filter: the tone opens more slowly than the loudness
    // and settles lower.
    const Env blat = Env::Adsr(0.06, 0.25, 0.55, release, length);
    auto& data = out.Data();
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = hz * Vibrato(t, 5.2, 0.004, 0.25);
        // Cutoff follows the pitch, so high and low notes keep a similar colour. At 440 Hz and
        // brightness 1 it runs from 728 Hz with blat at 0 to 3808 Hz with blat at 1.
        const double cutoff = hz * (1.2 + 7.0 * brightness * blat.At(t)) + 200.0;
        filter.Set(cutoff, 0.9, rate);
        const double x = a.Next(f * Cents(-5), rate) + b.Next(f * Cents(5), rate) + 0.4 * c.Next(f * 0.5, rate);
        // Saturation comes before the envelope, so the amount of distortion does not change as the
        // note fades.
        data[i] = std::tanh(1.6 * filter.Process(x * 0.4).low) * amp.At(t);
    }
    return out;
}

Buffer Strings(double rate, double hz, double length, Rng& rng) {
    const double release = 0.45;
    Buffer out(length + release, rate);
    constexpr int kVoices = 5;
    std::vector<Osc> voices;
    std::vector<double> detune;
    for (int v = 0; v < kVoices; ++v) {
        // Each voice draws its start phase, then its detuning, and the vibrato rate is drawn after
        // the loop. Reordering these draws changes the sound for a given generator state.
        voices.emplace_back(Wave::Saw, rng.Uniform());
        detune.push_back(Cents(rng.Range(-11.0, 11.0)));
    }
    Svf filter;
    // The cap takes over from 1120 Hz upwards; a 440 Hz note gets 3100 Hz.
    filter.Set(std::min(hz * 5.0 + 900.0, 6500.0), 0.6, rate);
    Svf body;
    body.Set(hz * 2.5, 0.7, rate);
    // Limits the attack to 40% of the note so that short notes still speak: 0.3 s gives 0.12 s,
    // and from 0.55 s on the full 0.22 s applies.
    const Env amp = Env::Adsr(std::min(0.22, length * 0.4), 0.3, 0.85, release, length);
    const double vibRate = rng.Range(4.8, 5.8);
    auto& data = out.Data();
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = hz * Vibrato(t, vibRate, 0.0035, 0.2);
        double x = 0.0;
        for (int v = 0; v < kVoices; ++v)
            x += voices[v].Next(f * detune[v], rate);
        const double y = filter.Process(x / kVoices).low;
        // The body filter is fed the already filtered signal and adds a resonance at 2.5 times the
        // note's pitch.
        data[i] = (y + 0.3 * body.Process(y).band) * amp.At(t);
    }
    return out;
}

Buffer Pad(double rate, double hz, double length, Rng& rng) {
    const double release = 0.9;
    Buffer out(length + release, rate);
    Osc a(Wave::Saw, rng.Uniform()), b(Wave::Saw, rng.Uniform()), c(Wave::Triangle, rng.Uniform());
    Svf filter;
    const Env amp = Env::Adsr(std::min(0.5, length * 0.4), 0.4, 0.8, release, length);
    const double lfo = rng.Range(0.15, 0.3);
    auto& data = out.Data();
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The slow sine moves the cutoff by 400 Hz either way, replacing vibrato as the source of
        // movement. At 440 Hz it sweeps between 1160 and 1960 Hz.
        filter.Set(std::min(900.0 + hz * 1.5 + 400.0 * std::sin(kTwoPi * lfo * t), 5000.0), 0.8, rate);
        const double x =
            0.5 * a.Next(hz * Cents(-7), rate) + 0.5 * b.Next(hz * Cents(7), rate) + 0.6 * c.Next(hz * 0.5, rate);
        data[i] = filter.Process(x).low * amp.At(t);
    }
    return out;
}

Buffer Choir(double rate, double hz, double length, Rng& rng) {
    const double release = 0.6;
    Buffer out(length + release, rate);
    Osc a(Wave::Saw, rng.Uniform()), b(Wave::Saw, rng.Uniform()), c(Wave::Saw, rng.Uniform());
    // Formants of an open "ah".
    Svf f1, f2, f3;
    // The three centres are fixed and ignore hz, which keeps the vowel the same while the pitch
    // changes. The filters run in parallel on the same input.
    f1.Set(750.0, 3.5, rate);
    f2.Set(1150.0, 4.0, rate);
    f3.Set(2700.0, 5.0, rate);
    const Env amp = Env::Adsr(std::min(0.35, length * 0.4), 0.3, 0.85, release, length);
    auto& data = out.Data();
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = hz * Vibrato(t, 5.0, 0.005, 0.3);
        const double x = a.Next(f * Cents(-8), rate) + b.Next(f * Cents(8), rate) + c.Next(f, rate);
        const double y = f1.Process(x).band + 0.6 * f2.Process(x).band + 0.25 * f3.Process(x).band;
        data[i] = 0.35 * y * amp.At(t);
    }
    return out;
}

Buffer Flute(double rate, double hz, double length, Rng& rng) {
    const double release = 0.12;
    Buffer out(length + release, rate);
    Osc a(Wave::Sine), b(Wave::Sine), c(Wave::Triangle);
    Svf breath;
    // Noise is centred an octave above the note, but held at 0.4 of the sample rate to stay below
    // the Nyquist limit of 0.5.
    breath.Set(std::min(hz * 2.0, 0.4 * rate), 1.5, rate);
    const Env amp = Env::Adsr(0.05, 0.1, 0.85, release, length);
    auto& data = out.Data();
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = hz * Vibrato(t, 5.0, 0.006, 0.18);
        // Extra breath at the onset, gone after 40 ms. The noise gain falls from 0.62 at the start
        // through 0.37 at 20 ms to a steady 0.12.
        const double chiff = t < 0.04 ? 1.0 - t / 0.04 : 0.0;
        const double noise = breath.Process(rng.Bipolar()).band * (0.12 + 0.5 * chiff);
        data[i] = (a.Next(f, rate) + 0.22 * b.Next(2.0 * f, rate) + 0.08 * c.Next(f, rate) + noise) * amp.At(t);
    }
    return out;
}

Buffer Chip(double rate, double hz, double length) {
    const double release = 0.08;
    Buffer out(length + release, rate);
    out.FilteredTone(0.0, length + release, Wave::Pulse25, Env::Const(hz), Env::Adsr(0.005, 0.12, 0.6, release, length),
                     Env::Const(std::min(hz * 4.0, 5000.0)), 0.7);
    return out;
}

Buffer Bell(double rate, double hz, double decay) {
    Buffer out(decay * 1.1, rate);
    out.Fm(0.0, decay * 1.1, Env::Const(hz), 3.5, Env({{0.0, 2.2}, {decay * 0.5, 0.4}}), Env::Perc(0.001, decay));
    out.Tone(0.0, decay, Wave::Sine, Env::Const(hz * 2.0), Env::Perc(0.001, decay * 0.4));
    for (auto& x : out.Data())
        x *= 0.6;
    return out;
}

// The multiples 2.756, 5.404 and 8.933 are the partials of a free bar, which are not harmonic.
// Higher ones are weaker and shorter: with a decay of 1 s the second lasts 0.45 s.
Buffer Glock(double rate, double hz, double decay) {
    Buffer out(decay * 1.1, rate);
    out.Strike(0.0,
               {{hz, 1.0, decay},
                {hz * 2.756, 0.35, decay * 0.45},
                {hz * 5.404, 0.15, decay * 0.25},
                {hz * 8.933, 0.06, decay * 0.15}},
               0.6, 0.0008);
    return out;
}

Buffer Pluck(double rate, double hz, double t60, double brightness, Rng& rng) {
    Buffer out(t60 * 1.05, rate);
    out.PluckString(0.0, hz, t60, brightness, 0.7, rng);
    return out;
}

Buffer Bass(double rate, double hz, double length, double snap) {
    const double release = 0.06;
    Buffer out(length + release, rate);
    Osc body(Wave::Sine), edge(Wave::Saw);
    Svf filter;
    const Env amp = Env::Adsr(0.004, 0.25, 0.75, release, length);
    // The filter opening has a fixed time, unlike amp, so the snap is the same on short and long
    // notes. At 55 Hz and snap 1 the cutoff can reach 1510 Hz before falling back towards 110 Hz.
    const Env open = Env::Perc(0.002, 0.22);
    auto& data = out.Data();
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        filter.Set(hz * 2.0 + 1400.0 * snap * open.At(t), 1.1, rate);
        // The sine bypasses the filter, which keeps the fundamental steady while the saw's edge
        // closes.
        const double x = body.Next(hz, rate) + 0.55 * filter.Process(edge.Next(hz, rate)).low;
        data[i] = std::tanh(1.3 * x) * amp.At(t);
    }
    return out;
}

Buffer Kick(double rate, double punch) {
    Buffer out(0.45, rate);
    out.Tone(0.0, 0.45, Wave::Sine, Env::Glide(160.0 * punch, 46.0, 0.07), Env::Perc(0.001, 0.38));
    // A fixed local seed makes the click identical on each call and leaves the caller's generator
    // untouched.
    Rng rng(0x4b1c4);
    out.Noise(0.0, 0.015, rng, Buffer::Band::Band, Env::Const(3000.0), 0.8, Env::Perc(0.0003, 0.01));
    for (auto& x : out.Data())
        x = std::tanh(1.5 * x);
    return out;
}

// tone stretches the decay of the two pitched layers but not of the noise, shifting the balance
// between drum and rattle. Above about 1.67 the first decay exceeds the 0.15 s given to its layer.
Buffer Snare(double rate, Rng& rng, double tone) {
    Buffer out(0.3, rate);
    out.Tone(0.0, 0.15, Wave::Sine, Env::Glide(240.0, 185.0, 0.03), Env::Perc(0.001, 0.09 * tone));
    out.Tone(0.0, 0.1, Wave::Triangle, Env::Const(330.0), Env::Perc(0.001, 0.05 * tone), 0.25);
    out.Noise(0.0, 0.3, rng, Buffer::Band::High, Env::Const(1800.0), 0.7, Env::Perc(0.001, 0.2));
    out.Noise(0.0, 0.12, rng, Buffer::Band::Band, Env::Const(4500.0), 1.0, Env::Perc(0.001, 0.08));
    return out;
}

Buffer HiHat(double rate, Rng& rng, bool open) {
    const double decay = open ? 0.35 : 0.05;
    Buffer out(decay * 1.1, rate);
    // Metallic square cluster of a cymbal pair, plus hiss, high-passed.
    static const double kRatios[] = {1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637};
    // Must have the same length and rate as out, since the loop below reads both with one index.
    Buffer metal(decay * 1.1, rate);
    for (double r : kRatios)
        metal.Tone(0.0, decay * 1.1, Wave::Square, Env::Const(317.0 * r), Env::Const(0.15));
    Svf high;
    // The squares' fundamentals lie between 317 and about 844 Hz, far below this cutoff, so mainly
    // their upper harmonics come through.
    high.Set(std::min(7000.0, 0.4 * rate), 0.7, rate);
    const Env amp = Env::Perc(0.0005, decay);
    auto& data = out.Data();
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double x = metal.Data()[i] + 0.6 * rng.Bipolar();
        data[i] = high.Process(x).high * amp.At(t) * 0.8;
    }
    return out;
}

Buffer Tom(double rate, double hz, Rng& rng) {
    Buffer out(0.6, rate);
    // The pitch falls from a fifth above to hz in 60 ms, such as 150 to 100 Hz, as a struck skin
    // does.
    out.Tone(0.0, 0.6, Wave::Sine, Env::Glide(hz * 1.5, hz, 0.06), Env::Perc(0.001, 0.45));
    out.Tone(0.0, 0.3, Wave::Sine, Env::Const(hz * 1.6), Env::Perc(0.001, 0.12), 0.1);
    out.Noise(0.0, 0.08, rng, Buffer::Band::Low, Env::Const(1800.0), 0.7, Env::Perc(0.0005, 0.05));
    return out;
}

Buffer Taiko(double rate, Rng& rng) {
    Buffer out(1.1, rate);
    out.Tone(0.0, 1.1, Wave::Sine, Env::Glide(105.0, 62.0, 0.1), Env::Perc(0.001, 0.9));
    // Overtones are multiples of 62 Hz, where the glide above ends, in the ratios of a round
    // membrane. Change both together. The fundamental is left out because the glide supplies it.
    out.Strike(0.0, {{62.0 * 1.59, 0.35, 0.4}, {62.0 * 2.14, 0.2, 0.25}, {62.0 * 2.65, 0.12, 0.2}}, 1.0, 0.001);
    out.Noise(0.0, 0.25, rng, Buffer::Band::Low, Env::Glide(1500.0, 300.0, 0.15), 0.8, Env::Perc(0.001, 0.18));
    out.Noise(0.0, 0.02, rng, Buffer::Band::Band, Env::Const(2500.0), 1.2, Env::Perc(0.0003, 0.012));
    for (auto& x : out.Data())
        x = std::tanh(1.4 * x);
    return out;
}

Buffer Timpani(double rate, double hz, Rng& rng) {
    Buffer out(1.6, rate);
    // The upper modes sit near 1.5, 2 and so on times hz, close enough to harmonic for the drum to
    // have a clear pitch.
    out.Strike(0.0,
               {{hz, 1.0, 1.4},
                {hz * 1.504, 0.5, 1.0},
                {hz * 1.742, 0.25, 0.8},
                {hz * 2.0, 0.3, 0.7},
                {hz * 2.245, 0.12, 0.5}},
               0.9, 0.002);
    out.Tone(0.0, 0.2, Wave::Sine, Env::Glide(hz * 0.75, hz * 0.5, 0.05), Env::Perc(0.002, 0.15));
    out.Noise(0.0, 0.06, rng, Buffer::Band::Low, Env::Const(900.0), 0.7, Env::Perc(0.0005, 0.04));
    return out;
}

Buffer Crash(double rate, Rng& rng, double length) {
    Buffer out(length, rate);
    static const double kRatios[] = {1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637, 3.11, 3.73};
    Buffer metal(length, rate);
    for (double r : kRatios)
        metal.Tone(0.0, length, Wave::Square, Env::Const(241.0 * r), Env::Const(0.1));
    Svf high, tone;
    const Env amp = Env::Perc(0.002, length);
    auto& data = out.Data();
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        high.Set(3000.0, 0.6, rate);
        // The wash darkens as it rings: the cutoff starts at 9000 Hz, is about 3311 Hz at 0.5 s
        // and stays at 2500 Hz from roughly 0.64 s.
        tone.Set(std::max(2500.0, 9000.0 * std::exp(-t * 2.0)), 0.5, rate);
        const double x = high.Process(0.5 * metal.Data()[i] + rng.Bipolar()).high;
        data[i] = tone.Process(x).low * amp.At(t) * 0.7;
    }
    return out;
}

Buffer Shaker(double rate, Rng& rng) {
    Buffer out(0.12, rate);
    // The envelope swells for 12 ms instead of striking at once, and reaches zero at 0.1 s, before
    // the buffer ends.
    out.Noise(0.0, 0.12, rng, Buffer::Band::Band, Env::Const(std::min(6500.0, 0.4 * rate)), 1.2,
              Env({{0.0, 0.0}, {0.012, 1.0}, {0.03, 0.4}, {0.1, 0.0}}));
    return out;
}

Buffer Tambourine(double rate, Rng& rng) {
    Buffer out(0.3, rate);
    out.Noise(0.0, 0.1, rng, Buffer::Band::High, Env::Const(5000.0), 0.8, Env::Perc(0.001, 0.06));
    std::vector<Mode> jingles;
    // Six random modes make each hit differ. Braces evaluate left to right, so the draws come in a
    // fixed order, after those of the noise.
    for (int j = 0; j < 6; ++j)
        jingles.push_back({rng.Range(4200.0, 7800.0), rng.Range(0.3, 0.6), rng.Range(0.1, 0.25)});
    out.Strike(0.0, jingles, 0.25, 0.001);
    return out;
}

Buffer Frame(double rate, Rng& rng) {
    Buffer out(0.35, rate);
    out.Tone(0.0, 0.35, Wave::Sine, Env::Glide(210.0, 150.0, 0.04), Env::Perc(0.001, 0.22));
    out.Noise(0.0, 0.05, rng, Buffer::Band::Band, Env::Const(1200.0), 1.0, Env::Perc(0.0005, 0.03));
    return out;
}

}  // namespace fen::soundsynth::instrument
