#pragma once
// AudioClip: a sound file (.wav or .ogg) loaded by resource path. Only the header is read: the format and the
// length, which is all the play clock needs; the mixer decodes the file itself when it plays it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/resources/Asset.h"

namespace fen {

class Resources;

enum class AudioFormat : std::uint8_t { Wav, OggVorbis };

// What a clip's header says.
struct AudioClipInfo {
    AudioFormat format = AudioFormat::Wav;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;    // 0 for Vorbis
    std::int64_t frames = 0;  // samples per channel
};

class AudioClip : public Asset {
  public:
    // Longest clip in frames (about 290 days at 44.1 kHz): the play clock counts positions of any shorter one
    // without overflow.
    static constexpr std::int64_t kMaxFrames = std::int64_t{1} << 40;

    AudioClip(std::string path, std::filesystem::path file, AudioClipInfo info)
        : Asset(std::move(path)), m_file(std::move(file)), m_info(info) {}

    // The file it was read from.
    const std::filesystem::path& File() const { return m_file; }
    const AudioClipInfo& Info() const { return m_info; }
    int Channels() const { return m_info.channels; }
    int Frequency() const { return m_info.sampleRate; }
    std::int64_t Samples() const { return m_info.frames; }
    // Length in seconds.
    float Length() const {
        return static_cast<float>(static_cast<double>(m_info.frames) / static_cast<double>(m_info.sampleRate));
    }

    // Reads a RIFF/WAVE header (PCM or float): the format from "fmt ", the length from the "data" chunk's size (cut
    // to the bytes present when the file is shorter). None, with the reason in error, when it is no such file.
    static std::optional<AudioClipInfo> ReadWav(std::string_view bytes, std::string& error);
    // Reads an Ogg Vorbis stream: the sample rate from the identification header on the first page, the length
    // from the granule position of the stream's last page. Pages must pass their checksum; reading stops at the
    // first damaged or cut page. None, with the reason in error, when the first page holds no Vorbis header or the
    // length is above kMaxFrames.
    static std::optional<AudioClipInfo> ReadOggVorbis(std::string_view bytes, std::string& error);

    // Reads a clip file of either kind (by its extension); null, logged, when it cannot.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, const std::string& path);
    // Makes .wav and .ogg files loadable as AudioClip through resources.
    static void RegisterKind(Resources& resources);

  private:
    std::filesystem::path m_file;
    AudioClipInfo m_info;
};

}  // namespace fen
