// Decodes arbitrary bytes whole, as the window's sound back end decodes a clip on its first play (SDL's dummy
// driver, so no device is needed). A sound it decodes is whole device frames; one it refuses must say why.
// Seeds: fuzz/audio/corpus.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/SdlMixerAudioBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<fen::SdlMixerAudioBackend> backend = fen::SdlMixerAudioBackend::Open("dummy");
    if (!backend) {
        std::abort();
    }
    std::string error;
    const auto pcm =
        fen::SdlMixerAudioBackend::DecodeBytes(std::string_view(reinterpret_cast<const char*>(data), size), error);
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
