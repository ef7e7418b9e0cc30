/*
 * Covers the small text helpers: splitting, replacing, trimming, ASCII case handling,
 * placeholders, and the escaping of fields. Inputs include UTF-8 text, because the helpers work on
 * byte strings and must not damage characters outside ASCII. The field test also checks ParseExact
 * from the parsing header, which is stricter than the TryParse functions.
 */
#include "platform/runtime/Text.h"

#include "platform/runtime/Parse.h"

#include <gtest/gtest.h>

#include <vector>

namespace fen {
namespace {

using Pieces = std::vector<std::string>;

// There is always one piece more than there are separators, so ",a," gives three and an empty text
// gives one empty piece.
TEST(TextTest, SplitKeepsEmptyPieces) {
    const std::vector<std::pair<std::string, Pieces>> cases = {
        {"a,b,c", {"a", "b", "c"}}, {"a,,b", {"a", "", "b"}}, {",a,", {"", "a", ""}}, {"", {""}}, {"abc", {"abc"}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Split(text, ','), expected) << text;
    }
    // The second argument is a set of separator characters, not a sequence to match: either one
    // ends a piece.
    EXPECT_EQ(Split("1|2&3|4", "|&"), (Pieces{"1", "2", "3", "4"}));
}

TEST(TextTest, ReplaceEveryOccurrence) {
    EXPECT_EQ(Replace("aaa", "a", "bb"), "bbbbbb");
    EXPECT_EQ(Replace("abab", "ab", ""), "");
    EXPECT_EQ(Replace("aaaa", "aa", "a"), "aa");  // left to right, no rescan
    // An empty search text matches nowhere and leaves the input as it is.
    EXPECT_EQ(Replace("text", "", "x"), "text");
    EXPECT_EQ(Replace("text", "zz", "x"), "text");
}

TEST(TextTest, Trim) {
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(Trim("\xE3\x80\x80word\xC2\xA0"), "word");  // ideographic and no-break spaces
    // The last byte, 0x80, also ends the ideographic space above. Trimming must therefore compare
    // whole characters, or it would cut this one apart.
    EXPECT_EQ(Trim("\xEA\xB0\x80"), "\xEA\xB0\x80");      // a Hangul syllable is not space
    // A caller's set replaces the default one, and its characters are stripped singly, so the lone
    // "\r" at the end goes as well.
    EXPECT_EQ(Trim("\r\nline\r", "\r\n"), "line");
    EXPECT_EQ(Trim("xx", "x"), "");
}

TEST(TextTest, LowerCaseIsAsciiOnly) {
    EXPECT_EQ(ToLowerAscii("GameData/Table_TEXT"), "gamedata/table_text");
    // The literal is split because B and C are hex digits and would otherwise be read as part of
    // the \x84 escape. The two leading bytes must come through unchanged.
    EXPECT_EQ(ToLowerAscii("\xC3\x84"
                           "BC"),
              "\xC3\x84"
              "bc");
    EXPECT_EQ(ToLowerAscii("KR"), "kr");
}

TEST(TextTest, Placeholders) {
    // All occurrences of the chosen placeholder are filled in, while other placeholders stay in
    // the text for a later call.
    EXPECT_EQ(ReplacePlaceholder("Hire @name@ for @count@ gold (@count@)", Placeholder::Count, "1,000"),
              "Hire @name@ for 1,000 gold (1,000)");
    EXPECT_EQ(ReplacePlaceholder("@name@: @comment@", Placeholder::Name, "Guard"), "Guard: @comment@");
    EXPECT_EQ(ReplacePlaceholder("@comment@", Placeholder::Comment, "[FF0000]hot[-]"), "[FF0000]hot[-]");
}

}  // namespace
}  // namespace fen

namespace fen {
namespace {

TEST(TextFieldTest, EscapedFieldsRoundTripAndBadEscapesAreRefused) {
    // The explicit length of 5 keeps the embedded NUL and the x after it; without it the string
    // would end at "nul".
    const std::string texts[] = {"", "plain", "tab\there", "lines\r\nand\\slash", std::string("nul\0x", 5), "한글"};
    for (const std::string& text : texts) {
        const std::string escaped = EscapeField(text);
        // Escaped text must be free of tabs, line breaks and NUL, so that it can sit in a record
        // that uses them as delimiters. The length of 4 again keeps the NUL in the searched set.
        EXPECT_EQ(escaped.find_first_of(std::string("\t\r\n\0", 4)), std::string::npos);
        EXPECT_EQ(UnescapeField(escaped), text);
    }
    // A backslash with nothing after it, or before an unknown letter, makes the whole field fail
    // instead of being passed through.
    EXPECT_EQ(UnescapeField("ends\\"), std::nullopt);
    EXPECT_EQ(UnescapeField("\\q"), std::nullopt);
    EXPECT_TRUE(EqualsIgnoreCaseAscii("Table_Text", "table_TEXT"));
    EXPECT_FALSE(EqualsIgnoreCaseAscii("Table", "Tables"));
    EXPECT_EQ(ParseExact<int>("42"), 42);
    // Unlike TryParseInt32, which skips surrounding whitespace, ParseExact refuses it. For an
    // unsigned type a minus sign is refused too, not wrapped to a large value.
    EXPECT_EQ(ParseExact<int>(" 42"), std::nullopt);
    EXPECT_EQ(ParseExact<unsigned>("-1"), std::nullopt);
}

}  // namespace
}  // namespace fen
