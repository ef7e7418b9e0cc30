#pragma once
// The fixed constants of the scrambling transformations. Changing any of them makes every scrambled file written
// before unreadable, so they never change.

#include <array>
#include <cstdint>

namespace NLibCs::NEncryptConstants {

// A caller key equal to this asks for a key chosen at random.
inline constexpr char16_t kRandomKeySentinel = u'\xFFFF';
// The key byte is kKeyBase + (random draw modulo kKeyRange), or kKeyBase + the caller's key, truncated to 8 bits.
inline constexpr std::uint32_t kKeyBase = 0x21;
inline constexpr std::uint32_t kKeyRange = 0x5D;

// The container body's additive chain starts from this addend.
inline constexpr std::uint32_t kContainerStartAddend = 0x6E5A3C1Bu;
// The container body's word permutation: word j swaps with word (j + offset[j mod 19]) mod count.
inline constexpr std::array<std::uint32_t, 19> kSwapOffsets = {7, 3,  11, 1,  17, 5,  13, 2,  19, 23,
                                                               4, 29, 9,  31, 6,  37, 14, 41, 8};

// NIF kind: the marker that replaces the file's first 20 bytes, the text every plain file of the kind starts with,
// and the addend of the word at bytes 21-24.
inline constexpr char kNifMarker[] = "NDSNIF....@....@....";
inline constexpr char kNifStartText[] = "FenModel Format v1.0";
inline constexpr std::uint32_t kNifAddend = 0x0BADF00Du;

// DDS kind: the subtrahend of the seven words at bytes 4-31, the fourth marker byte, and the restore constant
// (restore constant - fourth marker byte == addend, modulo 2^32).
inline constexpr std::uint32_t kDdsAddend = 0x13572468u;
inline constexpr std::uint8_t kDdsFourthMarkerByte = 0x21;
inline constexpr std::uint32_t kDdsRestoreConstant = kDdsAddend + kDdsFourthMarkerByte;

// TGA kind: the offset taken from the image type (byte 2), the multiplier of the header words at bytes 3-16, and
// the threshold at or above which byte 2 marks a scrambled file. Plain image types (0 to 33) lie below the
// threshold, and the offset carries each of them to or above it.
inline constexpr std::uint8_t kTgaTypeOffset = 0x40;
inline constexpr std::uint16_t kTgaWordMultiplier = 0x1F3D;
inline constexpr std::uint8_t kTgaThreshold = 0x80;

static_assert(sizeof(kNifMarker) - 1 == 20 && sizeof(kNifStartText) - 1 == 20);
static_assert(kDdsRestoreConstant - kDdsFourthMarkerByte == kDdsAddend);
static_assert(kKeyRange != 0);
static_assert(static_cast<std::uint8_t>(0 - kTgaTypeOffset) >= kTgaThreshold &&
              static_cast<std::uint8_t>(33 - kTgaTypeOffset) >= kTgaThreshold && 33 < kTgaThreshold);

}  // namespace NLibCs::NEncryptConstants
