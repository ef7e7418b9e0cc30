#pragma once

#include <vector>

// Loudness measurement and normalisation, so effects share one perceived level and music sits below them.
namespace fen::soundsynth {

struct Levels {
    double seconds = 0.0;
    double rmsDb = -120.0;   // over the whole clip
    double loudDb = -120.0;  // loudest 50 ms window: how loud a short effect sounds
    double peakDb = -120.0;
};

// Measures interleaved samples with the given channel count and rate.
Levels Measure(const std::vector<double>& samples, int channels, double rate);

// Scales a mono effect so its loudest 50 ms window sits at `loudDb` (less when that would drive its peak
// far into the limiter), then rounds off peaks so none passes `ceilingDb`.
void NormaliseEffect(std::vector<double>& samples, double rate, double loudDb, double ceilingDb);

// Scales interleaved music to an overall RMS of `rmsDb`, then rounds off any peak above a soft knee so
// nothing passes `ceilingDb`.
void NormaliseMusic(std::vector<double>& samples, int channels, double rmsDb, double ceilingDb);

}  // namespace fen::soundsynth
