// Markup, decoding and line breaking with fixed metrics: every character 10 wide, lines 20 apart.

#include <gtest/gtest.h>

#include "platform/widgets/TextLayout.h"

namespace fen::test {
namespace {

// Stands in for a font, so expected widths can be worked out by counting: n characters are 10 * n
// wide, less 3 for each "A" directly followed by "V".
class FixedMetrics : public GlyphMetrics {
  public:
    // One emoji plays the glyph the font lacks and resolves to the replacement character; every
    // other code is returned as it is.
    char32_t Resolve(char32_t code) const override { return code == U'\U0001F600' ? kReplacementCharacter : code; }
    float Advance(char32_t) const override { return 10.0f; }
    float LineHeight() const override { return 20.0f; }
    float Kerning(char32_t left, char32_t right) const override { return left == 'A' && right == 'V' ? -3.0f : 0.0f; }
};

std::u32string Shown(const std::string& text) {
    std::u32string out;
    for (const MarkedChar& c : ParseMarkup(text)) {
        out.push_back(c.code);
    }
    return out;
}

// The laid-out lines as text, one string per line (spaces dropped by the layout come back from the gaps).
std::vector<std::u32string> Lines(const TextLayout& layout) {
    // Sized by the layout's line count and not from the glyphs, because an empty line has no glyph
    // that would reveal it.
    std::vector<std::u32string> lines(static_cast<std::size_t>(layout.lineCount));
    std::vector<float> pen(lines.size(), 0.0f);
    for (const LaidGlyph& g : layout.glyphs) {
        // Lines are 20 apart, so dividing the glyph's y by 20 gives its line number.
        const auto line = static_cast<std::size_t>(g.origin.y / 20.0f);
        // A gap before a glyph is turned back into spaces of 10. In "ab cd" the pen stands at 20
        // after "b" and "c" starts at 30, so one space is added. The 1.0 of slack absorbs
        // rounding, and a kerned glyph starts before the pen and adds nothing.
        while (pen[line] + 1.0f < g.origin.x) {
            lines[line].push_back(' ');
            pen[line] += 10.0f;
        }
        lines[line].push_back(g.code);
        pen[line] = g.origin.x + g.advance;
    }
    return lines;
}

TEST(TextLayoutTest, Utf8DecodesAndEachBadSequenceShowsOneReplacement) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // A bad sequence gives one replacement however many bytes it has, and decoding picks up again
    // at the next character, as the "!" shows. The last text is split into two literals because a
    // hex escape takes every hex digit that follows: written together, the "A" would become part
    // of the escape.
    const Case cases[] = {
        {"Ab", U"Ab"},
        {"\xEC\x95\x88\xEB\x85\x95", U"안녕"},
        {"a\xFFz", U"a\uFFFDz"},
        {"\xC0\xAF", U"\uFFFD"},          // overlong
        {"\xED\xA0\x80!", U"\uFFFD!"},    // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD"},  // past U+10FFFF
        {"x\xE2\x82", U"x\uFFFD"},        // cut short
        {"\xE2\x82"
         "A",
         U"\uFFFDA"},  // cut short before a new character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.text), c.expected) << c.text;
    }
}

TEST(TextLayoutTest, ColourTagsNestAndMalformedOnesShowAsText) {
    struct Case {
        std::string text;
        std::u32string shown;
    };
    // A tag needs exactly six hex digits, in either case, and a closing bracket; anything else is
    // shown as typed. A "[-]" with no colour to end is still a tag and vanishes.
    const Case cases[] = {
        {"[FF0000]red[-]", U"red"},
        {"[ff0000]a[00FF00]b[-]c[-]d", U"abcd"},
        {"[FF00]x", U"[FF00]x"},
        {"[GG0000]x", U"[GG0000]x"},
        {"[FF0000x", U"[FF0000x"},
        {"[-]", U""},
        {"[]", U"[]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(c.text), c.shown) << c.text;
    }
    // Colours behave as a stack: "b" is green inside red, the first "[-]" brings red back for "c",
    // and the second returns to the white default for "d".
    const std::vector<MarkedChar> nested = ParseMarkup("[ff0000]a[00FF00]b[-]c[-]d");
    ASSERT_EQ(nested.size(), 4u);
    EXPECT_EQ(nested[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(nested[1].color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(nested[2].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(nested[3].color, glm::vec4(1, 1, 1, 1));
}

TEST(TextLayoutTest, LinesBreakAtNewlinesWrapAtSpacesAndInsideLongWords) {
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<std::u32string> lines;
        // The width of the widest line and 20 for each line, empty ones included.
        glm::vec2 printed;
    };
    // A width of 0 means no limit. "ab cd" needs 50, so at 40 it breaks at the space, which then
    // counts for neither line. In "ab cdefgh" the second word is 60 wide on its own, so it starts
    // a new line and is cut after four characters. "AVAV" is 40 - 3 - 3 = 34 and just fits. In
    // "AAAV" the "V" would end at 37, so it wraps and starts at 0 without the -3.
    const Case cases[] = {
        {"ab cd", 0.0f, {U"ab cd"}, {50, 20}},
        {"ab\ncd", 0.0f, {U"ab", U"cd"}, {20, 40}},
        {"ab\n\ncd", 0.0f, {U"ab", U"", U"cd"}, {20, 60}},
        {"ab cd", 40.0f, {U"ab", U"cd"}, {20, 40}},
        {"ab cd ef", 50.0f, {U"ab cd", U"ef"}, {50, 40}},
        {"abcdef", 40.0f, {U"abcd", U"ef"}, {40, 40}},
        {"ab cdefgh", 40.0f, {U"ab", U"cdef", U"gh"}, {40, 60}},
        {"[FF0000]ab[-] cd", 40.0f, {U"ab", U"cd"}, {20, 40}},
        {"", 40.0f, {}, {0, 0}},
        // A kerned pair is narrower, and fits where it would not without.
        {"AV", 0.0f, {U"AV"}, {17, 20}},
        {"AVAV", 34.0f, {U"AVAV"}, {34, 20}},
        // No kerning across a break.
        {"AV A", 17.0f, {U"AV", U"A"}, {17, 40}},
        {"AAAV", 30.0f, {U"AAA", U"V"}, {30, 40}},
    };
    const FixedMetrics metrics;
    for (const Case& c : cases) {
        const TextLayout layout = LayOutText(ParseMarkup(c.text), metrics, {c.maxWidth, 0.0f, TextAlignment::Left, 0});
        EXPECT_EQ(Lines(layout), c.lines) << c.text;
        EXPECT_EQ(layout.printedSize, c.printed) << c.text;
    }
}

TEST(TextLayoutTest, AlignmentHeightCutAndTypedCount) {
    const FixedMetrics metrics;
    struct Case {
        TextAlignment alignment;
        float firstX;
    };
    // "abcd" is 40 wide in a width of 100, leaving 60: none of it goes before the text on the
    // left, half when centred, all of it on the right.
    for (const Case& c :
         {Case{TextAlignment::Left, 0.0f}, Case{TextAlignment::Center, 30.0f}, Case{TextAlignment::Right, 60.0f}}) {
        const TextLayout layout = LayOutText(ParseMarkup("abcd"), metrics, {100.0f, 0.0f, c.alignment, 100.0f});
        EXPECT_EQ(layout.glyphs.at(0).origin.x, c.firstX);
    }
    // Only whole lines that fit the height show.
    const TextLayout cut = LayOutText(ParseMarkup("a\nb\nc"), metrics, {0.0f, 45.0f, TextAlignment::Left, 0.0f});
    EXPECT_EQ(cut.lineCount, 2);
    EXPECT_EQ(cut.printedSize.y, 40.0f);
    EXPECT_EQ(LayOutText(ParseMarkup("a\nb"), metrics, {0.0f, 5.0f, TextAlignment::Left, 0.0f}).lineCount, 1);
    // Spaces are typed, tags and breaks are not; a missing glyph is its replacement.
    const TextLayout typed =
        LayOutText(ParseMarkup("[FF0000]a b[-]\nc\xF0\x9F\x98\x80"), metrics, {0.0f, 0.0f, TextAlignment::Left, 0.0f});
    // Typed are "a", the space, "b", "c" and the emoji, which makes 5. The space produces no
    // glyph, so there are 4 glyphs, and the last one has index 4 because indices count typed
    // characters and not glyphs.
    EXPECT_EQ(typed.shownCount, 5);
    ASSERT_EQ(typed.glyphs.size(), 4u);
    EXPECT_EQ(typed.glyphs[3].code, kReplacementCharacter);
    EXPECT_EQ(typed.glyphs[3].index, 4);
}

}  // namespace
}  // namespace fen::test
