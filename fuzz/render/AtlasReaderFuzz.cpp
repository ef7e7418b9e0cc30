// Feeds arbitrary text to the .atlas reader, checked against a 256 x 128 texture: every sprite it accepts lies
// inside the texture with its border inside its rectangle; a refusal says why. Seeds: fuzz/render/corpus_atlas.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/render/SpriteAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kWidth = 256;
    constexpr int kHeight = 128;
    std::string error;
    const auto atlas =
        fen::ReadAtlasFile(std::string_view(reinterpret_cast<const char*>(data), size), kWidth, kHeight, error);
    if (!atlas) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    std::set<std::string> names;
    for (const fen::SpriteInfo& sprite : atlas->sprites) {
        const glm::ivec4& r = sprite.rect;
        const glm::ivec4& b = sprite.border;
        if (sprite.name.empty() || !names.insert(sprite.name).second || r.x < 0 || r.y < 0 || r.z <= 0 || r.w <= 0 ||
            r.x > kWidth - r.z || r.y > kHeight - r.w || b.x < 0 || b.z < 0 || b.x > r.z - b.z || b.y < 0 || b.w < 0 ||
            b.y > r.w - b.w) {
            std::abort();
        }
    }
    return 0;
}
