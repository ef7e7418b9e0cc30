/*
 * Turns marked-up UTF-8 text into positioned glyphs in two calls: ParseMarkup decodes the bytes
 * and strips the tags, and LayOutText takes its characters together with the font's metrics.
 * Layout runs in two passes: the first gathers resolved characters into lines, wrapping as it
 * goes, and the second aligns the lines that fit the height and emits their glyphs. The functions
 * share no state of their own.
 */
#include "platform/widgets/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace fen {
namespace {

int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9') {
        return static_cast<int>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<int>(c - 'a') + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<int>(c - 'A') + 10;
    }
    return -1;
}

// "[RRGGBB]" at i: the colour; false when it is no colour tag.
bool ReadColorTag(const std::u32string& text, std::size_t i, glm::vec4& color) {
    // The caller has already matched the '[' at i, so only the closing bracket at i + 7 and the
    // six digits between are checked. The colour is written only on success.
    if (i + 7 >= text.size() || text[i + 7] != ']') {
        return false;
    }
    int rgb[3] = {0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        const int digit = HexDigit(text[i + 1 + static_cast<std::size_t>(k)]);
        if (digit < 0) {
            return false;
        }
        // Two digits make one channel: "80" gives 0 * 16 + 8, then 8 * 16 + 0 = 128, which becomes
        // about 0.502 below.
        rgb[k / 2] = rgb[k / 2] * 16 + digit;
    }
    color = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
    return true;
}

// A character placed in a line during wrapping. Its advance grows by the kerning of the pair it
// begins, so a line's width is the plain sum of its advances.
struct LineItem {
    char32_t code;
    float advance;
    glm::vec4 color;
    int index;
};

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The lead byte tells how many continuation bytes follow and gives the top bits; minimum
        // is the smallest code that needs this length, which exposes overlong forms. C3 A9 gives
        // 3, then 3 << 6 | 0x29 = 0xE9.
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
            minimum = 0x10000;
        } else {
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k <= static_cast<std::size_t>(extra); ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (k <= static_cast<std::size_t>(extra) || code < minimum || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            // The bad sequence ends where its continuation bytes stop.
            out.push_back(kReplacementCharacter);
            // For E2 82 41, k stops at 2, so both bytes go into one replacement and the 41 is
            // decoded next as 'A'.
            i += k;
            continue;
        }
        out.push_back(code);
        i += k;
    }
    return out;
}

std::vector<MarkedChar> ParseMarkup(std::string_view text) {
    const std::u32string codes = DecodeUtf8(text);
    std::vector<MarkedChar> out;
    out.reserve(codes.size());
    std::vector<glm::vec4> spans;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == '[') {
            glm::vec4 color;
            if (ReadColorTag(codes, i, color)) {
                spans.push_back(color);
                i += 7;
                continue;
            }
            if (i + 2 < codes.size() && codes[i + 1] == '-' && codes[i + 2] == ']') {
                // An end tag with no open span is still swallowed, and the colour stays white.
                if (!spans.empty()) {
                    spans.pop_back();
                }
                i += 2;
                continue;
            }
        }
        out.push_back({codes[i], spans.empty() ? glm::vec4(1.0f) : spans.back()});
    }
    return out;
}

TextLayout LayOutText(const std::vector<MarkedChar>& chars, const GlyphMetrics& metrics,
                      const TextLayoutOptions& options) {
    std::vector<std::vector<LineItem>> lines(1);
    float width = 0.0f;  // of the last line
    int index = 0;
    for (const MarkedChar& mc : chars) {
        if (mc.code == '\n') {
            lines.emplace_back();
            width = 0.0f;
            continue;
        }
        // Spaces skip Resolve so that they stay recognisable as break points below, whatever the
        // font would draw for them.
        const char32_t code = mc.code == ' ' ? char32_t(' ') : metrics.Resolve(mc.code);
        // The index is taken before wrapping, so a space lost at a break still counts toward
        // shownCount.
        LineItem item{code, metrics.Advance(code), mc.color, index++};
        std::vector<LineItem>* line = &lines.back();
        const float kerning = line->empty() ? 0.0f : metrics.Kerning(line->back().code, code);
        // An empty line takes its first character whatever its width, so one wider than maxWidth
        // leaves no blank line before it.
        if (options.maxWidth > 0.0f && !line->empty() && width + kerning + item.advance > options.maxWidth) {
            if (code == ' ') {
                // The space that does not fit becomes the break.
                lines.emplace_back();
                width = 0.0f;
                continue;
            }
            // With advances of 10 and a maxWidth of 40, "ab cd" overflows at d: c moves to the new
            // line, the space is dropped and d joins c. Without a space nothing moves, and the
            // word is cut before this character.
            auto space = std::find_if(line->rbegin(), line->rend(), [](const LineItem& it) { return it.code == ' '; });
            std::vector<LineItem> next;
            if (space != line->rend()) {
                auto cut = space.base();  // just after the space
                next.assign(cut, line->end());
                line->erase(cut - 1, line->end());
            }
            width = 0.0f;
            for (const LineItem& it : next) {
                width += it.advance;
            }
            lines.push_back(std::move(next));
            line = &lines.back();
        } else if (!line->empty()) {
            // The pair's kerning moves this character, so it counts in the advance before it.
            line->back().advance += kerning;
            width += kerning;
        }
        line->push_back(item);
        width += item.advance;
    }

    TextLayout out;
    out.shownCount = index;
    const float lineHeight = metrics.LineHeight();
    std::size_t keep = lines.size();
    // A maxHeight of 50 over a line height of 20 keeps 2 lines; the small addition keeps a
    // quotient that rounding left just under a whole number from losing a line.
    if (options.maxHeight > 0.0f && lineHeight > 0.0f) {
        // The first line always shows: a label shorter than its font still says something.
        keep = std::min(keep, std::max<std::size_t>(
                                  1, static_cast<std::size_t>(std::floor(options.maxHeight / lineHeight + 1e-4f))));
    }
    // The list starts with one empty line, which must not count for empty text.
    if (chars.empty()) {
        keep = 0;
    }
    float widest = 0.0f;
    for (std::size_t l = 0; l < keep; ++l) {
        const std::vector<LineItem>& line = lines[l];
        // Trailing spaces take no room when the line is aligned.
        std::size_t end = line.size();
        while (end > 0 && line[end - 1].code == ' ') {
            --end;
        }
        float lineWidth = 0.0f;
        for (std::size_t i = 0; i < end; ++i) {
            lineWidth += line[i].advance;
        }
        widest = std::max(widest, lineWidth);
        float x = 0.0f;
        if (options.alignment == TextAlignment::Center) {
            // Centred lines start on a whole unit: 50 in a width of 101 gives 25.5, rounded to 26.
            // A line wider than alignWidth starts left of 0.
            x = std::round((options.alignWidth - lineWidth) * 0.5f);
        } else if (options.alignment == TextAlignment::Right) {
            x = options.alignWidth - lineWidth;
        }
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i].code != ' ') {
                out.glyphs.push_back({line[i].code,
                                      {x, static_cast<float>(l) * lineHeight},
                                      line[i].advance,
                                      line[i].color,
                                      line[i].index});
            }
            x += line[i].advance;
        }
    }
    out.lineCount = static_cast<int>(keep);
    out.printedSize = {widest, static_cast<float>(keep) * lineHeight};
    return out;
}

}  // namespace fen
