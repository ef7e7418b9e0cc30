#pragma once
// SpriteAtlas: named rectangles on one texture, for the UI toolkit. .atlas files are JSON:
// {"texture": resource path, "sprites": [{"name": "BtnOk", "rect": [x, y, w, h], "border": [l, b, r, t],
// "padding": [l, b, r, t]}]}, in pixels from the texture's bottom left; border (nine-slice) and padding are
// optional. Checked when loaded: every rectangle inside the texture, borders within their rectangle, no negative
// value, names present and unique.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Texture.h"
#include "platform/resources/Asset.h"

namespace fen {

class Resources;

struct SpriteInfo {
    std::string name;
    glm::ivec4 rect{0};     // x, y, width, height
    glm::ivec4 border{0};   // left, bottom, right, top
    glm::ivec4 padding{0};  // left, bottom, right, top
};

struct AtlasFile {
    std::string texture;
    std::vector<SpriteInfo> sprites;
};

// Reads an .atlas file's text (within the JSON size and nesting limits) and checks it against a texture of that
// size; none, with the reason in error.
std::optional<AtlasFile> ReadAtlasFile(std::string_view text, int textureWidth, int textureHeight, std::string& error);
// The texture path of an .atlas file's text (so its size can be known before the check); none, with the reason.
std::optional<std::string> ReadAtlasTexturePath(std::string_view text, std::string& error);

class SpriteAtlas : public Asset {
  public:
    SpriteAtlas(std::string path, std::shared_ptr<const Texture> texture, std::vector<SpriteInfo> sprites);

    const std::shared_ptr<const Texture>& GetTexture() const { return m_texture; }
    const std::vector<SpriteInfo>& Sprites() const { return m_sprites; }
    // The sprite of that exact name; null when none.
    const SpriteInfo* Find(std::string_view name) const;

    // Makes .atlas files loadable as SpriteAtlas.
    static void RegisterKind(Resources& resources);

  private:
    std::shared_ptr<const Texture> m_texture;
    std::vector<SpriteInfo> m_sprites;
    std::map<std::string, std::size_t, std::less<>> m_byName;
};

}  // namespace fen
