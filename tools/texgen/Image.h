#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// RGBA images with straight alpha, first row on top, and their PNG files.
namespace fen::texgen {

using Bytes = std::vector<std::uint8_t>;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    std::uint8_t* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The PNG file of `image` (stb_image_write); the same pixels always give the same bytes. Empty on failure.
Bytes EncodePng(const Image& image);

// Decodes a PNG (stb_image) to RGBA; nullopt, with stb's reason in `error`, when it refuses the file.
std::optional<Image> DecodePng(const Bytes& file, std::string& error);

// A byte from a value in 0..1, clamped and rounded.
std::uint8_t ToByte(double value);

// Straight-alpha "over" of `src` onto `dst` with its top left at (ox, oy); what falls outside `dst` is dropped.
void Over(Image& dst, const Image& src, int ox, int oy);

}  // namespace fen::texgen
