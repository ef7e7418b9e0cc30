/*
 * Turns a list of drawn sprites into one texture and the text that says where each sprite lies on
 * it. Compose checks the drawings against their descriptions, has Pack choose positions, then
 * copies pixels and writes the text. Pack sorts indices rather than the sizes themselves and tries
 * Shelves at doubling widths until the result fits. Placements are stored by input index, so the
 * sort never changes the order of sprites in the text.
 */
#include "Atlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>
#include <sstream>

#include "Paint.h"

namespace fen::atlasgen {

namespace {

// Anything up to 1 gives 1, an exact power stays as it is, and 65 gives 128. Pack passes at most
// kMaxTextureSide, so the doubling cannot overflow.
int NextPowerOfTwo(int value) {
    int out = 1;
    while (out < value)
        out *= 2;
    return out;
}

// Packs onto a fixed width; the used height, or nullopt when a sprite is wider than the texture.
std::optional<int> Shelves(const std::vector<std::pair<int, int>>& sizes, const std::vector<std::size_t>& order,
                           int width, std::vector<Placement>& places) {
    int x = 0;
    int y = 0;
    int shelf = 0;
    for (std::size_t index : order) {
        const int w = sizes[index].first + 2 * kGutter;
        const int h = sizes[index].second + 2 * kGutter;
        // Tested before wrapping, since a fresh shelf would not help such a sprite and it would
        // run past the right edge. Height is left to the caller to judge.
        if (w > width)
            return std::nullopt;
        // Two 30 x 30 sprites take 34 x 34 each with gutters. At width 64 the second wraps to y =
        // 34 and the result is 68; at width 128 both share a shelf and the result is 34.
        if (x + w > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        places[index] = {x + kGutter, y + kGutter};
        x += w;
        shelf = std::max(shelf, h);
    }
    // The last shelf has not been added to y yet. No sprites gives 0.
    return y + shelf;
}

std::string Four(const int (&values)[4]) {
    return "[" + std::to_string(values[0]) + ", " + std::to_string(values[1]) + ", " + std::to_string(values[2]) +
           ", " + std::to_string(values[3]) + "]";
}

bool AnySet(const int (&values)[4]) {
    return values[0] != 0 || values[1] != 0 || values[2] != 0 || values[3] != 0;
}

}  // namespace

std::optional<Packing> Pack(const std::vector<std::pair<int, int>>& sizes) {
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (sizes[a].second != sizes[b].second)
            return sizes[a].second > sizes[b].second;
        return sizes[a].first > sizes[b].first;
    });
    for (int side = 64; side <= kMaxTextureSide; side *= 2) {
        Packing packing;
        packing.places.resize(sizes.size());
        const std::optional<int> used = Shelves(sizes, order, side, packing.places);
        // A failed try may leave places partly filled, so each side starts with a new Packing.
        if (!used || *used > side)
            continue;
        packing.width = side;
        // The height never exceeds side, itself a power of two no smaller than the used height. An
        // empty list gives 64 x 1.
        packing.height = NextPowerOfTwo(std::max(*used, 1));
        return packing;
    }
    return std::nullopt;
}

std::optional<BuiltAtlas> Compose(const AtlasDesc& atlas, const std::vector<texgen::Image>& drawn, std::string& error) {
    if (drawn.size() != atlas.sprites.size()) {
        error = atlas.path + ": " + std::to_string(drawn.size()) + " drawings for " +
                std::to_string(atlas.sprites.size()) + " sprites";
        return std::nullopt;
    }
    std::vector<std::pair<int, int>> sizes;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const SpriteDesc& desc = atlas.sprites[i];
        // Packing reserves room by the described size while the copy below runs over the image's
        // own size, so a mismatch could overwrite neighbours.
        if (drawn[i].width != desc.width || drawn[i].height != desc.height) {
            error = atlas.path + " sprite \"" + desc.name + "\" was drawn at another size";
            return std::nullopt;
        }
        sizes.emplace_back(desc.width, desc.height);
    }
    const std::optional<Packing> packing = Pack(sizes);
    if (!packing) {
        error = atlas.path + ": the sprites do not fit one " + std::to_string(kMaxTextureSide) + " x " +
                std::to_string(kMaxTextureSide) + " texture";
        return std::nullopt;
    }
    BuiltAtlas out;
    out.texture = texgen::Image(packing->width, packing->height);
    std::ostringstream text;
    text << "{\n  \"texture\": " << nlohmann::json(atlas.path).dump() << ",\n  \"sprites\": [\n";
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const texgen::Image& image = drawn[i];
        const Placement& at = packing->places[i];
        // The sprite and its gutter, each gutter pixel a copy of the nearest edge pixel.
        for (int y = -kGutter; y < image.height + kGutter; ++y) {
            for (int x = -kGutter; x < image.width + kGutter; ++x) {
                const std::uint8_t* from =
                    image.At(std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
                std::copy(from, from + 4, out.texture.At(at.x + x, at.y + y));
            }
        }
        const SpriteDesc& desc = atlas.sprites[i];
        // Flips from top-down rows to a bottom-up origin: height 64, at.y 2 and a sprite 30 high
        // give 32. The rectangle leaves out the gutter.
        const int bottom = packing->height - at.y - desc.height;
        text << "    {\"name\": " << nlohmann::json(desc.name).dump() << ", \"rect\": [" << at.x << ", " << bottom
             << ", " << desc.width << ", " << desc.height << "]";
        if (AnySet(desc.border))
            text << ", \"border\": " << Four(desc.border);
        if (AnySet(desc.padding))
            text << ", \"padding\": " << Four(desc.padding);
        // JSON allows no comma after the last element.
        text << "}" << (i + 1 < drawn.size() ? "," : "") << "\n";
    }
    text << "  ]\n}\n";
    out.atlasText = text.str();
    return out;
}

}  // namespace fen::atlasgen
