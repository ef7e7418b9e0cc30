// Feeds arbitrary bytes to the PNG decoder. An image it accepts has a size inside the bounds and four bytes for
// every pixel; one it refuses must say why. Seeds: fuzz/render/corpus_texture.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto image = fen::Texture::DecodePng(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!image) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    if (image->width < 1 || image->height < 1 || image->width > fen::Texture::kMaxSize ||
        image->height > fen::Texture::kMaxSize ||
        image->pixels.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4) {
        std::abort();
    }
    return 0;
}
