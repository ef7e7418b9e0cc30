/*
 * Finds the format and length of a WAV or Ogg Vorbis file from its bytes, without decoding any
 * sound. The whole file is read into memory, and its extension picks one of two parsers: one walks
 * RIFF chunks up to the data chunk, the other walks checksummed Ogg pages up to the stream's end.
 * Both give either a filled AudioClipInfo or a reason in error. The work is split in two steps:
 * preparing reads and parses without logging, and the loader it returns logs a failure or makes
 * the clip. Loading one file directly and loading through resources share that path.
 */
#include "platform/audio/AudioClip.h"

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

namespace fen {

namespace {

// Little-endian, as both RIFF and Ogg store their numbers: bytes 44 AC give 0xAC44, which is
// 44100. The cast to unsigned char keeps bytes above 0x7F from being sign-extended over the other
// bits. The caller must have checked that at + 1 is inside b.
std::uint32_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::uint32_t U32(std::string_view b, std::size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

std::uint64_t U64(std::string_view b, std::size_t at) {
    return static_cast<std::uint64_t>(U32(b, at)) | static_cast<std::uint64_t>(U32(b, at + 4)) << 32;
}

constexpr std::uint32_t kWaveFormatPcm = 1;
constexpr std::uint32_t kWaveFormatFloat = 3;
constexpr std::uint32_t kWaveFormatExtensible = 0xFFFE;

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection, starting at 0. Table k holds the effect
// of a byte followed by k zero bytes, so eight bytes are taken at a time.
using OggCrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// Built on the first call and shared afterwards. Initialization of a static local is thread-safe,
// which matters because clips may be prepared on several threads.
const OggCrcTables& OggCrcTable() {
    static const OggCrcTables tables = [] {
        OggCrcTables t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            // The byte enters at the top of the register, since the CRC takes the highest bit
            // first. For i = 1 the bit reaches the top after seven shifts and the eighth brings in
            // the polynomial, so t[0][1] is 0x04C11DB7.
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) {
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
            }
            t[0][i] = r;
        }
        for (std::size_t k = 1; k < t.size(); ++k) {
            for (std::uint32_t i = 0; i < 256; ++i) {
                // Pushes the previous table's entry through one more zero byte, the same step as
                // OggCrcByte with byte 0.
                t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
            }
        }
        return t;
    }();
    return tables;
}

std::uint32_t OggCrcByte(const OggCrcTables& t, std::uint32_t crc, unsigned char byte) {
    return (crc << 8) ^ t[0][((crc >> 24) ^ byte) & 0xFF];
}

std::uint32_t OggCrc(const OggCrcTables& t, std::uint32_t crc, std::string_view bytes) {
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + k])); };
    for (; i + 8 <= bytes.size(); i += 8) {
        // The first four bytes meet the four register bytes, first byte at the top, so one lookup
        // covers both.
        crc ^= at(0) << 24 | at(1) << 16 | at(2) << 8 | at(3);
        // Each table index is the number of bytes that still follow in the group: byte 0 has seven
        // after it and uses t[7], byte 7 has none and uses t[0].
        crc = t[7][crc >> 24] ^ t[6][(crc >> 16) & 0xFF] ^ t[5][(crc >> 8) & 0xFF] ^ t[4][crc & 0xFF] ^ t[3][at(4)] ^
              t[2][at(5)] ^ t[1][at(6)] ^ t[0][at(7)];
    }
    // The up to seven bytes left over go one at a time; a 22-byte run is two groups of eight and
    // six single bytes.
    for (; i < bytes.size(); ++i) {
        crc = OggCrcByte(t, crc, static_cast<unsigned char>(bytes[i]));
    }
    return crc;
}

struct OggPage {
    // Flag bits: 0x02 marks the first page of a stream, 0x04 its last.
    std::uint8_t headerType = 0;
    // For Vorbis, the count of samples per channel up to the end of the last packet that finishes
    // on this page.
    std::uint64_t granule = 0;
    // Tells apart the streams that may be interleaved in one file.
    std::uint32_t serial = 0;
    // A view into the caller's bytes, valid only as long as they are.
    std::string_view body;
    std::size_t size = 0;  // header and body
};

// The page at offset, when it is whole and its checksum holds.
std::optional<OggPage> ReadOggPage(std::string_view bytes, std::size_t offset) {
    constexpr std::size_t kHeader = 27;
    // The offset must not be past the end, or the unsigned subtraction wraps and the length check
    // passes. The byte after "OggS" is the format version, of which only 0 is accepted.
    if (bytes.size() - offset < kHeader || bytes.substr(offset, 4) != "OggS" || bytes[offset + 4] != 0) {
        return std::nullopt;
    }
    std::size_t segments = static_cast<unsigned char>(bytes[offset + 26]);
    if (bytes.size() - offset < kHeader + segments) {
        return std::nullopt;
    }
    // The body's length is not stored directly; it is the sum of the segment table, so entries 255
    // and 45 make a body of 300 bytes.
    std::size_t bodySize = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        bodySize += static_cast<unsigned char>(bytes[offset + kHeader + i]);
    }
    std::size_t size = kHeader + segments + bodySize;
    if (bytes.size() - offset < size) {
        return std::nullopt;
    }
    const auto& tables = OggCrcTable();
    // The checksum covers the whole page, header included, in three runs: the 22 bytes before the
    // checksum field, four zeros in its place, and everything from byte 26 on.
    std::uint32_t crc = OggCrc(tables, 0, bytes.substr(offset, 22));
    for (int i = 0; i < 4; ++i) {
        crc = OggCrcByte(tables, crc, 0);  // the checksum field itself counts as zeros
    }
    crc = OggCrc(tables, crc, bytes.substr(offset + 26, size - 26));
    if (crc != U32(bytes, offset + 22)) {
        return std::nullopt;
    }
    OggPage page;
    page.headerType = static_cast<std::uint8_t>(bytes[offset + 5]);
    page.granule = U64(bytes, offset + 6);
    page.serial = U32(bytes, offset + 14);
    page.body = bytes.substr(offset + kHeader + segments, bodySize);
    page.size = size;
    return page;
}

std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // One read of the file's size, then whatever it grew by since.
    std::string bytes;
    std::error_code sizeError;
    // A size that cannot be had is no failure: the loop below then reads the file from its start.
    const auto size = std::filesystem::file_size(file, sizeError);
    if (!sizeError && size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Cuts the buffer to what arrived, in case the file shrank after its size was taken.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    char more[4096];
    // The last, partial read fails but still has a count, so the count is tested too; the read
    // after it gives 0 and ends the loop.
    while (in.read(more, sizeof more) || in.gcount() > 0) {
        bytes.append(more, static_cast<std::size_t>(in.gcount()));
    }
    // Only bad() means a real read error; the end-of-file and fail bits are set by any normal
    // finish.
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

// Walks the chunks from byte 12, skipping unknown ones, and returns at the first "data" chunk. The
// format must come before it, because the frame size is needed to turn bytes into frames.
std::optional<AudioClipInfo> AudioClip::ReadWav(std::string_view bytes, std::string& error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    AudioClipInfo info;
    std::uint32_t blockAlign = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (bytes.size() - at >= 8) {
        std::string_view id = bytes.substr(at, 4);
        std::uint64_t size = U32(bytes, at + 4);
        std::size_t body = at + 8;
        std::size_t present = bytes.size() - body;
        if (id == "fmt ") {
            if (size < 16 || present < 16) {
                error = "format chunk too short";
                return std::nullopt;
            }
            std::uint32_t tag = U16(bytes, body);
            info.channels = static_cast<int>(U16(bytes, body + 2));
            std::uint32_t rate = U32(bytes, body + 4);
            blockAlign = U16(bytes, body + 12);
            info.bitsPerSample = static_cast<int>(U16(bytes, body + 14));
            // The extensible tag only says that the real format is in the sub-format field, so it
            // is replaced before the tag is checked.
            if (tag == kWaveFormatExtensible) {
                if (size < 40 || present < 40) {
                    error = "extensible format chunk too short";
                    return std::nullopt;
                }
                tag = U16(bytes, body + 24);  // the sub-format's first two bytes
            }
            if (tag != kWaveFormatPcm && tag != kWaveFormatFloat) {
                error = "unsupported sample format " + std::to_string(tag);
                return std::nullopt;
            }
            bool bitsOk = tag == kWaveFormatPcm ? (info.bitsPerSample == 8 || info.bitsPerSample == 16 ||
                                                   info.bitsPerSample == 24 || info.bitsPerSample == 32)
                                                : (info.bitsPerSample == 32 || info.bitsPerSample == 64);
            if (!bitsOk) {
                error = "unsupported sample size " + std::to_string(info.bitsPerSample);
                return std::nullopt;
            }
            // The rate must also fit the int it is stored in.
            if (info.channels < 1 || rate < 1 || rate > 0x7FFFFFFF) {
                error = "no channels or no sample rate";
                return std::nullopt;
            }
            // With at least one channel and 8 bits, a match also means blockAlign is not zero,
            // which the division in the data branch relies on. 16-bit stereo needs 2 * 16 / 8 = 4.
            if (blockAlign != static_cast<std::uint32_t>(info.channels * info.bitsPerSample / 8)) {
                error = "block size does not match the channels";
                return std::nullopt;
            }
            info.sampleRate = static_cast<int>(rate);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "data before the format chunk";
                return std::nullopt;
            }
            // A file cut short (or written with an unknown size) holds what is there.
            std::uint64_t usable = size < present ? size : present;
            // Whole frames only: 10 bytes at 4 bytes a frame give 2. A data chunk of 176400 bytes
            // gives 44100 frames.
            info.frames = static_cast<std::int64_t>(usable / blockAlign);
            return info;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: size 5 moves on
        // by 6. The sum is 64-bit so that a huge claimed size cannot wrap, and the check below
        // keeps at within the bytes for the loop's subtraction.
        std::uint64_t next = static_cast<std::uint64_t>(body) + size + (size & 1);
        if (next > bytes.size()) {
            break;
        }
        at = static_cast<std::size_t>(next);
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return std::nullopt;
}

// Takes the format from the first page, then walks every page from the start again for the last
// granule position.
std::optional<AudioClipInfo> AudioClip::ReadOggVorbis(std::string_view bytes, std::string& error) {
    std::optional<OggPage> first = ReadOggPage(bytes, 0);
    if (!first) {
        error = "no whole Ogg page at the start";
        return std::nullopt;
    }
    std::string_view id = first->body;
    // Identification header: type 1, "vorbis", version, channels, rate, three bit rates, block sizes, framing.
    if ((first->headerType & 0x02) == 0 || id.size() < 30 || id[0] != 1 || id.substr(1, 6) != "vorbis") {
        error = "the first page holds no Vorbis identification header";
        return std::nullopt;
    }
    AudioClipInfo info;
    info.format = AudioFormat::OggVorbis;
    info.channels = static_cast<unsigned char>(id[11]);
    std::uint32_t rate = U32(id, 12);
    // Version must be 0 and the framing bit at the end of the header must be set.
    if (U32(id, 7) != 0 || info.channels < 1 || rate < 1 || rate > 0x7FFFFFFF || (id[29] & 1) == 0) {
        error = "bad Vorbis identification header";
        return std::nullopt;
    }
    info.sampleRate = static_cast<int>(rate);
    // All bits set means that no packet ends on the page, so it has no position to give.
    constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};
    std::uint64_t last = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        std::optional<OggPage> page = ReadOggPage(bytes, at);
        if (!page) {
            break;
        }
        // Pages of other streams in the file are stepped over; their positions count in their own
        // units.
        if (page->serial == first->serial && page->granule != kNoGranule) {
            last = page->granule;
        }
        at += page->size;
        if (page->serial == first->serial && (page->headerType & 0x04) != 0) {
            break;  // end of stream
        }
    }
    // Checked while still unsigned, so a value too large for int64 is refused instead of turning
    // negative.
    if (last > static_cast<std::uint64_t>(kMaxFrames)) {
        error = "bad granule position";
        return std::nullopt;
    }
    info.frames = static_cast<std::int64_t>(last);
    return info;
}

namespace {

// Reads and checks the file, with no log, so that it can run on a read-ahead thread; the loader it gives logs what it
// found and makes the clip.
Resources::Loader PrepareClip(const std::filesystem::path& file) {
    std::optional<std::string> bytes = ReadWhole(file);
    if (!bytes) {
        return [](const std::filesystem::path& source, const std::string& path) -> std::shared_ptr<Asset> {
            Log::Platform(LogLevel::Error, "Audio clip " + path + " could not be read: " + source.string());
            return nullptr;
        };
    }
    std::string extension = file.extension().string();
    // Lower-cases ASCII letters only, so ".OGG" is recognised whatever the locale. Any extension
    // other than ".ogg" is parsed as WAV.
    for (char& c : extension) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    std::string error;
    std::optional<AudioClipInfo> info =
        extension == ".ogg" ? AudioClip::ReadOggVorbis(*bytes, error) : AudioClip::ReadWav(*bytes, error);
    // Captures just the parsed info and the error, so the file's bytes are freed when this
    // function returns and do not wait in memory for the loader to run.
    return [info, error](const std::filesystem::path& source, const std::string& path) -> std::shared_ptr<Asset> {
        if (!info) {
            Log::Platform(LogLevel::Error, "Audio clip " + path + " is not a sound file: " + error);
            return nullptr;
        }
        return std::make_shared<AudioClip>(path, source, *info);
    };
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, const std::string& path) {
    // Prepares and loads in one go on the calling thread. The static cast holds because the loader
    // makes nothing but an AudioClip or null.
    return std::static_pointer_cast<AudioClip>(PrepareClip(file)(file, path));
}

void AudioClip::RegisterKind(Resources& resources) {
    resources.RegisterKind<AudioClip>(
        "AudioClip", {".wav", ".ogg"},
        Resources::Preparer([](const std::filesystem::path& file, AssetNames&) { return PrepareClip(file); }));
    // A template's sources name their clips, which are then read ahead with it.
    resources.NameInTemplates<AudioClip>("AudioSource", "clip");
}

}  // namespace fen
