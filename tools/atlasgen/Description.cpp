/*
 * Parses the JSON description and checks it before anything is drawn. ReadDescription walks the
 * atlases first and the table entries second, because a table entry may name only an atlas already
 * collected. The small helpers throw on a bad value with a text saying where it stands;
 * ReadDescription catches everything and returns that text, so a caller gets either a complete
 * description or none.
 */
#include "Description.h"

#include <set>
#include <stdexcept>

namespace fen::atlasgen {

namespace {

constexpr int kMaxSpriteSide = 1024;

// The result refers into `object`, so it is valid only while the parsed document lives.
// ReadDescription keeps the document in `root` until it returns.
const nlohmann::json& Need(const nlohmann::json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end())
        throw std::runtime_error(where + " has no \"" + key + "\"");
    return *it;
}

// An empty string counts as an error too, so names, paths and recipe keys are never blank.
std::string NeedString(const nlohmann::json& object, const char* key, const std::string& where) {
    const nlohmann::json& value = Need(object, key, where);
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
        throw std::runtime_error(where + ": \"" + key + "\" is not a non-empty string");
    return value.get<std::string>();
}

int NeedInt(const nlohmann::json& value, const std::string& where) {
    if (!value.is_number_integer())
        throw std::runtime_error(where + " is not a whole number");
    return value.get<int>();
}

// The key is optional: when it is absent, `out` keeps the zeros SpriteDesc starts with. When it is
// present, it must hold exactly four whole numbers, none below zero.
void ReadFour(const nlohmann::json& entry, const char* key, int (&out)[4], const std::string& where) {
    auto it = entry.find(key);
    if (it == entry.end())
        return;
    if (!it->is_array() || it->size() != 4)
        throw std::runtime_error(where + ": \"" + key + "\" is not four numbers");
    for (int i = 0; i < 4; ++i) {
        out[i] = NeedInt((*it)[i], where + " " + key);
        if (out[i] < 0)
            throw std::runtime_error(where + ": \"" + key + "\" holds a negative value");
    }
}

SpriteDesc ReadSprite(const nlohmann::json& entry, const std::string& atlas) {
    if (!entry.is_object())
        throw std::runtime_error(atlas + ": a sprite is not an object");
    SpriteDesc sprite;
    sprite.name = NeedString(entry, "name", atlas + " sprite");
    // Built once the name is known, so later messages can point at the exact sprite.
    const std::string where = atlas + " sprite \"" + sprite.name + "\"";
    sprite.draw = NeedString(entry, "draw", where);
    const nlohmann::json& size = Need(entry, "size", where);
    if (!size.is_array() || size.size() != 2)
        throw std::runtime_error(where + ": \"size\" is not two numbers");
    sprite.width = NeedInt(size[0], where + " size");
    sprite.height = NeedInt(size[1], where + " size");
    if (sprite.width < 1 || sprite.height < 1 || sprite.width > kMaxSpriteSide || sprite.height > kMaxSpriteSide)
        throw std::runtime_error(where + ": size outside 1 to " + std::to_string(kMaxSpriteSide));
    ReadFour(entry, "border", sprite.border, where);
    ReadFour(entry, "padding", sprite.padding, where);
    // Opposite sides must fit together: left and right (0 and 2) in the width, bottom and top (1
    // and 3) in the height. For a 96 x 64 sprite with 24 on every side, 48 fits both. A sum equal
    // to the side is allowed and leaves no middle.
    if (sprite.border[0] + sprite.border[2] > sprite.width || sprite.border[1] + sprite.border[3] > sprite.height)
        throw std::runtime_error(where + ": the border is wider than the sprite");
    // The recipes look up their own keys here later, so unknown keys are not rejected at this
    // point.
    sprite.values = entry;
    return sprite;
}

}  // namespace

std::optional<Description> ReadDescription(const std::string& text, std::string& error) {
    try {
        // Broken JSON throws an exception derived from std::exception, which the handler below
        // turns into the error text.
        const nlohmann::json root = nlohmann::json::parse(text);
        if (!root.is_object())
            throw std::runtime_error("the description is not an object");
        Description out;
        std::set<std::string> atlasPaths;
        const nlohmann::json& atlases = Need(root, "atlases", "the description");
        if (!atlases.is_array())
            throw std::runtime_error("\"atlases\" is not a list");
        for (const nlohmann::json& entry : atlases) {
            if (!entry.is_object())
                throw std::runtime_error("an atlas is not an object");
            AtlasDesc atlas;
            atlas.path = NeedString(entry, "path", "an atlas");
            // The set's insert reports false for a path it already holds, which would otherwise
            // make two atlases write the same files.
            if (!atlasPaths.insert(atlas.path).second)
                throw std::runtime_error("atlas " + atlas.path + " is named twice");
            const nlohmann::json& sprites = Need(entry, "sprites", atlas.path);
            if (!sprites.is_array() || sprites.empty())
                throw std::runtime_error(atlas.path + ": \"sprites\" is not a non-empty list");
            // A new set for each atlas: the same sprite name may appear in two atlases, but not
            // twice in one.
            std::set<std::string> names;
            for (const nlohmann::json& sprite : sprites) {
                atlas.sprites.push_back(ReadSprite(sprite, atlas.path));
                if (!names.insert(atlas.sprites.back().name).second)
                    throw std::runtime_error(atlas.path + ": sprite \"" + atlas.sprites.back().name +
                                             "\" is named twice");
            }
            out.atlases.push_back(std::move(atlas));
        }
        auto tables = root.find("tables");
        if (tables != root.end()) {
            if (!tables->is_array())
                throw std::runtime_error("\"tables\" is not a list");
            for (const nlohmann::json& entry : *tables) {
                if (!entry.is_object())
                    throw std::runtime_error("a table entry is not an object");
                TableColumn column;
                column.table = NeedString(entry, "table", "a table entry");
                const std::string where = "table entry " + column.table;
                column.column = NeedInt(Need(entry, "column", where), where + " column");
                // Without this key `part` stays -1, which stands for the whole cell. A -1 written
                // in the file is refused below, so the two cases cannot be confused.
                if (entry.contains("part"))
                    column.part = NeedInt(entry["part"], where + " part");
                column.atlas = NeedString(entry, "atlas", where);
                if (column.column < 0 || (entry.contains("part") && column.part < 0))
                    throw std::runtime_error(where + ": a negative column or part");
                // Relies on the atlas loop being finished. The order of the two keys in the JSON
                // does not matter.
                if (atlasPaths.count(column.atlas) == 0)
                    throw std::runtime_error(where + " names " + column.atlas + ", which is no atlas here");
                out.tables.push_back(std::move(column));
            }
        }
        return out;
    } catch (const std::exception& problem) {
        error = problem.what();
        return std::nullopt;
    }
}

}  // namespace fen::atlasgen
