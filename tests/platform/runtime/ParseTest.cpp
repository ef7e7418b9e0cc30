/*
 * Pins which texts the number parsers accept, which they refuse with an empty optional, and what
 * happens at the limits of each type. Integer and floating-point cases are mostly tables of text
 * and expected result. The last test switches the process to a comma-decimal locale and repeats a
 * few parses and one formatting call, whose results must stay the same.
 */
#include "platform/runtime/Parse.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Format.h"

namespace fen {
namespace {

// Surrounding whitespace, one sign and leading zeros are accepted. The whole remaining text must
// be ASCII digits, so separators, fractions, hex prefixes and inner spaces are refused. Values
// outside the range give no result and are not clamped: 2147483647 parses, 2147483648 does not.
TEST(ParseTest, Int32) {
    const std::vector<std::pair<std::string, std::optional<std::int32_t>>> cases = {
        {"12", 12},
        {" 12 ", 12},
        {"\t-7\r\n", -7},
        {"+7", 7},
        {"-0", 0},
        {"007", 7},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"1.0", std::nullopt},
        {"1,000", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {"+-1", std::nullopt},
        {"- 1", std::nullopt},
        {"1 2", std::nullopt},
        {"\xD9\xA3", std::nullopt},  // an Arabic-Indic digit
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(TryParseInt32(text), expected) << "'" << text << "'";
    }
    // The fallback is returned only on failure; text that parses ignores it.
    EXPECT_EQ(ParseInt32Or("x", -1), -1);
    EXPECT_EQ(ParseInt32Or("41", -1), 41);
}

TEST(ParseTest, Int64) {
    EXPECT_EQ(TryParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(TryParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(TryParseInt64("9223372036854775808"), std::nullopt);
    // This is 2 to the power 64, which would wrap round to 0 in unsigned 64-bit arithmetic, so
    // overflow has to be noticed and not merely inferred from a negative result.
    EXPECT_EQ(TryParseInt64("18446744073709551616"), std::nullopt);
    EXPECT_EQ(TryParseInt64("5000000000"), 5000000000LL);
}

// Too large and too small are treated differently: "1e400" gives no result, while "1e-400"
// underflows to an accepted 0.0. Digits may be missing on one side of the point, as in ".5" and
// "2.", but not on both. Spelled-out infinities and NaN are refused.
TEST(ParseTest, Double) {
    const std::vector<std::pair<std::string, std::optional<double>>> cases = {
        {"1.5", 1.5},
        {"-0.25", -0.25},
        {".5", 0.5},
        {"2.", 2.0},
        {"1e3", 1000.0},
        {"1E-3", 0.001},
        {"2.5e+2", 250.0},
        {" 3.25 ", 3.25},
        {"+4", 4.0},
        {"0.1", 0.1},
        {"1e-400", 0.0},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"Infinity", std::nullopt},
        {"nan", std::nullopt},
        {"NaN", std::nullopt},
        {"1e400", std::nullopt},
        {"1,5", std::nullopt},
        {"1,000.5", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1.2.3", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"1.5f", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // The comparison is exact, so "0.1" must yield the very double that the literal 0.1
        // denotes.
        EXPECT_EQ(TryParseDouble(text), expected) << "'" << text << "'";
    }
}

TEST(ParseTest, Float) {
    EXPECT_EQ(TryParseFloat("0.1"), 0.1f);
    EXPECT_EQ(TryParseFloat("-1.75"), -1.75f);
    EXPECT_EQ(TryParseFloat("3.4e38"), 3.4e38f);
    // The largest finite float is about 3.4028e38, so 3.4e38 fits and 3.5e38 is refused, although
    // a double could hold it.
    EXPECT_EQ(TryParseFloat("3.5e38"), std::nullopt);
    EXPECT_EQ(TryParseFloat("1e-50"), 0.0f);
    EXPECT_EQ(TryParseFloat("nan"), std::nullopt);
}

// A comma-decimal process locale must change neither parsing nor formatting.
TEST(ParseTest, IgnoresProcessLocale) {
    const char* chosen = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        // setlocale returns null and changes nothing when the locale is not installed, so the loop
        // can simply try the next name, and skipping the test leaves nothing to restore.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        GTEST_SKIP() << "no comma-decimal locale installed (apt-get install locales; locale-gen de_DE.UTF-8)";
    }
    // Without a comma as decimal point, the checks below would pass without proving anything.
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',') << chosen;
    EXPECT_EQ(TryParseDouble("1.5"), 1.5);
    EXPECT_EQ(TryParseDouble("1,5"), std::nullopt);
    EXPECT_EQ(TryParseFloat("0.25"), 0.25f);
    EXPECT_EQ(Format("{0} {1:N1} {2:n0}", 1.5f, 1234.56f, 1234567), "1.5 1,234.6 1,234,567");
    // The locale belongs to the whole process, so it is put back for tests that run later.
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace fen
