// Decodes arbitrary bytes that the clip reader takes whole, as the window's sound back end decodes a clip on its
// first play (SDL's dummy driver, so no device is needed). A sound it decodes is whole device frames; one it refuses
// must say why. Seeds: fuzz/audio/corpus.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SdlMixerAudioBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<fen::SdlMixerAudioBackend> backend = fen::SdlMixerAudioBackend::Open("dummy");
    if (!backend) {
        std::abort();
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    // Only files the clip reader took reach the back end (the mixer would try every other kind it knows).
    if (!fen::AudioClip::ReadWav(bytes, error) && !fen::AudioClip::ReadOggVorbis(bytes, error)) {
        return 0;
    }
    error.clear();
    const auto pcm = fen::SdlMixerAudioBackend::DecodeBytes(bytes, error);
    if (!pcm) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    if (pcm->size() % fen::SdlMixerAudioBackend::kChannels != 0) {
        std::abort();
    }
    return 0;
}
