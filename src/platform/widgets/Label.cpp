/*
 * Turns marked-up text into coloured quads cut from the font's glyph atlas. A change to the text,
 * font size, alignment or overflow only marks the layout dirty; Layout() redoes it when a
 * measuring call or Fill next asks. Fill remembers each glyph image by its place in that layout,
 * so Relayout has to drop those images. Fill also records the scale and atlas generation it built
 * with, and Stale compares them with the current ones to tell when the quads must be built again.
 */
#include "platform/widgets/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/JsonFields.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/WidgetFields.h"
#include "platform/widgets/WidgetSystem.h"

namespace fen {
namespace {

// Without a widget module: the font's own fallback, so a label still measures.
class FallbackMetrics : public GlyphMetrics {
  public:
    explicit FallbackMetrics(int size) : m_size(static_cast<float>(size)) {}
    char32_t Resolve(char32_t code) const override { return code; }
    float Advance(char32_t) const override { return m_size * FontSettings::kFallbackAdvance; }
    float LineHeight() const override { return m_size * FontSettings::kFallbackLineHeight; }

  private:
    float m_size;
};

WidgetSystem* SystemOf(const Component& component) {
    return WidgetSystem::Find(component.GetEngine());
}

}  // namespace

void Label::SetText(std::string text) {
    if (text == m_text) {
        return;
    }
    m_text = std::move(text);
    m_layoutDirty = true;
    MarkAsChanged();
    ExpectGlyphs();
}

void Label::SetFontSize(int size) {
    // Clamped before the comparison, so asking again for a size beyond a limit already reached
    // counts as no change.
    size = std::clamp(size, FontSettings::kMinSize, FontSettings::kMaxSize);
    if (size != m_fontSize) {
        m_fontSize = size;
        m_layoutDirty = true;
        MarkAsChanged();
        ExpectGlyphs();
    }
}

void Label::ExpectGlyphs() {
    // ReadFields holds this back while it runs; otherwise the text would be requested at the old
    // size before "fontSize" is read.
    if (m_readingFields || m_text.empty()) {
        return;
    }
    // Their pixels are made on the font's own thread while the frame goes on to the drawing.
    if (WidgetSystem* system = SystemOf(*this)) {
        if (Font* font = system->MadeFont()) {
            font->Expect(m_text, m_fontSize);
        }
    }
}

void Label::SetAlignment(TextAlignment alignment) {
    if (alignment != m_alignment) {
        m_alignment = alignment;
        m_layoutDirty = true;
        MarkAsChanged();
    }
}

void Label::SetOverflow(Overflow overflow) {
    if (overflow != m_overflow) {
        m_overflow = overflow;
        m_layoutDirty = true;
        MarkAsChanged();
    }
}

void Label::SetVisibleCharacters(int count) {
    // Every negative count becomes -1, so going from -1 to -5 is no change. The layout stays valid
    // because Fill skips the hidden glyphs itself.
    count = std::max(count, -1);
    if (count != m_visible) {
        m_visible = count;
        MarkAsChanged();
    }
}

void Label::Relayout() {
    TextLayoutOptions options;
    options.maxWidth = static_cast<float>(Width());
    options.alignment = m_alignment;
    options.alignWidth = static_cast<float>(Width());
    // Only Fixed limits the height. With ResizeHeight the height is the result of the layout, so
    // it can't also be its limit.
    if (m_overflow == Overflow::Fixed) {
        options.maxHeight = static_cast<float>(Height());
    }
    const std::vector<MarkedChar> chars = ParseMarkup(m_text);
    if (WidgetSystem* system = SystemOf(*this)) {
        m_layout = LayOutText(chars, system->GetFont().Metrics(m_fontSize), options);
    } else {
        m_layout = LayOutText(chars, FallbackMetrics(m_fontSize), options);
    }
    if (m_overflow == Overflow::ResizeHeight) {
        // Rounded up because the height is a whole number: 40.2 becomes 41, where a plain cast
        // would lose part of the last line.
        SetHeight(static_cast<int>(std::ceil(m_layout.printedSize.y)));
    }
    // Read after SetHeight, so the size remembered is the one the label ends up with.
    m_layoutWidth = Width();
    m_layoutHeight = Height();
    m_layoutDirty = false;
    // The images are kept by place in the old layout. A new text with the same number of glyphs
    // would pass Fill's size check and show the old letters.
    m_found.clear();
}

const TextLayout& Label::Layout() {
    // A new size lays the text out again (wrapping and cutting follow it).
    if (m_layoutDirty || m_layoutWidth != Width() || (m_overflow == Overflow::Fixed && m_layoutHeight != Height())) {
        Relayout();
    }
    return m_layout;
}

glm::vec2 Label::PrintedSize() {
    return Layout().printedSize;
}

int Label::LineCount() {
    return Layout().lineCount;
}

int Label::ShownCharacterCount() {
    return Layout().shownCount;
}

// Without a widget system only the scale can make the quads stale.
bool Label::Stale(const WidgetBuild& build) const {
    if (build.scale != m_builtScale) {
        return true;
    }
    return build.system != nullptr && build.system->GetFont().Atlas().Generation() != m_builtGeneration;
}

void Label::Fill(std::vector<Vertex2D>& out, const WidgetBuild& build) {
    // Comes before the rectangle is read, since laying out with ResizeHeight may change the
    // label's height.
    const TextLayout& layout = Layout();
    // Stored even when there is no system to draw with, or Stale would keep asking for a rebuild.
    m_builtScale = build.scale;
    if (build.system == nullptr) {
        return;
    }
    Font& font = build.system->GetFont();
    const glm::vec2 topLeft(RectMin().x, RectMax().y);
    const glm::vec4 tint = Color();
    // Looking up a glyph can restart the atlas, which spoils the quads already written in this
    // pass. A second pass starts over with the new generation, and there is no third.
    for (int pass = 0; pass < 2; ++pass) {
        const std::uint64_t generation = font.Atlas().Generation();
        if (m_found.size() != layout.glyphs.size() || m_foundFont != &font || m_foundGeneration != generation ||
            m_foundScale != build.scale) {
            m_found.assign(layout.glyphs.size(), {});
            m_foundFont = &font;
            m_foundGeneration = generation;
            m_foundScale = build.scale;
        }
        out.clear();
        out.reserve(4 * layout.glyphs.size());
        for (std::size_t at = 0; at < layout.glyphs.size(); ++at) {
            const LaidGlyph& glyph = layout.glyphs[at];
            // A count of 3 shows indexes 0, 1 and 2, and 0 shows none. Hidden glyphs are skipped
            // before the lookup, so they cost nothing until they are revealed.
            if (m_visible >= 0 && glyph.index >= m_visible) {
                continue;
            }
            FoundGlyph& found = m_found[at];
            // Kept apart from the image itself, so a glyph for which the font gave no image isn't
            // asked for again.
            if (!found.looked) {
                found.image = font.Glyph(glyph.code, m_fontSize, build.scale);
                found.looked = true;
            }
            const std::optional<GlyphImage>& image = found.image;
            if (!image) {
                continue;
            }
            // The layout measures y downwards from the top, while the widget's y grows upwards.
            // With the top at 50, origin 10, offset 2 and image height 16, the quad runs from 22
            // up to 38.
            const glm::vec2 min(topLeft.x + glyph.origin.x + image->offset.x,
                                topLeft.y - glyph.origin.y - image->offset.y - image->size.y);
            AddQuad(out, min, min + image->size, image->uvMin, image->uvMax, tint * glyph.color);
        }
        m_builtGeneration = font.Atlas().Generation();
        // The atlas started again part way: the first glyphs' places are gone, so build once more.
        if (m_builtGeneration == generation) {
            break;
        }
    }
}

std::shared_ptr<const Texture> Label::DrawTexture(const WidgetBuild& build) const {
    if (build.system == nullptr) {
        return nullptr;
    }
    return build.system->GetFont().Atlas().GetTexture();
}

void Label::ReadFields(const nlohmann::json& fields) {
    namespace wj = widgetjson;
    FieldReader reader(fields, *this);
    m_readingFields = true;
    ReadBaseFields(reader);
    reader.Read("text", [this](const auto& v) { SetText(renderjson::String(v, "text")); });
    reader.Read("fontSize", [this](const auto& v) { SetFontSize(wj::Int(v, "fontSize")); });
    reader.Read("alignment", [this](const auto& v) {
        SetAlignment(static_cast<TextAlignment>(wj::Choice(v, "alignment", {"Left", "Center", "Right"})));
    });
    // The choice is cast straight to the enum, so the names must stay in the order Overflow
    // declares them.
    reader.Read("overflow", [this](const auto& v) {
        SetOverflow(static_cast<Overflow>(wj::Choice(v, "overflow", {"Fixed", "ResizeHeight"})));
    });
    // Once the text and its size are both read.
    m_readingFields = false;
    ExpectGlyphs();
    reader.Finish();
}

}  // namespace fen
