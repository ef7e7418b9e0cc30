#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// The atlas description: a JSON file of ours naming every atlas, its sprites and how each is drawn, and which
// table columns name sprites of which atlas.
//
//   { "atlases": [ { "path": "UI/Atlas/Common",
//                    "sprites": [ { "name": "Btn_Blue", "draw": "button", "size": [96, 64],
//                                   "border": [24, 24, 24, 24], "color": "3a78d8" } ] } ],
//     "tables": [ { "table": "table_hero", "column": 29, "atlas": "UI/Atlas/Portrait" },
//                 { "table": "table_hero", "column": 26, "part": 0, "atlas": "UI/Atlas/Common" } ] }
//
// An atlas "path" is its resource path: <path>.atlas and its texture <path>.png under the assets root. A sprite
// has a unique "name", a "draw" recipe, a "size" in pixels, an optional nine-slice "border" and "padding" (left,
// bottom, right, top, as the render module reads them) and the recipe's own values. A table entry says that the
// cells of that column (0-based) of GameData/<table>.txt are sprite names of that atlas; with "part" the cell is
// split at "+" and that part is the name.
namespace fen::atlasgen {

struct SpriteDesc {
    std::string name;
    std::string draw;
    int width = 0;
    int height = 0;
    int border[4] = {0, 0, 0, 0};
    int padding[4] = {0, 0, 0, 0};
    nlohmann::json values;  // the whole entry, for the recipe's own keys
};

struct AtlasDesc {
    std::string path;
    std::vector<SpriteDesc> sprites;
};

struct TableColumn {
    std::string table;
    int column = 0;
    int part = -1;
    std::string atlas;
};

struct Description {
    std::vector<AtlasDesc> atlases;
    std::vector<TableColumn> tables;
};

// The description in `text`; nullopt, with the reason in `error`, when it is no JSON, misses a key, names a sprite
// twice, holds a size outside 1..1024 or a border wider than its sprite, or a table entry names no atlas of it.
std::optional<Description> ReadDescription(const std::string& text, std::string& error);

}  // namespace fen::atlasgen
