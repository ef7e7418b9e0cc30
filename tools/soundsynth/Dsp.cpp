/*
 * Implements the sample-level synthesis that sound recipes are built from. Envelopes are evaluated
 * at times counted from the start of a voice, and oscillators, filters and plucked strings carry
 * their own state from one sample to the next, so samples must be produced in order. The Buffer
 * methods run these parts in a loop and add the result into one mono array, which lets voices
 * overlap freely. Saturation, fading and reverb instead rewrite the whole array, so their place
 * after the voices matters. Random input comes from an Rng passed by reference, which makes the
 * order of calls part of the sound.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace fen::soundsynth {

// The state advances by a constant and the shifts and multiplications scramble a copy of it, so
// each call moves the state by exactly one step, whatever value comes out.
std::uint64_t Rng::Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd. The
// largest result is therefore just below 1, never 1 itself.
double Rng::Uniform() {
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

// Needs hi >= lo, since a span of zero would divide by zero. Int(2, 5) has span 4 and returns 2
// plus a remainder of 0 to 3.
int Rng::Int(int lo, int hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo + 1);
    return lo + static_cast<int>(Next() % span);
}

// Twelve semitones double the frequency: note 81 gives 440 * 2^(12/12) = 880 Hz.
double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

// The threshold 1e-6 is exactly -120 dB, so the floor joins the curve without a step. It also
// keeps zero and negative gains away from the logarithm.
double GainToDb(double gain) {
    return gain <= 1e-6 ? -120.0 : 20.0 * std::log10(gain);
}

Env::Env(std::initializer_list<std::pair<double, double>> points, bool geometric)
    : m_points(points), m_geometric(geometric) {}

Env Env::Const(double value) {
    return Env({{0.0, value}});
}

// The minimum times keep At from dividing by zero when a caller passes 0.
Env Env::Perc(double attack, double decay) {
    Env env;
    env.m_kind = Kind::Perc;
    env.m_a = std::max(attack, 1e-5);
    env.m_d = std::max(decay, 1e-4);
    return env;
}

Env Env::Adsr(double attack, double decay, double sustain, double release, double length) {
    Env env;
    env.m_kind = Kind::Adsr;
    env.m_a = std::max(attack, 1e-5);
    env.m_d = std::max(decay, 1e-4);
    env.m_s = sustain;
    env.m_r = std::max(release, 1e-4);
    env.m_len = length;
    return env;
}

// The start value holds until the delay has passed and the end value holds after the sweep, so a
// short glide can steer a much longer tone.
Env Env::Glide(double from, double to, double time, double delay) {
    return Env({{delay, from}, {delay + std::max(time, 1e-5), to}}, true);
}

double Env::At(double t) const {
    switch (m_kind) {
        case Kind::Perc:
            if (t < 0.0)
                return 0.0;
            if (t < m_a)
                return t / m_a;
            // 6.907755 is ln 1000, so at t = attack + decay the level is 1/1000, or -60 dB. The
            // curve goes on falling after that and never reaches zero.
            return std::exp(-6.907755 * (t - m_a) / m_d);
        case Kind::Adsr: {
            // Level while the note is held. The release below starts from this same function at
            // m_len, so a note let go during its attack fades from the level it had reached
            // instead of jumping to the sustain level.
            auto held = [this](double x) {
                if (x < m_a)
                    return x / m_a;
                if (x < m_a + m_d)
                    return 1.0 + (m_s - 1.0) * (x - m_a) / m_d;
                return m_s;
            };
            if (t < 0.0)
                return 0.0;
            if (t < m_len)
                return held(t);
            const double x = (t - m_len) / m_r;
            if (x >= 1.0)
                return 0.0;
            // The squared ramp falls fast and lands on zero: halfway through the release a quarter
            // of the held level is left.
            return held(m_len) * (1.0 - x) * (1.0 - x);
        }
        case Kind::Points:
            break;
    }
    if (m_points.empty())
        return 0.0;
    if (t <= m_points.front().first)
        return m_points.front().second;
    if (t >= m_points.back().first)
        return m_points.back().second;
    // The first point later than t. The two returns above leave t strictly inside the range, so
    // both this point and the one before it exist. Points must be in ascending time order; where
    // two share a time, the later one wins at that instant.
    auto next = std::upper_bound(m_points.begin(), m_points.end(), t,
                                 [](double value, const std::pair<double, double>& p) { return value < p.first; });
    auto prev = next - 1;
    const double span = next->first - prev->first;
    const double x = span > 0.0 ? (t - prev->first) / span : 1.0;
    // Equal ratios in equal times: halfway from 100 to 400 Hz gives 200, where the linear path
    // gives 250. A zero or negative end has no such ratio and falls back to the linear path.
    if (m_geometric && prev->second > 0.0 && next->second > 0.0) {
        return prev->second * std::pow(next->second / prev->second, x);
    }
    return prev->second + (next->second - prev->second) * x;
}

namespace {

// Correction that rounds off a jump at phase 0 over one sample on either side. It rises from 0 to
// 1 just before the wrap and from -1 to 0 just after it. With dt = 0 neither branch is taken, so
// nothing is divided by zero.
double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap(double x) {
    return x - std::floor(x);
}

}  // namespace

double Osc::Next(double hz, double sampleRate) {
    // The cap stays below half a cycle per sample, the highest frequency the sample rate can
    // carry.
    const double dt = std::clamp(hz / sampleRate, 0.0, 0.45);
    const double t = m_phase;
    double v = 0.0;
    switch (m_wave) {
        case Wave::Sine:
            v = std::sin(kTwoPi * t);
            break;
        case Wave::Triangle:
            v = 4.0 * std::fabs(t - 0.5) - 1.0;
            break;
        case Wave::Saw:
            // Near the wrap the plain ramp would jump from 1 to -1. Subtracting the correction
            // brings both sides to 0 there, which softens the aliasing.
            v = 2.0 * t - 1.0 - Blep(t, dt);
            break;
        case Wave::Square:
            // The rising edge sits at phase 0 and the falling edge at 0.5. Shifting the phase by
            // half a cycle moves the falling edge to 0, where Blep expects it.
            v = (t < 0.5 ? 1.0 : -1.0) + Blep(t, dt) - Blep(Wrap(t + 0.5), dt);
            break;
        case Wave::Pulse25:
            v = (t < 0.25 ? 1.0 : -1.0) + Blep(t, dt) - Blep(Wrap(t + 0.75), dt) - 0.5;
            break;
    }
    m_phase = Wrap(m_phase + dt);
    return v;
}

void Svf::Set(double cutoffHz, double q, double sampleRate) {
    // The tangent below grows without bound as the cutoff nears half the sample rate, hence the
    // upper limit.
    const double fc = std::clamp(cutoffHz, 10.0, 0.45 * sampleRate);
    m_g = std::tan(kPi * fc / sampleRate);
    m_k = 1.0 / std::max(q, 0.05);
    m_a1 = 1.0 / (1.0 + m_g * (m_g + m_k));
    m_a2 = m_g * m_a1;
    m_a3 = m_g * m_a2;
}

// Set must run before the first call, because the default coefficients let no signal through to
// the low and band outputs. The two m_ic values are the filter's memory and survive a later Set,
// so the cutoff can move without a click.
Svf::Out Svf::Process(double x) {
    const double v3 = x - m_ic2;
    const double v1 = m_a1 * m_ic1 + m_a2 * v3;
    const double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    m_ic1 = 2.0 * v1 - m_ic1;
    m_ic2 = 2.0 * v2 - m_ic2;
    return {v2, v1, x - m_k * v1 - v2};
}

void OnePole::Set(double cutoffHz, double sampleRate) {
    m_coef = std::exp(-kTwoPi * cutoffHz / sampleRate);
}

// The two weights add up to 1, so a constant input passes unchanged. High calls this too and
// advances the same state, so use one of the two per sample.
double OnePole::Low(double x) {
    m_state = x * (1.0 - m_coef) + m_state * m_coef;
    return m_state;
}

Pluck::Pluck(double hz, double sampleRate, double t60, double brightness, Rng& rng, double pickPosition) {
    brightness = std::clamp(brightness, 0.0, 1.0);
    // The loop's averaging filter: 0.5 is the classic dull string, smaller keeps more top.
    m_smoothing = 0.5 - 0.42 * brightness;
    // One trip round the loop must last a full period. The averaging filter already delays by
    // m_smoothing samples, so that is taken off here. At 32000 Hz, 440 Hz and brightness 0.5 this
    // is 72.73 - 0.29 = 72.44 samples.
    const double delay = sampleRate / hz - m_smoothing;
    const auto length = static_cast<std::size_t>(std::max(2.0, std::floor(delay - 0.1)));
    // The part of the period the whole-sample line can't hold goes to the allpass. In the example,
    // length is 72 and frac 0.44. Subtracting 0.1 before the floor keeps frac from coming close to
    // zero.
    const double frac = delay - static_cast<double>(length);
    m_allpassCoef = (1.0 - frac) / (1.0 + frac);
    // The string makes t60 * hz trips in t60 seconds, and together they must lose 60 dB. For 0.5 s
    // at 200 Hz that is 100 trips at a factor of about 0.933.
    m_feedback = std::pow(10.0, -3.0 / (std::max(t60, 0.01) * hz));
    m_line.resize(length);

    // Excite with noise, darker for a soft pluck, then cancel the harmonics the pick point damps.
    OnePole tone;
    tone.Set(300.0 + 9000.0 * brightness * brightness, sampleRate);
    std::vector<double> burst(length);
    for (auto& x : burst)
        x = tone.Low(rng.Bipolar());
    // At least 1, because a shift of zero would subtract the burst from itself and leave silence.
    const auto pick = static_cast<std::size_t>(std::max(1.0, pickPosition * static_cast<double>(length)));
    double mean = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        m_line[i] = burst[i] - (i >= pick ? burst[i - pick] : 0.0);
        mean += m_line[i];
    }
    // A constant offset would pass the averaging filter undamped and circulate as a slow drift, so
    // it is removed before the peak is scaled to 1.
    mean /= static_cast<double>(length);
    double peak = 1e-9;
    for (auto& x : m_line) {
        x -= mean;
        peak = std::max(peak, std::fabs(x));
    }
    for (auto& x : m_line)
        x /= peak;
}

// The old sample is returned before its filtered copy takes its slot, so the first pass through
// the line plays the prepared burst itself.
double Pluck::Next() {
    const double out = m_line[m_pos];
    const double filtered = (1.0 - m_smoothing) * out + m_smoothing * m_last;
    m_last = out;
    const double ap = m_allpassCoef * filtered + m_allpassIn - m_allpassCoef * m_allpassOut;
    m_allpassIn = filtered;
    m_allpassOut = ap;
    m_line[m_pos] = ap * m_feedback;
    m_pos = (m_pos + 1) % m_line.size();
    return out;
}

// The comb feedback runs from 0.7 to 0.98 and stays below 1, so tails die away. Delay lengths are
// given for 44100 Hz and scaled: at 32000 Hz, 1116 becomes 810. The right side uses slightly
// longer lines so that the two channels differ.
Reverb::Reverb(double sampleRate, double roomSize, double damping, double width)
    : m_feedback(0.7 + 0.28 * std::clamp(roomSize, 0.0, 1.0)),
      m_damp(0.4 * std::clamp(damping, 0.0, 1.0)),
      m_width(width) {
    static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAllpasses[] = {556, 441, 341, 225};
    const double scale = sampleRate / 44100.0;
    auto size = [scale](int n) { return static_cast<std::size_t>(std::max(1.0, std::round(n * scale))); };
    for (int n : kCombs) {
        m_combL.push_back({std::vector<double>(size(n)), 0, 0.0});
        m_combR.push_back({std::vector<double>(size(n + 23)), 0, 0.0});
    }
    for (int n : kAllpasses) {
        m_allL.push_back({std::vector<double>(size(n)), 0});
        m_allR.push_back({std::vector<double>(size(n + 23)), 0});
    }
}

void Reverb::Process(double inL, double inR, double& outL, double& outR) {
    const double input = (inL + inR) * 0.015;
    auto run = [this, input](std::vector<Comb>& combs, std::vector<Allpass>& alls) {
        double sum = 0.0;
        for (auto& c : combs) {
            const double out = c.buf[c.pos];
            // Smoothing inside the feedback path makes high frequencies lose more on each trip, so
            // the tail darkens as it decays.
            c.store = out * (1.0 - m_damp) + c.store * m_damp;
            c.buf[c.pos] = input + c.store * m_feedback;
            c.pos = (c.pos + 1) % c.buf.size();
            sum += out;
        }
        for (auto& a : alls) {
            const double delayed = a.buf[a.pos];
            const double out = delayed - sum;
            a.buf[a.pos] = sum + delayed * 0.5;
            a.pos = (a.pos + 1) % a.buf.size();
            sum = out;
        }
        return sum;
    };
    const double l = run(m_combL, m_allL);
    const double r = run(m_combR, m_allR);
    // Width 1 gives weights 1 and 0 and keeps the sides apart; width 0 gives 0.5 and 0.5, the same
    // signal on both. The outputs hold no dry signal.
    const double wet1 = 0.5 * m_width + 0.5;
    const double wet2 = 0.5 * (1.0 - m_width);
    outL = l * wet1 + r * wet2;
    outR = r * wet1 + l * wet2;
}

Buffer::Buffer(double seconds, double sampleRate)
    : m_data(static_cast<std::size_t>(std::max(0.0, std::round(seconds * sampleRate)))), m_rate(sampleRate) {}

// Negative times land on sample 0. There is no upper limit here, as Add drops whatever falls past
// the end.
std::size_t Buffer::Index(double t) const {
    return static_cast<std::size_t>(std::max(0.0, std::round(t * m_rate)));
}

// Envelope time starts at zero with the tone, not with the buffer, so the same envelopes fit any
// start.
void Buffer::Tone(double start, double length, Wave wave, const Env& hz, const Env& amp, double phase) {
    Osc osc(wave, phase);
    const std::size_t first = Index(start);
    const auto count = static_cast<std::size_t>(length * m_rate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / m_rate;
        Add(first + i, osc.Next(hz.At(t), m_rate) * amp.At(t));
    }
}

void Buffer::FilteredTone(double start, double length, Wave wave, const Env& hz, const Env& amp, const Env& cutoff,
                          double q) {
    Osc osc(wave);
    Svf filter;
    const std::size_t first = Index(start);
    const auto count = static_cast<std::size_t>(length * m_rate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / m_rate;
        filter.Set(cutoff.At(t), q, m_rate);
        // The amplitude is applied after the filter, so its ringing fades with the note too.
        Add(first + i, filter.Process(osc.Next(hz.At(t), m_rate)).low * amp.At(t));
    }
}

void Buffer::Fm(double start, double length, const Env& hz, double ratio, const Env& index, const Env& amp) {
    double carrier = 0.0;
    double modulator = 0.0;
    const std::size_t first = Index(start);
    const auto count = static_cast<std::size_t>(length * m_rate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / m_rate;
        const double f = hz.At(t);
        const double mod = std::sin(kTwoPi * modulator) * index.At(t);
        // The index is a phase swing in radians, so more of it adds overtones without changing the
        // base pitch. Both phases are accumulated, which keeps a gliding pitch free of jumps.
        Add(first + i, std::sin(kTwoPi * carrier + mod) * amp.At(t));
        carrier = Wrap(carrier + f / m_rate);
        modulator = Wrap(modulator + f * ratio / m_rate);
    }
}

void Buffer::Noise(double start, double length, Rng& rng, Band band, const Env& cutoff, double q, const Env& amp,
                   double tilt) {
    Svf filter;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    const std::size_t first = Index(start);
    const auto count = static_cast<std::size_t>(length * m_rate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / m_rate;
        const double white = rng.Bipolar();
        // Three smoothers of different speed plus some white noise add up to a spectrum that falls
        // towards the top. One random number is drawn per sample whatever the tilt, so changing
        // tilt leaves later draws alone.
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        const double pink = (b0 + b1 + b2 + white * 0.1848) * 0.25;
        const double x = white * (1.0 - tilt) + pink * tilt;
        filter.Set(cutoff.At(t), q, m_rate);
        const Svf::Out out = filter.Process(x);
        const double y = band == Band::Low ? out.low : (band == Band::Band ? out.band : out.high);
        Add(first + i, y * amp.At(t));
    }
}

void Buffer::Strike(double start, const std::vector<Mode>& modes, double gain, double attack) {
    const std::size_t first = Index(start);
    for (const Mode& mode : modes) {
        if (mode.hz >= 0.45 * m_rate)
            continue;
        // At 1.2 times t60 a mode is 72 dB down, so stopping there is barely audible.
        const auto count = static_cast<std::size_t>(std::min(mode.t60 * 1.2, 30.0) * m_rate);
        const double step = kTwoPi * mode.hz / m_rate;
        const double decay = std::exp(-6.907755 / (mode.t60 * m_rate));
        double level = mode.amp * gain;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / m_rate;
            const double ramp = t < attack ? t / attack : 1.0;
            Add(first + i, std::sin(step * static_cast<double>(i)) * level * ramp);
            level *= decay;
        }
    }
}

void Buffer::PluckString(double start, double hz, double t60, double brightness, double gain, Rng& rng, double length) {
    Pluck string(hz, m_rate, t60, brightness, rng);
    const std::size_t first = Index(start);
    const double seconds = length > 0.0 ? length : t60 * 1.1;
    const auto count = static_cast<std::size_t>(seconds * m_rate);
    const auto fade = static_cast<std::size_t>(0.01 * m_rate);
    for (std::size_t i = 0; i < count; ++i) {
        // Ramps down over the last 10 ms, since a string cut while still ringing would click.
        const double end = i + fade > count ? static_cast<double>(count - i) / static_cast<double>(fade) : 1.0;
        Add(first + i, string.Next() * gain * end);
    }
}

// Full scale maps to itself while quieter samples rise: with drive 1.8, 0.5 becomes about 0.76.
// Drive must not be zero, as its tanh is a divisor.
void Buffer::Saturate(double drive) {
    const double norm = 1.0 / std::tanh(drive);
    for (auto& x : m_data)
        x = std::tanh(drive * x) * norm;
}

// The first and last samples become exactly zero. Anything added afterwards is not faded, so this
// belongs last.
void Buffer::Fade(double inSeconds, double outSeconds) {
    const auto in = std::min(m_data.size(), Index(inSeconds));
    const auto out = std::min(m_data.size(), Index(outSeconds));
    for (std::size_t i = 0; i < in; ++i)
        m_data[i] *= static_cast<double>(i) / static_cast<double>(in);
    for (std::size_t i = 0; i < out; ++i) {
        m_data[m_data.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
    }
}

// Copies sample for sample without resampling, so both buffers need the same rate.
void Buffer::Mix(const Buffer& other, double start, double gain) {
    const std::size_t first = Index(start);
    for (std::size_t i = 0; i < other.Size(); ++i)
        Add(first + i, other.m_data[i] * gain);
}

// The dry signal stays at full level. The buffer does not grow, so it needs spare time at its end
// for the tail.
void Buffer::AddReverb(double roomSize, double damping, double wet) {
    Reverb reverb(m_rate, roomSize, damping, 1.0);
    for (auto& x : m_data) {
        double l = 0.0, r = 0.0;
        reverb.Process(x, x, l, r);
        x += wet * 0.5 * (l + r);
    }
}

}  // namespace fen::soundsynth
