#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reading and writing the clip formats: 16-bit PCM WAV for effects, Ogg Vorbis for music.
namespace fen::soundsynth {

using Bytes = std::vector<std::uint8_t>;

// A 16-bit PCM WAV file of the given interleaved samples in [-1, 1] (rounded, clamped).
Bytes EncodeWav(const std::vector<double>& samples, int channels, int rate);

struct WavInfo {
    int channels = 0;
    int rate = 0;
    int bitsPerSample = 0;
    std::uint32_t frames = 0;
    std::int32_t peak = 0;  // largest absolute sample value
};
// Parses a PCM WAV file; nullopt, with the reason in `error`, when the header or chunks are malformed.
std::optional<WavInfo> ParseWav(const Bytes& file, std::string& error);

// An Ogg Vorbis stream of interleaved samples at the given VBR quality (-0.1 .. 1). The stream serial
// is fixed so the same input gives the same bytes.
Bytes EncodeOgg(const std::vector<double>& samples, int channels, int rate, float quality, std::uint32_t serial);

struct OggInfo {
    int channels = 0;
    int rate = 0;
    std::int64_t lastGranule = 0;  // samples per channel at the end of the stream
};
// Checks the capture pattern, reads the Vorbis identification header and the last page's granule
// position; nullopt with the reason in `error` when any of them is missing.
std::optional<OggInfo> ParseOgg(const Bytes& file, std::string& error);

// Whole-file helpers; false when the file cannot be written or read.
bool WriteFile(const std::string& path, const Bytes& bytes);
bool WriteText(const std::string& path, const std::string& text);
std::optional<Bytes> ReadFile(const std::string& path);

}  // namespace fen::soundsynth
