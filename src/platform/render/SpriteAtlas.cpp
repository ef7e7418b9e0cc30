/*
 * Turns the JSON text of an atlas into a checked list of named sprites on one texture, and
 * registers the loader that does so. Work is split in two: the first stage reads and parses the
 * file and names its texture, the second loads that texture and checks each rectangle against its
 * real size. The order matters because the bounds check needs the texture's width and height. The
 * helpers report the reason for a refusal through an error string, and one bad sprite refuses the
 * whole atlas.
 */
#include "platform/render/SpriteAtlas.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"
#include "platform/render/JsonFields.h"
#include "platform/resources/BoundedRead.h"
#include "platform/resources/Resources.h"

namespace fen {
namespace {

// Only a missing field becomes four zeros; a present one goes through IVec4, with its key passed
// along.
glm::ivec4 Optional(const nlohmann::json& sprite, const char* key) {
    auto it = sprite.find(key);
    return it == sprite.end() ? glm::ivec4(0) : renderjson::IVec4(*it, key);
}

}  // namespace

namespace {

// Needs no texture size, so it can run before the texture is loaded. An empty string is refused
// like a missing field.
std::optional<std::string> TexturePathOf(const nlohmann::json& root, std::string& error) {
    auto texture = root.find("texture");
    if (texture == root.end() || !texture->is_string() || texture->get_ref<const std::string&>().empty()) {
        error = "\"texture\" is not a resource path";
        return std::nullopt;
    }
    return texture->get<std::string>();
}

// Each check throws, and the catch at the end turns the message into error and returns none, so
// callers get either the full sprite list or nothing.
std::optional<AtlasFile> CheckAtlas(const nlohmann::json& root, int textureWidth, int textureHeight,
                                    std::string& error) {
    AtlasFile out;
    try {
        // A misspelt optional field such as "boarder" would otherwise be ignored and silently read
        // as zeros, so unknown keys are refused here and in each sprite.
        for (const auto& [key, value] : root.items()) {
            if (key != "texture" && key != "sprites") {
                throw std::runtime_error("unknown field \"" + key + "\"");
            }
        }
        auto texture = root.find("texture");
        if (texture == root.end()) {
            throw std::runtime_error("\"texture\" is missing");
        }
        out.texture = renderjson::String(*texture, "texture");
        auto sprites = root.find("sprites");
        if (sprites == root.end() || !sprites->is_array()) {
            throw std::runtime_error("\"sprites\" is not a list");
        }
        // Used as a set: only the keys matter, and emplace reports false when the name is already
        // there.
        std::map<std::string, int, std::less<>> seen;
        for (const nlohmann::json& sprite : *sprites) {
            if (!sprite.is_object()) {
                throw std::runtime_error("a sprite is not an object");
            }
            for (const auto& [key, value] : sprite.items()) {
                if (key != "name" && key != "rect" && key != "border" && key != "padding") {
                    throw std::runtime_error("unknown sprite field \"" + key + "\"");
                }
            }
            SpriteInfo info;
            auto name = sprite.find("name");
            if (name == sprite.end()) {
                throw std::runtime_error("a sprite has no name");
            }
            info.name = renderjson::String(*name, "name");
            if (info.name.empty()) {
                throw std::runtime_error("a sprite has an empty name");
            }
            if (!seen.emplace(info.name, 0).second) {
                throw std::runtime_error("sprite \"" + info.name + "\" is named twice");
            }
            auto rect = sprite.find("rect");
            if (rect == sprite.end()) {
                throw std::runtime_error("sprite \"" + info.name + "\" has no rect");
            }
            info.rect = renderjson::IVec4(*rect, "rect");
            info.border = Optional(sprite, "border");
            info.padding = Optional(sprite, "padding");
            const glm::ivec4& r = info.rect;
            // Widened so that no sum of two file values can overflow.
            const auto right = static_cast<std::int64_t>(r.x) + r.z;
            const auto top = static_cast<std::int64_t>(r.y) + r.w;
            // The edges are exclusive, so touching the texture's border is allowed: on a 256 wide
            // texture x 200 with width 56 gives right 256 and passes, while width 57 gives 257 and
            // is refused. Zero width or height is refused too.
            if (r.x < 0 || r.y < 0 || r.z <= 0 || r.w <= 0 || right > textureWidth || top > textureHeight) {
                throw std::runtime_error("sprite \"" + info.name + "\" leaves its " + std::to_string(textureWidth) +
                                         " x " + std::to_string(textureHeight) + " texture");
            }
            const glm::ivec4& b = info.border;
            // Opposite borders may meet but not overlap: on a sprite 16 wide, left 10 and right 6
            // pass with no middle left, and 10 and 7 are refused.
            if (b.x < 0 || b.y < 0 || b.z < 0 || b.w < 0 || static_cast<std::int64_t>(b.x) + b.z > r.z ||
                static_cast<std::int64_t>(b.y) + b.w > r.w) {
                throw std::runtime_error("sprite \"" + info.name + "\" has a border outside its rect");
            }
            // Padding has no upper limit here, unlike the border.
            const glm::ivec4& p = info.padding;
            if (p.x < 0 || p.y < 0 || p.z < 0 || p.w < 0) {
                throw std::runtime_error("sprite \"" + info.name + "\" has a negative padding");
            }
            out.sprites.push_back(std::move(info));
        }
    } catch (const std::exception& problem) {
        error = problem.what();
        return std::nullopt;
    }
    return out;
}

}  // namespace

// The first of two steps for a caller that holds only the text: get the path, find the texture's
// size, then call ReadAtlasFile.
std::optional<std::string> ReadAtlasTexturePath(std::string_view text, std::string& error) {
    std::optional<nlohmann::json> root = renderjson::ParseObject(text, error);
    if (!root) {
        return std::nullopt;
    }
    return TexturePathOf(*root, error);
}

std::optional<AtlasFile> ReadAtlasFile(std::string_view text, int textureWidth, int textureHeight, std::string& error) {
    std::optional<nlohmann::json> root = renderjson::ParseObject(text, error);
    if (!root) {
        return std::nullopt;
    }
    return CheckAtlas(*root, textureWidth, textureHeight, error);
}

// The index stores positions in m_sprites, so that list must not be reordered or shortened
// afterwards. If a caller passes a name twice, emplace keeps the first one.
SpriteAtlas::SpriteAtlas(std::string path, std::shared_ptr<const Texture> texture, std::vector<SpriteInfo> sprites)
    : Asset(std::move(path)), m_texture(std::move(texture)), m_sprites(std::move(sprites)) {
    for (std::size_t i = 0; i < m_sprites.size(); ++i) {
        m_byName.emplace(m_sprites[i].name, i);
    }
}

// The pointer leads into m_sprites and is good only while the atlas lives. The map's transparent
// comparison lets a string_view be looked up without building a string.
const SpriteInfo* SpriteAtlas::Find(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : &m_sprites[it->second];
}

// The loaders keep a reference to resources, so it must outlive them.
void SpriteAtlas::RegisterKind(Resources& resources) {
    // Reading and parsing the file may run on a worker thread, which then reads the texture ahead too; the texture is
    // loaded, and the sprites checked against it, when the atlas loads.
    resources.RegisterKind<SpriteAtlas>(
        "SpriteAtlas", {".atlas"},
        [&resources](const std::filesystem::path& file, AssetNames& names) -> Resources::Loader {
            std::string error;
            std::optional<std::string> bytes = ReadFileBounded(file, kMaxRenderAssetBytes, error);
            if (!bytes) {
                // The read error is carried into the loader and logged when that runs, with the
                // source path it is given.
                return [error](const std::filesystem::path& source, const std::string&) -> std::shared_ptr<Asset> {
                    Log::Platform(LogLevel::Error, source.string() + " " + error);
                    return nullptr;
                };
            }
            // If parsing fails, error holds the parser's reason and TexturePathOf is skipped, so
            // that reason is not overwritten.
            std::optional<nlohmann::json> root = renderjson::ParseObject(*bytes, error);
            std::optional<std::string> texturePath = root ? TexturePathOf(*root, error) : std::nullopt;
            if (texturePath) {
                names.Add<Texture>(*texturePath);
            }
            // The parsed JSON moves into the loader, so the text is not parsed again. A set
            // texturePath implies a set root, which is why testing the path alone is enough before
            // root is dereferenced.
            return [&resources, root = std::move(root), texturePath, error](
                       const std::filesystem::path& source, const std::string& path) -> std::shared_ptr<Asset> {
                if (!texturePath) {
                    Log::Platform(LogLevel::Error, "Sprite atlas " + source.string() + " refused: " + error);
                    return nullptr;
                }
                std::shared_ptr<const Texture> texture = resources.LoadAsset<Texture>(*texturePath);
                if (!texture) {
                    Log::Platform(LogLevel::Error, "Sprite atlas " + source.string() + " refused: its texture " +
                                                       *texturePath + " did not load");
                    return nullptr;
                }
                // A fresh string is needed because the captured error is const inside this lambda.
                std::string problem;
                std::optional<AtlasFile> atlas = CheckAtlas(*root, texture->Width(), texture->Height(), problem);
                if (!atlas) {
                    Log::Platform(LogLevel::Error, "Sprite atlas " + source.string() + " refused: " + problem);
                    return nullptr;
                }
                return std::make_shared<SpriteAtlas>(path, std::move(texture), std::move(atlas->sprites));
            };
        });
}

}  // namespace fen
