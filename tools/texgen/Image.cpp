/*
 * Moves RGBA pixels to and from PNG through stb and lays one image over another. Pixels are stored
 * as bytes but blended as fractions of 1, with ToByte converting the results back. Colour is not
 * premultiplied, which is why blending has to divide by the resulting alpha.
 */
#include "Image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace fen::texgen {

namespace {

// Callback for stb: `context` is the output buffer, and data is appended to whatever it already
// holds.
void Collect(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Bytes EncodePng(const Image& image) {
    Bytes out;
    // stb trusts the dimensions it is given, so a buffer of another size would be read out of
    // bounds.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return out;
    if (stbi_write_png_to_func(Collect, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0)
        out.clear();
    return out;
}

std::optional<Image> DecodePng(const Bytes& file, std::string& error) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // STBI_rgb_alpha forces four channels out; `channels` only receives the count stored in the
    // file.
    stbi_uc* pixels =
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, STBI_rgb_alpha);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        error = reason != nullptr ? reason : "stb_image refuses the file";
        return std::nullopt;
    }
    Image image(w, h);
    std::copy(pixels, pixels + image.rgba.size(), image.rgba.begin());
    stbi_image_free(pixels);
    return image;
}

std::uint8_t ToByte(double value) {
    // Clamping first keeps the result within a byte; 0.5 gives 127.5, which rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

void Over(Image& dst, const Image& src, int ox, int oy) {
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            const int tx = ox + x;
            const int ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= dst.width || ty >= dst.height)
                continue;
            const std::uint8_t* s = src.At(x, y);
            std::uint8_t* d = dst.At(tx, ty);
            const double sa = s[3] / 255.0;
            const double da = d[3] / 255.0;
            const double outA = sa + da * (1.0 - sa);
            // Both pixels are fully transparent: there is no colour to compute and the division
            // below would be by zero.
            if (outA <= 0.0)
                continue;
            // Half-opaque white over half-opaque black has an alpha of 0.75 and a colour of 0.5 /
            // 0.75, about 0.67 or byte 170.
            for (int c = 0; c < 3; ++c)
                d[c] = ToByte((s[c] / 255.0 * sa + d[c] / 255.0 * da * (1.0 - sa)) / outA);
            d[3] = ToByte(outA);
        }
    }
}

}  // namespace fen::texgen
