/*
 * Builds sound files in memory as byte strings, so tests need no binary fixtures. Integers go
 * through little-endian writers; a WAV is nested from the inside out, samples and format fields
 * into chunks, chunks into a RIFF wrapper, so each length is taken from bytes already built. Ogg
 * pages are laid out flat with a zero checksum that is patched in last. The functions share no
 * state and do not validate their arguments.
 */
#pragma once
// Small sound files for tests: WAV files of any shape, and Ogg pages with real checksums.

#include <cstdint>
#include <string>
#include <string_view>

namespace fen::test {

// The defaults describe 16-bit mono PCM with no samples. A frame is one sample for every channel,
// so 10 stereo frames are 20 samples.
struct WavShape {
    int formatTag = 1;  // 1 PCM, 3 float
    int channels = 1;
    int sampleRate = 22050;
    int bitsPerSample = 16;
    std::int64_t frames = 0;
    bool extensible = false;
};

inline void PutU16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

inline void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

inline void PutU64(std::string& out, std::uint64_t v) {
    PutU32(out, static_cast<std::uint32_t>(v));
    PutU32(out, static_cast<std::uint32_t>(v >> 32));
}

inline std::string Chunk(std::string_view id, std::string_view body) {
    std::string out(id);
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    // RIFF chunks start on even offsets, so an odd body gets a pad byte. The length written above
    // leaves it out: a 3-byte body says 3 but takes 4.
    if (body.size() % 2 == 1) {
        out += '\0';
    }
    return out;
}

inline std::string FormatChunk(const WavShape& s) {
    std::string fmt;
    PutU16(fmt, s.extensible ? 0xFFFE : static_cast<std::uint32_t>(s.formatTag));
    PutU16(fmt, static_cast<std::uint32_t>(s.channels));
    PutU32(fmt, static_cast<std::uint32_t>(s.sampleRate));
    // Bytes per frame: 2 channels of 16 bits give 4, and at 44100 Hz a byte rate of 176400.
    std::uint32_t block = static_cast<std::uint32_t>(s.channels * s.bitsPerSample / 8);
    PutU32(fmt, static_cast<std::uint32_t>(s.sampleRate) * block);
    PutU16(fmt, block);
    PutU16(fmt, static_cast<std::uint32_t>(s.bitsPerSample));
    if (s.extensible) {
        // The extension's size: 2 + 4 + 2 + 14 bytes follow. The real format tag opens the
        // sub-format GUID, since the leading tag is 0xFFFE.
        PutU16(fmt, 22);
        PutU16(fmt, static_cast<std::uint32_t>(s.bitsPerSample));
        PutU32(fmt, 0);
        PutU16(fmt, static_cast<std::uint32_t>(s.formatTag));
        // The explicit length keeps the zero bytes, at which a plain literal would end.
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    return Chunk("fmt ", fmt);
}

inline std::string Riff(const std::string& chunks) {
    std::string out = "RIFF";
    // The extra 4 counts "WAVE"; "RIFF" and the length field itself are not counted.
    PutU32(out, static_cast<std::uint32_t>(chunks.size() + 4));
    return out + "WAVE" + chunks;
}

// A whole WAV file of silence (or a ramp, for 16-bit PCM).
inline std::string MakeWav(const WavShape& s) {
    std::string data;
    std::int64_t samples = s.frames * s.channels;
    for (std::int64_t i = 0; i < samples; ++i) {
        if (s.bitsPerSample == 16 && s.formatTag == 1) {
            // Climbs by 100 per sample from 0 to 19900, then restarts at sample 200. The index
            // runs across channels, so left and right differ.
            PutU16(data, static_cast<std::uint32_t>(static_cast<std::uint16_t>((i % 200) * 100)));
        } else {
            data.append(static_cast<std::size_t>(s.bitsPerSample / 8), '\0');
        }
    }
    return Riff(FormatChunk(s) + Chunk("data", data));
}

// One second of 16-bit mono at 22050 Hz per `seconds`.
inline std::string MakeWavSeconds(double seconds, int sampleRate = 22050) {
    WavShape shape;
    shape.sampleRate = sampleRate;
    // Adding 0.5 rounds to the nearest frame: 0.3 s at 22050 Hz gives 6615.
    shape.frames = static_cast<std::int64_t>(seconds * sampleRate + 0.5);
    return MakeWav(shape);
}

// An Ogg page (one packet or part of one per call) with its checksum.
inline std::string OggPage(std::uint8_t headerType, std::uint64_t granule, std::uint32_t serial, std::uint32_t sequence,
                           std::string_view body) {
    std::string page = "OggS";
    page += '\0';
    page += static_cast<char>(headerType);
    PutU64(page, granule);
    PutU32(page, serial);
    PutU32(page, sequence);
    PutU32(page, 0);  // checksum, filled in below
    std::string lacing;
    std::size_t left = body.size();
    // A segment under 255 ends the packet, so 600 bytes become 255, 255, 90 and 510 become 255,
    // 255, 0; an empty body still gets one 0. The count must fit a byte, which limits the body to
    // 65024 bytes.
    do {
        std::size_t seg = left < 255 ? left : 255;
        lacing += static_cast<char>(seg);
        left -= seg;
        if (seg < 255) {
            break;
        }
    } while (true);
    page += static_cast<char>(lacing.size());
    page += lacing;
    page += body;
    // Ogg's CRC starts at 0, takes the high bit first and has no final inversion. It covers the
    // whole page while the checksum field is still zero.
    std::uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= static_cast<std::uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    // The field starts at byte 22, after 4 + 1 + 1 + 8 + 4 + 4 bytes, low byte first.
    page[22] = static_cast<char>(crc & 0xFF);
    page[23] = static_cast<char>((crc >> 8) & 0xFF);
    page[24] = static_cast<char>((crc >> 16) & 0xFF);
    page[25] = static_cast<char>((crc >> 24) & 0xFF);
    return page;
}

// The 30-byte Vorbis identification header.
inline std::string VorbisId(int channels, std::uint32_t rate) {
    std::string id = "\x01vorbis";
    PutU32(id, 0);
    id += static_cast<char>(channels);
    PutU32(id, rate);
    PutU32(id, 0);
    PutU32(id, 64000);
    PutU32(id, 0);
    // Block sizes as powers of two: the low nibble 8 is 256, the high nibble 11 is 2048. The 1
    // after it is the framing bit.
    id += static_cast<char>(0xB8);
    id += static_cast<char>(1);
    return id;
}

}  // namespace fen::test
