#pragma once
// Sprite: a named rectangle of a SpriteAtlas over the widget's rectangle, simple, nine-sliced by the sprite's border,
// or filled by an amount horizontally (from the left), vertically (from the bottom) or radially (clockwise from
// the top). A name the atlas lacks is logged once per atlas and name and draws nothing.
// Template fields: those of Widget and "atlas" (resource path), "sprite", "spriteType" ("Simple"|"Sliced"|"Filled"),
// "fillDirection" ("Horizontal"|"Vertical"|"Radial360"), "fillAmount".
//
// TextureQuad: a whole texture, or a part of it, over the widget's rectangle.
// Template fields: those of Widget and "texture" (resource path), "uvRect" [x, y, width, height] in 0..1.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/SpriteAtlas.h"
#include "platform/widgets/Widget.h"

namespace fen {

class Sprite : public Widget {
  public:
    enum class Type : std::uint8_t { Simple, Sliced, Filled };
    enum class FillDirection : std::uint8_t { Horizontal, Vertical, Radial360 };

    const std::shared_ptr<const SpriteAtlas>& Atlas() const { return m_atlas; }
    void SetAtlas(std::shared_ptr<const SpriteAtlas> atlas);
    const std::string& SpriteName() const { return m_spriteName; }
    void SetSpriteName(std::string name);
    // The atlas entry shown; null when there is none.
    const SpriteInfo* Info() const { return m_info; }

    Type GetType() const { return m_type; }
    void SetType(Type type);
    FillDirection GetFillDirection() const { return m_fillDirection; }
    void SetFillDirection(FillDirection direction);
    float FillAmount() const { return m_fillAmount; }
    // Clamped to 0..1; NaN gives 0.
    void SetFillAmount(float amount);

    // Sets the widget's size to the sprite's own.
    void MakePixelPerfect();

    void ReadFields(const nlohmann::json& fields) override;
    std::shared_ptr<const Texture> DrawTexture(const WidgetBuild& build) const override;

  protected:
    void Fill(std::vector<Vertex2D>& out, const WidgetBuild& build) override;

  private:
    void Resolve();

    std::shared_ptr<const SpriteAtlas> m_atlas;
    std::string m_spriteName;
    const SpriteInfo* m_info = nullptr;
    Type m_type = Type::Simple;
    FillDirection m_fillDirection = FillDirection::Horizontal;
    float m_fillAmount = 1.0f;
};

class TextureQuad : public Widget {
  public:
    const std::shared_ptr<const Texture>& GetTexture() const { return m_texture; }
    void SetTexture(std::shared_ptr<const Texture> texture);
    glm::vec4 UvRect() const { return m_uvRect; }
    void SetUvRect(glm::vec4 rect);

    void ReadFields(const nlohmann::json& fields) override;
    std::shared_ptr<const Texture> DrawTexture(const WidgetBuild& build) const override;

  protected:
    void Fill(std::vector<Vertex2D>& out, const WidgetBuild& build) override;

  private:
    std::shared_ptr<const Texture> m_texture;
    glm::vec4 m_uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace fen
