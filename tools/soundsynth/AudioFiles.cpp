/*
 * Turns interleaved samples into complete WAV or Ogg Vorbis files in memory, and reads length,
 * rate and channel facts back out of such files. The encoders append to one growing byte vector,
 * through the little-endian Put helpers for WAV and through libvorbis and libogg pages for Ogg.
 * The parsers test bounds before they call the Get helpers, which test nothing themselves, and
 * they explain a failure in the error string. No state is kept between calls.
 */
#include "AudioFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fen::soundsynth {

namespace {

// Writes the low byte first and drops anything above 16 bits: 0x1234 becomes 34 12.
void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

void PutTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Does no bounds check, so the caller must already know that at + 1 lies inside the buffer.
std::uint32_t Get16(const Bytes& in, std::size_t at) {
    return static_cast<std::uint32_t>(in[at]) | (static_cast<std::uint32_t>(in[at + 1]) << 8);
}

std::uint32_t Get32(const Bytes& in, std::size_t at) {
    return Get16(in, at) | (Get16(in, at + 2) << 16);
}

// False when fewer than four bytes are left, so a true result also proves that at + 4 bytes exist.
bool HasTag(const Bytes& in, std::size_t at, const char* tag) {
    return at + 4 <= in.size() && std::memcmp(in.data() + at, tag, 4) == 0;
}

// The page points into memory owned by the ogg stream, which later calls on that stream may reuse,
// so the bytes are copied out right away.
void AppendPage(Bytes& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

Bytes EncodeWav(const std::vector<double>& samples, int channels, int rate) {
    // The samples of all channels are counted, two bytes each. 1000 mono samples give 2000 data
    // bytes, a RIFF size of 2036 and a file of 2044 bytes.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    Bytes out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field themselves, hence 36 of the 44 header
    // bytes.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<std::uint32_t>(channels));
    Put32(out, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame. Mono at 44100 gives 88200 and 2, and ParseWav
    // rejects a file where these disagree.
    Put32(out, static_cast<std::uint32_t>(rate * channels * 2));
    Put16(out, static_cast<std::uint32_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (double x : samples) {
        // Scaling by 32767 keeps both ends symmetric: -1.0 becomes -32767, and 0.5 becomes
        // 16383.5, which rounds to 16384.
        const auto v = static_cast<std::int32_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0));
        Put16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    return out;
}

// Walks the chunks in file order, skips unknown ones and returns at the first data chunk, so
// nothing after that chunk is examined.
std::optional<WavInfo> ParseWav(const Bytes& file, std::string& error) {
    // The match at offset 8 proves at least 12 bytes, which makes the size read at offset 4 valid.
    if (!HasTag(file, 0, "RIFF") || !HasTag(file, 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    if (Get32(file, 4) + 8 != file.size()) {
        error = "RIFF size does not match the file size";
        return std::nullopt;
    }
    WavInfo info;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::uint32_t size = Get32(file, at + 4);
        const std::size_t body = at + 8;
        if (body + size > file.size()) {
            error = "chunk runs past the end of the file";
            return std::nullopt;
        }
        if (HasTag(file, at, "fmt ")) {
            // With the end-of-file test above, a size of at least 16 keeps the field reads up to
            // body + 15 inside the file.
            if (size < 16 || Get16(file, body) != 1) {
                error = "format chunk is not plain PCM";
                return std::nullopt;
            }
            info.channels = static_cast<int>(Get16(file, body + 2));
            info.rate = static_cast<int>(Get32(file, body + 4));
            info.bitsPerSample = static_cast<int>(Get16(file, body + 14));
            const std::uint32_t blockAlign = Get16(file, body + 12);
            // Requiring at least one channel also keeps the frame size used as a divisor in the
            // data branch from being zero.
            if (info.channels < 1 || info.rate <= 0 || info.bitsPerSample != 16 ||
                blockAlign != static_cast<std::uint32_t>(info.channels * 2) ||
                Get32(file, body + 8) != static_cast<std::uint32_t>(info.rate) * blockAlign) {
                error = "format chunk is inconsistent or not 16-bit";
                return std::nullopt;
            }
            haveFormat = true;
        } else if (HasTag(file, at, "data")) {
            if (!haveFormat) {
                error = "data chunk before the format chunk";
                return std::nullopt;
            }
            const auto blockAlign = static_cast<std::uint32_t>(info.channels * 2);
            if (size % blockAlign != 0) {
                error = "data chunk holds a partial frame";
                return std::nullopt;
            }
            // Frames count one sample per channel: 4000 bytes of stereo are 1000 frames.
            info.frames = size / blockAlign;
            for (std::size_t i = body; i + 1 < body + size; i += 2) {
                const auto v = static_cast<std::int16_t>(Get16(file, i));
                // Widened to 32 bits before taking the absolute value, because 32768, the
                // magnitude of the lowest sample, does not fit in 16.
                info.peak = std::max(info.peak, std::abs(static_cast<std::int32_t>(v)));
            }
            return info;
        }
        // RIFF pads chunks to an even length without counting the pad byte, so a 5-byte chunk
        // advances by 6 past its header.
        at = body + size + (size & 1);
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return std::nullopt;
}

// The libvorbis objects build on each other: info, then the analysis state, then the block.
// Samples left over after the last whole frame are not encoded.
Bytes EncodeOgg(const std::vector<double>& samples, int channels, int rate, float quality, std::uint32_t serial) {
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, rate, quality);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));

    Bytes out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers out now, because Vorbis requires audio to begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    constexpr std::size_t kChunk = 1024;
    // Moves everything the encoder has ready from blocks to packets to pages. It runs after each
    // write, and incomplete pages stay in the stream for the next round.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is asked for here because the bitrate manager hands the packets out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    AppendPage(out, page);
            }
        }
    };
    for (std::size_t start = 0; start < frames; start += kChunk) {
        const std::size_t count = std::min(kChunk, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (std::size_t i = 0; i < count; ++i) {
            // libvorbis wants one array per channel. For stereo, frame 3 of channel 1 comes from
            // samples[7].
            for (int c = 0; c < channels; ++c) {
                buffer[c][i] = static_cast<float>(
                    samples[(start + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)]);
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    // A count of zero tells the encoder that the input has ended. The final drain then yields the
    // packet marked end of stream, the flag ParseOgg insists on.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // Released in reverse order of creation, with the info last because the analysis state refers
    // to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::optional<OggInfo> ParseOgg(const Bytes& file, std::string& error) {
    constexpr std::size_t kPageHeader = 27;
    if (!HasTag(file, 0, "OggS") || file.size() < kPageHeader) {
        error = "does not start with OggS";
        return std::nullopt;
    }
    OggInfo info;
    const std::size_t segments = file[26];
    // Byte 26 counts the entries of the segment table that follows, so the first packet starts
    // right after it, at 28 for a single entry.
    const std::size_t packet = kPageHeader + segments;
    // The identification packet is a type byte of 1, "vorbis", a four-byte version, then channels
    // at 11 and rate at 12 to 15, hence the 16 bytes required.
    if (packet + 16 > file.size() || file[packet] != 1 || std::memcmp(file.data() + packet + 1, "vorbis", 6) != 0) {
        error = "first page holds no Vorbis identification header";
        return std::nullopt;
    }
    info.channels = file[packet + 11];
    info.rate = static_cast<int>(Get32(file, packet + 12));

    // Walk the pages from the start so a stray "OggS" inside a packet cannot fool the search.
    std::size_t at = 0;
    bool sawLast = false;
    while (at + kPageHeader <= file.size()) {
        if (!HasTag(file, at, "OggS")) {
            error = "page sequence broken";
            return std::nullopt;
        }
        const std::size_t count = file[at + 26];
        // Leaving the loop early keeps at short of the file size, which the test after the loop
        // reports as truncation.
        if (at + kPageHeader + count > file.size())
            break;
        std::size_t body = 0;
        // The body length is the sum of the table entries: 255, 255 and 40 make 550 bytes.
        for (std::size_t s = 0; s < count; ++s)
            body += file[at + kPageHeader + s];
        const std::size_t next = at + kPageHeader + count + body;
        if (next > file.size())
            break;
        std::int64_t granule = 0;
        // The position is stored low byte first, so it is assembled from the highest byte down.
        for (int b = 7; b >= 0; --b)
            granule = (granule << 8) | file[at + 6 + static_cast<std::size_t>(b)];
        // Both values are overwritten on each page, so after the loop they describe the last one.
        info.lastGranule = granule;
        sawLast = (file[at + 5] & 0x04) != 0;
        at = next;
    }
    if (at != file.size()) {
        error = "truncated page at the end";
        return std::nullopt;
    }
    if (!sawLast) {
        error = "last page is not marked end of stream";
        return std::nullopt;
    }
    return info;
}

// Replaces any existing file. A folder that cannot be made is noticed through the failed open.
bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteText(const std::string& path, const std::string& text) {
    // Goes through the binary path, so line endings are written exactly as given.
    return WriteFile(path, Bytes(text.begin(), text.end()));
}

std::optional<Bytes> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fen::soundsynth
