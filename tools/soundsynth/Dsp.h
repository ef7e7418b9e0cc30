#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// Small building blocks for the synthesizer: every one is deterministic (no clock, fixed seeds) so a
// regenerated clip is the same to the byte.
namespace fen::soundsynth {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Pseudo-random numbers from a fixed seed (splitmix64); the same sequence on every run and platform.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    // Next raw 64-bit value of the sequence.
    std::uint64_t Next();
    // Uniform in [0, 1).
    double Uniform();
    // Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // Uniform in [-1, 1).
    double Bipolar() { return Range(-1.0, 1.0); }
    // Uniform integer in [lo, hi], both ends included.
    int Int(int lo, int hi);
    // True with the given probability.
    bool Chance(double probability) { return Uniform() < probability; }

  private:
    std::uint64_t m_state;
};

// Frequency in Hz of a (fractional) MIDI note number; 69 is 440 Hz.
double MidiToHz(double note);
// Linear gain of a level in decibels.
double DbToGain(double db);
// Linear gain to decibels (floored at -120 dB for silence).
double GainToDb(double gain);

// Piecewise envelope over time in seconds; values between points are interpolated linearly, or
// geometrically when built as a sweep (for frequencies). Before the first point and after the last the
// end values hold.
class Env {
  public:
    Env() = default;
    Env(std::initializer_list<std::pair<double, double>> points, bool geometric = false);
    // A constant value.
    static Env Const(double value);
    // Linear attack to 1, then exponential decay reaching -60 dB after `decay` seconds.
    static Env Perc(double attack, double decay);
    // Attack, decay to sustain, hold until `length`, release; zero afterwards.
    static Env Adsr(double attack, double decay, double sustain, double release, double length);
    // Frequency glide from `from` to `to` Hz over `time` seconds (geometric).
    static Env Glide(double from, double to, double time, double delay = 0.0);
    // Value at time t.
    double At(double t) const;

  private:
    enum class Kind { Points, Perc, Adsr };
    Kind m_kind = Kind::Points;
    std::vector<std::pair<double, double>> m_points;
    bool m_geometric = false;
    double m_a = 0, m_d = 0, m_s = 0, m_r = 0, m_len = 0;
};

enum class Wave { Sine, Triangle, Saw, Square, Pulse25 };

// Band-limited oscillator (polyBLEP for the edges) with its own running phase.
class Osc {
  public:
    explicit Osc(Wave wave, double phase = 0.0) : m_wave(wave), m_phase(phase) {}
    // Next sample at frequency `hz` for the given sample rate, in [-1, 1].
    double Next(double hz, double sampleRate);

  private:
    Wave m_wave;
    double m_phase;
};

// State-variable filter (topology-preserving form); stays stable while its cutoff moves every sample.
class Svf {
  public:
    struct Out {
        double low;
        double band;
        double high;
    };
    // Sets cutoff (clamped below Nyquist) and resonance (q 0.5 is gentle, 10 rings).
    void Set(double cutoffHz, double q, double sampleRate);
    // Filters one sample into its low-, band- and high-pass parts.
    Out Process(double x);

  private:
    double m_g = 0.0, m_k = 1.0, m_a1 = 0.0, m_a2 = 0.0, m_a3 = 0.0;
    double m_ic1 = 0.0, m_ic2 = 0.0;
};

// First-order low-pass smoother; also gives a high-pass as input minus low.
class OnePole {
  public:
    // Sets the corner frequency.
    void Set(double cutoffHz, double sampleRate);
    // Filters one sample, keeping what lies below the corner.
    double Low(double x);
    // Filters one sample, keeping what lies above the corner.
    double High(double x) { return x - Low(x); }

  private:
    double m_coef = 0.0;
    double m_state = 0.0;
};

// Plucked string (Karplus-Strong with a fractional delay, tunable damping and a pick position).
class Pluck {
  public:
    // `t60` is the time to fall 60 dB; `brightness` 0..1 sets how much of the top the string keeps.
    Pluck(double hz, double sampleRate, double t60, double brightness, Rng& rng, double pickPosition = 0.13);
    // Next sample of the ringing string, about [-1, 1].
    double Next();

  private:
    std::vector<double> m_line;
    std::size_t m_pos = 0;
    double m_feedback = 0.0;
    double m_smoothing = 0.5;
    double m_last = 0.0;
    double m_allpassIn = 0.0;
    double m_allpassOut = 0.0;
    double m_allpassCoef = 0.0;
};

// One decaying sinusoid of a struck body (bell, coin, blade, wood).
struct Mode {
    double hz;
    double amp;
    double t60;
};

// Stereo reverberator (parallel combs into series allpasses); tails cross a loop point when fed twice.
class Reverb {
  public:
    Reverb(double sampleRate, double roomSize, double damping, double width = 1.0);
    // Processes one stereo frame into the wet outputs.
    void Process(double inL, double inR, double& outL, double& outR);

  private:
    struct Comb {
        std::vector<double> buf;
        std::size_t pos = 0;
        double store = 0.0;
    };
    struct Allpass {
        std::vector<double> buf;
        std::size_t pos = 0;
    };
    std::vector<Comb> m_combL, m_combR;
    std::vector<Allpass> m_allL, m_allR;
    double m_feedback, m_damp, m_width;
};

// Mono sample buffer with helpers that mix voices into it at a time offset.
class Buffer {
  public:
    // A silent buffer of the given length.
    Buffer(double seconds, double sampleRate);
    std::size_t Size() const { return m_data.size(); }
    std::vector<double>& Data() { return m_data; }
    const std::vector<double>& Data() const { return m_data; }
    // Adds `x` at sample index `i` when inside the buffer.
    void Add(std::size_t i, double x) {
        if (i < m_data.size())
            m_data[i] += x;
    }

    // Oscillator tone from `start` for `length` seconds, frequency and amplitude shaped by envelopes.
    void Tone(double start, double length, Wave wave, const Env& hz, const Env& amp, double phase = 0.0);
    // Tone through a low-pass whose cutoff follows `cutoff`.
    void FilteredTone(double start, double length, Wave wave, const Env& hz, const Env& amp, const Env& cutoff,
                      double q);
    // Two-operator FM: carrier at `hz`, modulator at `hz * ratio` with index `index`.
    void Fm(double start, double length, const Env& hz, double ratio, const Env& index, const Env& amp);
    enum class Band { Low, Band, High };
    // Noise (white, or darker with `tilt` 0..1) through a moving state-variable filter.
    void Noise(double start, double length, Rng& rng, Band band, const Env& cutoff, double q, const Env& amp,
               double tilt = 0.0);
    // Decaying modes struck at `start`, each reaching full level after `attack` seconds.
    void Strike(double start, const std::vector<Mode>& modes, double gain, double attack = 0.0005);
    // Plucked string at `start`, ringing for `length` seconds (by default a little past its t60).
    void PluckString(double start, double hz, double t60, double brightness, double gain, Rng& rng,
                     double length = -1.0);

    // Soft saturation of the whole buffer (tanh with the given drive, level kept).
    void Saturate(double drive);
    // Short fade-in and fade-out so the clip starts and ends on silence.
    void Fade(double inSeconds, double outSeconds);
    // Mixes `other` scaled by `gain` starting at `start` seconds.
    void Mix(const Buffer& other, double start, double gain);
    // Mono room reverb mixed in at `wet`.
    void AddReverb(double roomSize, double damping, double wet);

  private:
    std::size_t Index(double t) const;
    std::vector<double> m_data;
    double m_rate;
};

}  // namespace fen::soundsynth
