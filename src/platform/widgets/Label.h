#pragma once
// Label: UTF-8 text with "\n" breaks and colour tags (TextLayout.h), laid out with the font's metrics at its font
// size in design units, so it measures the same headless and in any window. Each span's colour is multiplied by the
// label's colour (white shows the tags exactly). Lines wrap at the label's width; with Fixed overflow the lines that
// do not fit its height are cut (the first line always shows), with ResizeHeight its height becomes the printed
// height. Setting the text it already shows changes nothing.
// Template fields: those of Widget and "text", "fontSize", "alignment" ("Left"|"Center"|"Right"), "overflow"
// ("Fixed"|"ResizeHeight").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/widgets/Font.h"
#include "platform/widgets/TextLayout.h"
#include "platform/widgets/Widget.h"

namespace fen {

class Label : public Widget {
  public:
    enum class Overflow : std::uint8_t { Fixed, ResizeHeight };
    static constexpr int kDefaultFontSize = 20;

    const std::string& Text() const { return m_text; }
    void SetText(std::string text);
    int FontSize() const { return m_fontSize; }
    // Kept within the font's allowed sizes.
    void SetFontSize(int size);
    TextAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TextAlignment alignment);
    Overflow GetOverflow() const { return m_overflow; }
    void SetOverflow(Overflow overflow);

    // Width of the widest line and the height of the lines shown, in design units.
    glm::vec2 PrintedSize();
    // Lines shown.
    int LineCount();
    // Characters a typewriter counts (tags and breaks are not typed).
    int ShownCharacterCount();
    // Shows only the first count of them; below 0 shows all.
    void SetVisibleCharacters(int count);
    int VisibleCharacters() const { return m_visible; }

    void ReadFields(const nlohmann::json& fields) override;
    std::shared_ptr<const Texture> DrawTexture(const WidgetBuild& build) const override;
    bool SnapsToPixels() const override { return true; }

  protected:
    void Fill(std::vector<Vertex2D>& out, const WidgetBuild& build) override;
    bool Stale(const WidgetBuild& build) const override;

  private:
    const TextLayout& Layout();
    void Relayout();
    // Tells the font which glyphs the text will want.
    void ExpectGlyphs();

    std::string m_text;
    int m_fontSize = kDefaultFontSize;
    TextAlignment m_alignment = TextAlignment::Left;
    Overflow m_overflow = Overflow::Fixed;
    int m_visible = -1;
    bool m_readingFields = false;
    bool m_layoutDirty = true;
    TextLayout m_layout;
    int m_layoutWidth = -1;
    int m_layoutHeight = -1;
    float m_builtScale = 0.0f;
    std::uint64_t m_builtGeneration = 0;
    // The images found for the laid-out glyphs, by place in the layout, good for one font, atlas generation and
    // scale until the text is laid out again: a typewriter shows one character more a frame without every glyph
    // being looked up again.
    struct FoundGlyph {
        bool looked = false;
        std::optional<GlyphImage> image;
    };
    std::vector<FoundGlyph> m_found;
    const Font* m_foundFont = nullptr;
    std::uint64_t m_foundGeneration = 0;
    float m_foundScale = 0.0f;
};

}  // namespace fen
