/*
 * Computes smooth two-dimensional gradient noise between 0 and 1. Each coordinate is first reduced
 * to a NoiseAxis, holding its cell, the offset inside it and the eased weight; four corner
 * gradients are then blended with those values. An axis does not depend on the other coordinate,
 * so callers can build it once and reuse it along a row or column.
 */
#include "platform/runtime/Noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace fen {
namespace {

// A fixed shuffle of 0..255, repeated once so corner lookups never wrap.
constexpr std::array<std::uint8_t, 256> kShuffle = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The casts wrap each index to 0..255, so the neighbour of cell 255 is cell 0 and the pattern
// joins without a seam.
int Hash(int x, int y) {
    return kShuffle[static_cast<std::uint8_t>(kShuffle[static_cast<std::uint8_t>(x)] + y)];
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, which hides the cell borders.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// The dot of one of eight unit-ish gradients with the offset from its corner.
float Gradient(int hash, float x, float y) {
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

}  // namespace

NoiseAxis::NoiseAxis(float at) {
    finite = std::isfinite(at);
    if (!finite) {
        return;
    }
    // Floor, unlike truncation, keeps the offset from going negative: -1.25 gives whole -2, cell
    // 254 and offset 0.75.
    const float whole = std::floor(at);
    // Wrapping the cell index keeps huge inputs defined; the pattern repeats every 256 units.
    cell = static_cast<int>(std::fmod(whole, 256.0f) + 256.0f) & 255;
    offset = at - whole;
    eased = Fade(offset);
}

float PerlinNoise(float x, float y) {
    return PerlinNoise(NoiseAxis(x), NoiseAxis(y));
}

float PerlinNoise(const NoiseAxis& x, const NoiseAxis& y) {
    // Non-finite input yields the middle value, since its cell and offset were not computed.
    if (!x.finite || !y.finite) {
        return 0.5f;
    }
    const int ix = x.cell;
    const int iy = y.cell;
    const float dx = x.offset;
    const float dy = y.offset;
    const float u = x.eased;
    const float v = y.eased;
    // Each corner sees the point relative to itself, hence the minus one on the far sides. At
    // whole coordinates the offsets and weights are zero, so the result is exactly 0.5.
    const float n00 = Gradient(Hash(ix, iy), dx, dy);
    const float n10 = Gradient(Hash(ix + 1, iy), dx - 1.0f, dy);
    const float n01 = Gradient(Hash(ix, iy + 1), dx, dy - 1.0f);
    const float n11 = Gradient(Hash(ix + 1, iy + 1), dx - 1.0f, dy - 1.0f);
    // Blends along x on both cell edges, then along y between the two results.
    const float a = n00 + (n10 - n00) * u;
    const float b = n01 + (n11 - n01) * u;
    const float n = a + (b - a) * v;
    // The diagonal gradients reach about +-1 at most; halve into [0, 1].
    return std::clamp((n + 1.0f) * 0.5f, 0.0f, 1.0f);
}

}  // namespace fen
