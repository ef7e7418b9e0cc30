#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Description.h"
#include "Image.h"

// Packing drawn sprites onto one texture and writing the render module's .atlas text for it.
namespace fen::atlasgen {

inline constexpr int kMaxTextureSide = 2048;
// Pixels around each sprite filled with copies of its edge, so filtering at a sprite's edge never picks up its
// neighbour.
inline constexpr int kGutter = 2;

struct Placement {
    int x = 0;  // the sprite's top left in the texture, first row on top
    int y = 0;
};

struct Packing {
    int width = 0;
    int height = 0;
    std::vector<Placement> places;  // in the order of the sizes given
};

// Shelf packing, tallest first (ties by width, then input order), on the narrowest power-of-two square side that
// holds them all; the height is the power of two that covers the shelves. Nullopt when 2048 x 2048 is too small.
std::optional<Packing> Pack(const std::vector<std::pair<int, int>>& sizes);

struct BuiltAtlas {
    texgen::Image texture;  // first row on top, as the PNG file holds it
    std::string atlasText;  // the .atlas file
};

// Lays the drawn sprites (one per desc, same order, each of its desc's size) onto a texture and writes the .atlas
// text. Rectangles are counted from the texture's bottom left, as the render module reads them.
std::optional<BuiltAtlas> Compose(const AtlasDesc& atlas, const std::vector<texgen::Image>& drawn, std::string& error);

}  // namespace fen::atlasgen
