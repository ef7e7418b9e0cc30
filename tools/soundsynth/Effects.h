#pragma once

#include "Dsp.h"

namespace fen::soundsynth {

// Sample rate of the effect clips.
constexpr double kEffectRate = 22050.0;

// Renders the effect sound of the given sort (1..51) at kEffectRate, before loudness normalisation.
// Returns an empty buffer for any other sort.
Buffer RenderEffect(int sort);

}  // namespace fen::soundsynth
