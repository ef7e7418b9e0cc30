#pragma once
// The executable's choice of sound output.

#include <cstdint>
#include <memory>

#include "platform/core/Backends.h"

namespace fen {

enum class AudioOutput : std::uint8_t {
    None,    // headless: nothing sounds (play positions still run with the game clock)
    Device,  // the SDL2_mixer back end: the sound device, or SDL's dummy driver when there is none
};

// A back end for the engine's options. Device falls back to silence (logged) when SDL cannot open any driver.
std::unique_ptr<AudioBackend> MakeAudioBackend(AudioOutput output);

}  // namespace fen
