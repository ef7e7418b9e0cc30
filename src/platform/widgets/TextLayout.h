#pragma once
// Text layout for labels, apart from any font so it is tested on its own: UTF-8 decoding, colour tags and line
// breaking. Units are design units; the font's metrics arrive through GlyphMetrics.
//
// Markup: "[RRGGBB]" (six hex digits) starts a span of that colour, "[-]" ends the innermost one; spans nest. Any
// other bracketed text is shown as it stands. "\n" breaks the line. Lines wrap at spaces; a word longer than the
// line is cut where it no longer fits.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace fen {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Code points of UTF-8 text; each invalid byte sequence (overlong, surrogate, past U+10FFFF, cut short) gives one
// U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

struct MarkedChar {
    char32_t code = 0;
    glm::vec4 color{1.0f};  // the span's own colour (white outside any span)
};

// The shown characters with their span colours; tags removed.
std::vector<MarkedChar> ParseMarkup(std::string_view text);

class GlyphMetrics {
  public:
    virtual ~GlyphMetrics() = default;
    // The character drawn for code (the font's replacement glyph for one it lacks).
    virtual char32_t Resolve(char32_t code) const = 0;
    // Horizontal advance of a resolved character.
    virtual float Advance(char32_t code) const = 0;
    // Distance between two baselines.
    virtual float LineHeight() const = 0;
    // What the font moves right after left when right follows it (usually 0 or less).
    virtual float Kerning(char32_t left, char32_t right) const {
        (void)left;
        (void)right;
        return 0.0f;
    }
};

enum class TextAlignment : std::uint8_t { Left, Center, Right };

struct LaidGlyph {
    char32_t code = 0;       // resolved
    glm::vec2 origin{0.0f};  // left edge and top of its line, from the text's top left (y grows down)
    float advance = 0.0f;
    glm::vec4 color{1.0f};
    int index = 0;  // among the shown characters, for the typewriter
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;  // spaces and line breaks take no glyph
    int lineCount = 0;
    int shownCount = 0;           // characters counted for typing (spaces included, breaks not)
    glm::vec2 printedSize{0.0f};  // widest line, lines x line height
};

struct TextLayoutOptions {
    float maxWidth = 0.0f;   // 0 or less: no wrapping
    float maxHeight = 0.0f;  // 0 or less: every line; else only the lines that fit whole (the first always)
    TextAlignment alignment = TextAlignment::Left;
    float alignWidth = 0.0f;  // the width the lines are aligned in
};

TextLayout LayOutText(const std::vector<MarkedChar>& chars, const GlyphMetrics& metrics,
                      const TextLayoutOptions& options);

}  // namespace fen
