/*
 * Turns samples into decibel figures and uses those figures to choose a clip's gain. Both
 * normalisers keep the same order: measure, leave silence alone, scale by the gap between wanted
 * and measured level, then bend the peaks. The limiter comes last because the gain can lift
 * samples past the ceiling. Nothing is measured again afterwards, so a clip with bent peaks ends
 * slightly below its target.
 */
#include "Levels.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"

namespace fen::soundsynth {

Levels Measure(const std::vector<double>& samples, int channels, double rate) {
    Levels levels;
    // The -120 dB defaults returned here count as silence to both normalisers.
    if (samples.empty() || channels <= 0)
        return levels;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    levels.seconds = static_cast<double>(frames) / rate;
    double sum = 0.0;
    double peak = 0.0;
    for (double x : samples) {
        sum += x * x;
        peak = std::max(peak, std::fabs(x));
    }
    levels.rmsDb = GainToDb(std::sqrt(sum / static_cast<double>(samples.size())));
    levels.peakDb = GainToDb(peak);

    // Counted in interleaved samples: stereo at 48000 Hz gives 2400 frames * 2 = 4800.
    const auto window = std::max<std::size_t>(1, static_cast<std::size_t>(0.05 * rate)) * channels;
    double windowSum = 0.0;
    double loudest = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        windowSum += samples[i] * samples[i];
        if (i >= window)
            windowSum -= samples[i - window] * samples[i - window];
        const auto span = static_cast<double>(std::min(window, i + 1));
        // Partly filled windows are skipped, except for a clip shorter than the window, which is
        // averaged over its own length.
        if (i + 1 >= window || i + 1 == samples.size())
            loudest = std::max(loudest, windowSum / span);
    }
    levels.loudDb = GainToDb(std::sqrt(std::max(loudest, 0.0)));
    return levels;
}

namespace {

// Leaves samples under 70 % of the ceiling alone and bends the rest smoothly so none reaches it.
void SoftLimit(std::vector<double>& samples, double ceiling) {
    const double knee = 0.7 * ceiling;
    for (auto& x : samples) {
        const double magnitude = std::fabs(x);
        if (magnitude <= knee)
            continue;
        // The curve leaves the knee with slope 1, so there is no audible corner. With a ceiling of
        // 1.0, a sample of 1.0 becomes 0.7 + 0.3 * tanh(1), about 0.93.
        x = std::copysign(knee + (ceiling - knee) * std::tanh((magnitude - knee) / (ceiling - knee)), x);
    }
}

// How far a transient may be pushed into the soft limiter; more would be heard as distortion.
constexpr double kEffectLimitDb = 4.0;

}  // namespace

void NormaliseEffect(std::vector<double>& samples, double rate, double loudDb, double ceilingDb) {
    const Levels levels = Measure(samples, 1, rate);
    if (levels.peakDb <= -120.0)
        return;
    // The smaller gain wins. Wanting -14 from a loudness of -20 asks for +6 dB, but a peak of -2
    // under a ceiling of -1 allows only -1 + 4 + 2 = +5.
    const double gainDb = std::min(loudDb - levels.loudDb, ceilingDb + kEffectLimitDb - levels.peakDb);
    const double gain = DbToGain(gainDb);
    for (auto& x : samples)
        x *= gain;
    SoftLimit(samples, DbToGain(ceilingDb));
}

void NormaliseMusic(std::vector<double>& samples, int channels, double rmsDb, double ceilingDb) {
    // Only the RMS and peak are used here and neither depends on the rate, so 1.0 will do.
    const Levels levels = Measure(samples, channels, 1.0);
    if (levels.peakDb <= -120.0)
        return;
    const double gain = DbToGain(rmsDb - levels.rmsDb);
    for (auto& x : samples)
        x *= gain;
    SoftLimit(samples, DbToGain(ceilingDb));
}

}  // namespace fen::soundsynth
