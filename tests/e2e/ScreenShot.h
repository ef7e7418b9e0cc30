#pragma once
// A screenshot the window programs wrote, read back for pixel checks: screen pixels with the origin at the top left,
// as the layouts and buttons are placed.

#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/render/Texture.h"

namespace fen::test {

struct Pixel {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
    auto operator<=>(const Pixel&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

struct ScreenImage {
    TextureData data;
    Pixel At(int x, int yFromTop) const {
        const int y = data.height - 1 - yFromTop;
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(data.width) + x) * 4;
        return {data.pixels[i], data.pixels[i + 1], data.pixels[i + 2]};
    }
    // The same pixel counted from the bottom, as window coordinates are.
    Pixel AtFromBottom(int x, int yFromBottom) const { return At(x, data.height - 1 - yFromBottom); }
    // Red + green + blue.
    int Brightness(int x, int yFromTop) const { return At(x, yFromTop).Sum(); }
    // The brightest pixel of the rectangle.
    int Brightest(int x0, int y0, int x1, int y1) const {
        int best = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                best = std::max(best, Brightness(x, y));
            }
        }
        return best;
    }
};

// The PNG at file, which must be a 1280 x 720 frame; a failure names the file.
inline std::optional<ScreenImage> LoadScreenPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    auto data = Texture::DecodePng(bytes.str(), error);
    if (!data) {
        ADD_FAILURE() << file << ": " << error;
        return std::nullopt;
    }
    EXPECT_EQ(data->width, 1280) << file;
    EXPECT_EQ(data->height, 720) << file;
    return ScreenImage{std::move(*data)};
}

}  // namespace fen::test
