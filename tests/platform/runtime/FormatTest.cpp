/*
 * Fixes the text that composite format strings produce, as tables of format, arguments and
 * expected result run through FormatList. The behaviour follows .NET conventions: numbered items
 * with optional width and format, seven significant digits for float and fifteen for double.
 * Malformed items are copied through and do not fail.
 */
#include "platform/runtime/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace fen {
namespace {

struct FormatCase {
    std::string format;
    std::vector<FormatArg> args;
    std::string expected;
};

// Expectations do not stop the loop, so one run reports every failing row, each with its format
// string.
void ExpectCases(const std::vector<FormatCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(FormatList(c.format, c.args), c.expected) << "format " << c.format;
    }
}

// The extreme values matter because the magnitude of the smallest int64 does not fit in an int64,
// and the largest uint64 does not either. In "D3" the sign is not counted as a digit: -7 gives
// "-007".
TEST(FormatTest, IntegersAndGrouping) {
    ExpectCases({
        {"{0}", {5}, "5"},
        {"{0}", {-12}, "-12"},
        {"{0} of {1}", {3, 10}, "3 of 10"},
        {"{1}{0}{1}", {1, 2}, "212"},
        {"{0:n0}", {0}, "0"},
        {"{0:n0}", {999}, "999"},
        {"{0:n0}", {1000}, "1,000"},
        {"{0:n0}", {1234567}, "1,234,567"},
        {"{0:N0}", {-1234567}, "-1,234,567"},
        {"{0:n0}", {std::numeric_limits<std::int64_t>::max()}, "9,223,372,036,854,775,807"},
        {"{0:n0}", {std::numeric_limits<std::int64_t>::min()}, "-9,223,372,036,854,775,808"},
        {"{0:n0}", {std::numeric_limits<std::uint64_t>::max()}, "18,446,744,073,709,551,615"},
        {"{0:N1}", {3}, "3.0"},
        {"{0:N}", {1234}, "1,234.00"},
        {"{0:D3}", {7}, "007"},
        {"{0:D3}", {-7}, "-007"},
        {"{0:G2}", {12345}, "1.2E+04"},
    });
}

TEST(FormatTest, CustomDigitFormats) {
    ExpectCases({
        {"{0:00}", {5}, "05"},
        {"{0:00}", {0}, "00"},
        {"{0:00}", {12}, "12"},
        {"{0:00}", {123}, "123"},
        {"{0:00}", {-5}, "-05"},
        {"{0:00}:{1:00}", {4, 7}, "04:07"},
        {"{0:00}", {5.6f}, "06"},
        {"{0:000}", {2.5f}, "003"},
        {"{0:#,##0}", {1234567}, "1,234,567"},
        {"{0:#,##0}", {12}, "12"},
        {"{0:0.0}", {2.25f}, "2.3"},
        {"{0:0.00}", {2}, "2.00"},
        {"{0:0.##}", {2.5f}, "2.5"},
        {"{0:0.##}", {2.0f}, "2"},
        {"{0:#.##}", {0.5f}, ".5"},
        {"{0:0.00}", {-0.001f}, "0.00"},
        {"{0:0'%'}", {45}, "45%"},
        {"{0:0 pcs}", {7}, "7 pcs"},
    });
}

// Exponent form begins where seven digits no longer reach: 1234567 stays plain and 12345678
// becomes "1.234568E+07". On the small side 0.0001 is still plain and 0.00001 is not.
TEST(FormatTest, FloatsInGeneralFormWithSevenDigits) {
    ExpectCases({
        {"{0}", {2.0f}, "2"},
        {"{0}", {1.5f}, "1.5"},
        {"{0}", {0.25f}, "0.25"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {-2.5f}, "-2.5"},
        {"{0}", {1.0f / 3.0f}, "0.3333333"},
        {"{0}", {3.14159274f}, "3.141593"},
        {"{0}", {1234567.0f}, "1234567"},
        {"{0}", {12345678.0f}, "1.234568E+07"},
        {"{0}", {16777216.0f}, "1.677722E+07"},
        {"{0}", {100000000.0f}, "1E+08"},
        {"{0}", {0.0001f}, "0.0001"},
        {"{0}", {0.00001f}, "1E-05"},
        {"{0}", {0.000012345f}, "1.2345E-05"},
        {"{0}", {1.0e-30f}, "1E-30"},
        {"{0}", {-0.0f}, "0"},
        {"{0}", {0.0f}, "0"},
        // Exact ties at the seventh digit round away from zero.
        {"{0}", {1234567.5f}, "1234568"},
        {"{0}", {1234566.5f}, "1234567"},
        {"{0}", {123456.25f}, "123456.3"},
        {"{0}", {std::numeric_limits<float>::quiet_NaN()}, "NaN"},
        {"{0}", {std::numeric_limits<float>::infinity()}, "Infinity"},
        {"{0}", {-std::numeric_limits<float>::infinity()}, "-Infinity"},
        {"{0:G3}", {1234.5f}, "1.23E+03"},
        {"{0:G9}", {0.1f}, "0.100000001"},
        {"{0:g}", {0.00001f}, "1e-05"},
    });
}

// 1e15 has sixteen digits before the point, one more than the precision, so it switches to
// exponent form; 123456789012345 has exactly fifteen and does not.
TEST(FormatTest, DoublesUseFifteenDigits) {
    ExpectCases({
        {"{0}", {0.1}, "0.1"},
        {"{0}", {1.0 / 3.0}, "0.333333333333333"},
        {"{0}", {123456789012345.0}, "123456789012345"},
        {"{0}", {1e15}, "1E+15"},
        {"{0}", {-300.5}, "-300.5"},
    });
}

// Rounding starts from the decimal digits the value shows, not from its binary value. 0.35f is
// stored slightly below 0.35, yet it shows as 0.35 and so gives "0.4". A carry can add a group:
// 999.96 becomes "1,000.0".
TEST(FormatTest, FixedDecimalsRoundTheShownDigitsAwayFromZero) {
    ExpectCases({
        {"{0:N1}", {2.5f}, "2.5"},
        {"{0:N1}", {0.25f}, "0.3"},
        {"{0:N1}", {0.35f}, "0.4"},
        {"{0:N1}", {0.05f}, "0.1"},
        {"{0:N1}", {-0.25f}, "-0.3"},
        {"{0:N1}", {-0.04f}, "0.0"},
        {"{0:N1}", {0.15}, "0.2"},
        {"{0:N1}", {1234.56f}, "1,234.6"},
        {"{0:N1}", {999.96f}, "1,000.0"},
        {"{0:n0}", {0.5f}, "1"},
        {"{0:n0}", {1234567.0f}, "1,234,567"},
        {"{0:F2}", {1.005f}, "1.01"},
        {"{0:F0}", {-2.5}, "-3"},
        {"{0:F1}", {12345.5f}, "12345.5"},
    });
}

// A positive width pads on the left, a negative one on the right, and text longer than the width
// is not cut. The width applies after formatting: "1,234,567" has nine characters, so 12 adds
// three blanks.
TEST(FormatTest, AlignmentCountsUtf16Units) {
    ExpectCases({
        {"{0,12}", {"abc"}, "         abc"},
        {"{0,-6}|", {42}, "42    |"},
        {"{0,2}", {"abcd"}, "abcd"},
        {"{0,12:n0}", {1234567}, "   1,234,567"},
        {"{0, 4}", {7}, "   7"},
        // Two Hangul syllables are two units; a character beyond the basic plane is a surrogate pair.
        {"{0,5}", {"\xEA\xB0\x80\xEB\x82\x98"}, "   \xEA\xB0\x80\xEB\x82\x98"},
        {"{0,3}", {"\xF0\x9F\x98\x80"}, " \xF0\x9F\x98\x80"},
    });
    // One unit for "a", one for the syllable and two for the surrogate pair.
    EXPECT_EQ(Utf16Length("a\xEA\xB0\x80\xF0\x9F\x98\x80"), 4u);
}

// In "{{{0}}}" the outer pairs become single braces and the inner one is the item, hence "{1}".
TEST(FormatTest, TextsBoolsAndBraces) {
    ExpectCases({
        {"{0}", {"plain"}, "plain"},
        {"{0:n0}", {"text ignores formats"}, "text ignores formats"},
        {"{0}/{1}", {true, false}, "True/False"},
        {"{{0}}", {1}, "{0}"},
        {"{{{0}}}", {1}, "{1}"},
        {"no items", {}, "no items"},
        {"", {}, ""},
    });
}

// An index without an argument counts as malformed too. So do oversized widths, which would
// otherwise ask for a million blanks or overflow a 32-bit number.
TEST(FormatTest, MalformedItemsAreCopiedAsWritten) {
    ExpectCases({
        {"{1}", {5}, "{1}"},
        {"a {0", {5}, "a {0"},
        {"{x}", {5}, "{x}"},
        {"{}", {5}, "{}"},
        {"{0,x}", {5}, "{0,x}"},
        {"{-1}", {5}, "{-1}"},
        {"{0,1000000}", {5}, "{0,1000000}"},
        {"{0,99999999999}", {5}, "{0,99999999999}"},
        {"lone } brace", {}, "lone } brace"},
    });
}

// The variadic form must take mixed argument types in one call and apply the same rules as the
// list form.
TEST(FormatTest, VariadicFormMatchesList) {
    const std::string name = "Bow";
    EXPECT_EQ(Format("{0} x{1:n0} ({2})", name, 12000, 0.5f), "Bow x12,000 (0.5)");
    EXPECT_EQ(FormatValue(1234567, "n0"), "1,234,567");
    EXPECT_EQ(FormatValue(0.75f), "0.75");
}

}  // namespace
}  // namespace fen
