/*
 * Tries the SDL mixer only when a device is asked for; in every other case, a failed opening
 * included, the headless back end is given.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/audio/SdlMixerAudioBackend.h"
#include "platform/core/Log.h"

namespace fen {

std::unique_ptr<AudioBackend> MakeAudioBackend(AudioOutput output) {
    if (output == AudioOutput::Device) {
        if (auto device = SdlMixerAudioBackend::Open()) {
            return device;
        }
        Log::Platform(LogLevel::Warning, "No sound output could be opened; playing silently");
    }
    return std::make_unique<HeadlessAudioBackend>();
}

}  // namespace fen
