// Feeds arbitrary bytes to both clip header readers, and to the Ogg reader a second time with every page checksum
// made right (so mutations get past the checksums into the pages). A header they accept must describe a clip the
// play clock can count without overflow (positions in 1/600 s of a sample, twice that for the half-clip test, and
// device frames at 44.1 kHz); one they refuse must say why. Seeds: fuzz/audio/corpus.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SdlMixerAudioBackend.h"
#include "platform/core/Clock.h"

namespace {

void Check(const std::optional<fen::AudioClipInfo>& info, const std::string& error) {
    if (!info) {
        if (error.empty()) {
            std::abort();
        }
        return;
    }
    if (info->channels < 1 || info->sampleRate < 1 || info->frames < 0) {
        std::abort();
    }
    std::int64_t units = 0;
    std::int64_t deviceFrames = 0;
    if (__builtin_mul_overflow(info->frames, 2 * fen::kTicksPerSecond, &units) ||
        __builtin_mul_overflow(info->frames, std::int64_t{fen::SdlMixerAudioBackend::kFrequency}, &deviceFrames)) {
        std::abort();
    }
}

// The bytes with the checksum of each whole Ogg page in a row from the start recomputed.
std::string WithOggChecksums(std::string bytes) {
    constexpr std::size_t kHeader = 27;
    std::size_t at = 0;
    while (bytes.size() - at >= kHeader && bytes.compare(at, 4, "OggS") == 0) {
        const std::size_t segments = static_cast<unsigned char>(bytes[at + 26]);
        if (bytes.size() - at < kHeader + segments) {
            break;
        }
        std::size_t size = kHeader + segments;
        for (std::size_t i = 0; i < segments; ++i) {
            size += static_cast<unsigned char>(bytes[at + kHeader + i]);
        }
        if (bytes.size() - at < size) {
            break;
        }
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint32_t byte = (i >= 22 && i < 26) ? 0u : static_cast<unsigned char>(bytes[at + i]);
            crc ^= byte << 24;
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
            }
        }
        for (int i = 0; i < 4; ++i) {
            bytes[at + 22 + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xFF);
        }
        at += size;
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    Check(fen::AudioClip::ReadWav(bytes, error), error);
    error.clear();
    Check(fen::AudioClip::ReadOggVorbis(bytes, error), error);
    error.clear();
    Check(fen::AudioClip::ReadOggVorbis(WithOggChecksums(std::string(bytes)), error), error);
    return 0;
}
