// One table per conversion target: the row getters' parses and the cell values' conversions.

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <locale>

#include "datafile/common/CellParse.h"
#include "datafile/nlib/NDataStr.h"
#include "datafile/ts/TsDataReader.h"
#include "datafile/ts/TsDataStr.h"

namespace {

using TsLibs::TsDataReader;

// The value matters only when ok is true; for a refused text the tables expect T{} instead.
template <class T>
struct ConversionCase {
    const char* text;
    bool ok;
    T value;
};

// The cell is placed in the row directly instead of being split from a line, so a text that holds
// a TAB or a line end, such as "\t\v7\r\n", reaches the getter whole.
TsDataReader::Row RowOf(std::string text) {
    TsDataReader::Row row;
    row.values = {std::move(text)};
    row.LineType = DataFile::LineKind::LINE_DATA;
    return row;
}

// T picks the GetColumn overload under test. Both the returned flag and the value are checked, and
// a refused cell must leave T{} behind.
template <class T>
void RunGetterTable(const std::vector<ConversionCase<T>>& cases) {
    for (const auto& c : cases) {
        T value{};
        const bool ok = RowOf(c.text).GetColumn(0, &value);
        EXPECT_EQ(ok, c.ok) << "\"" << c.text << "\"";
        // Reals are compared within a few float steps here; exact bits are the concern of
        // PlainDecimalsReadAsTheNearestValue.
        if constexpr (std::is_floating_point_v<T>) {
            EXPECT_FLOAT_EQ(value, c.ok ? c.value : T{}) << "\"" << c.text << "\"";
        } else {
            EXPECT_EQ(value, c.ok ? c.value : T{}) << "\"" << c.text << "\"";
        }
    }
}

TEST(CellConversionTest, Int32Getter) {
    // White space around the number is dropped, but none may stand inside it, not even after the
    // sign. Digit-group commas are refused here, although the float getter takes them. The lowest
    // value is written as -2147483647 - 1 because 2147483648 does not fit an int literal before
    // the minus is applied.
    RunGetterTable<std::int32_t>({
        {"42", true, 42},
        {" 12 ", true, 12},
        {"\t\v7\r\n", true, 7},
        {"+7", true, 7},
        {"-7", true, -7},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"99999999999999999999999", false, 0},
        {"1.5", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"- 5", false, 0},
        {"5 5", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"1,000", false, 0},
        {"\xD9\xA3", false, 0},      // an Arabic-Indic digit
        {"\xEF\xBC\x91", false, 0},  // a full-width digit
    });
}

// The inline read of the usual real cell gives exactly ParseReal's float where it answers, and leaves every other
// text (too many digits, a bare point, a sign it does not take) to ParseReal.
TEST(CellConversionTest, ShortRealReadsAsTheFullParse) {
    struct Case {
        const char* text;
        // True where the short read must answer by itself; false where it must decline, even if
        // ParseReal would accept the text.
        bool shortRead;
    };
    // The limit lies in the count of digits, not in the value: 9999999 has seven and is taken,
    // while 16777215 has eight and is declined although a float holds it exactly. Leading zeros
    // count too, so 00000001.5 is declined. Four decimals pass in 0.0001, five do not in 0.00001.
    const Case cases[] = {
        {"0", true},         {"-0", true},       {"1.5", true},         {"-0.0", true},        {"9999999", true},
        {"999.9999", true},  {"0.0001", true},   {"-123.4567", true},   {"0.1", true},         {"16777215", false},
        {"16777217", false}, {"0.00001", false}, {"5.", false},         {".5", false},         {"-.5", false},
        {"+1.5", false},     {"1.2.3", false},   {"1e3", false},        {" 1", false},         {"1,5", false},
        {"-", false},        {"", false},        {"0.30000001", false}, {"00000001.5", false},
    };
    for (const Case& c : cases) {
        float fast = 42.0f;
        const bool read = DataFile::ParseShortReal(c.text, &fast);
        EXPECT_EQ(read, c.shortRead) << c.text;
        if (read) {
            float full = 0.0f;
            ASSERT_TRUE(DataFile::ParseReal(c.text, &full)) << c.text;
            // Comparing bytes tells -0 from 0, which == would call equal, and lets no rounding
            // difference through.
            EXPECT_EQ(std::memcmp(&fast, &full, sizeof fast), 0) << c.text << ": " << fast << " against " << full;
        }
    }
}

// The reads of a cell where it stands in a line take exactly the cells the view reads take, with their values,
// whether the text runs on past the line (eight and sixteen bytes at a time) or ends just after it; and the read of a
// cell whose size is known takes its plain digits.
TEST(CellConversionTest, InLineReadsTakeWhatTheViewReadsTake) {
    // The characters '/' and ':' stand just before '0' and just after '9' in ASCII, so "/000",
    // ":999" and "999:" catch a digit test that is off by one at either end. The lengths run from
    // empty past 8 and 16 up to 19 digits, to cross the block sizes of a read that takes several
    // bytes at a time.
    const char* const cells[] = {"0",
                                 "-0",
                                 "7",
                                 "-7",
                                 "+7",
                                 " 7",
                                 "7 ",
                                 "007",
                                 "1201",
                                 "0000",
                                 "9999",
                                 "12a4",
                                 ":999",
                                 "/000",
                                 "999:",
                                 "-123",
                                 "1 23",
                                 "1234567",
                                 "12345678",
                                 "123456789",
                                 "1234567890",
                                 "-12345678",
                                 "2147483647",
                                 "99999999999999999",
                                 "999999999999999999",
                                 "9223372036854775807",
                                 "",
                                 "-",
                                 "--1",
                                 "1.5",
                                 "-0.0",
                                 "1.",
                                 ".5",
                                 "-.5",
                                 "1.2.3",
                                 "999.9999",
                                 "1234.5678",
                                 "0.0001",
                                 "0.00001",
                                 "9999999",
                                 "99999999",
                                 "1e3",
                                 "1,000",
                                 "x",
                                 "5x",
                                 "5.x",
                                 "\xEF\xBC\x91"};
    for (const char* cell : cells) {
        const std::string_view text(cell);
        std::int32_t int32 = 0;
        std::int64_t int64 = 0;
        float real = 0.0f;
        // The view reads supply the expected answers, so the list above needs only texts. A cell
        // added there is compared in each of the eight surroundings below without further work.
        const bool int32Ok = DataFile::ParseShortInteger(text, &int32);
        const bool int64Ok = DataFile::ParseShortInteger(text, &int64);
        const bool realOk = DataFile::ParseShortReal(text, &real);
        // The cell ends at the line's end, at a TAB with nothing behind it, at a TAB with more
        // cells, or at a CR.
        for (const char* after : {"", "\t", "\tmore cells of the line", "\r\n"}) {
            for (const bool textGoesOn : {false, true}) {
                const std::string line = std::string(cell) + after;
                // The line's end is followed by a line end, then the text goes on or ends.
                const std::string whole = line + "\n" + (textGoesOn ? "and the next line of the text" : "");
                // Three limits are kept apart: the cell's end, the line's end, and the end of the
                // bytes that may be read. For the cell "7" with nothing after it, 2 bytes are
                // readable when the text stops and 31 when it goes on, which separates the byte by
                // byte path from the wide one.
                const char* const at = whole.data();
                const char* const end = at + line.size();
                const char* const readable = whole.data() + whole.size();
                const char* const cellEnd = at + text.size();
                const std::string label = line + (textGoesOn ? " (text goes on)" : "");
                std::int32_t int32At = 0;
                std::int64_t int64At = 0;
                float realAt = 0.0f;
                // A cell that runs into CR LF is no number: its end is neither a TAB nor the line's end.
                const bool ends = after[0] != '\r';
                // Success is reported as a pointer just past the cell, so a caller can go on from
                // the TAB or the line's end; nullptr means the cell was not taken.
                EXPECT_EQ(DataFile::ParseShortIntegerAt(at, end, readable, &int32At),
                          int32Ok && ends ? cellEnd : nullptr)
                    << label;
                EXPECT_EQ(DataFile::ParseShortIntegerAt(at, end, readable, &int64At),
                          int64Ok && ends ? cellEnd : nullptr)
                    << label;
                EXPECT_EQ(DataFile::ParseShortRealAt(at, end, readable, &realAt), realOk && ends ? cellEnd : nullptr)
                    << label;
                // Values are compared only after success. What a declined read leaves in its
                // output is not fixed by this test.
                if (int32Ok && ends) {
                    EXPECT_EQ(int32At, int32) << label;
                }
                if (int64Ok && ends) {
                    EXPECT_EQ(int64At, int64) << label;
                }
                if (realOk && ends) {
                    EXPECT_EQ(std::memcmp(&realAt, &real, sizeof real), 0) << label;
                }
                // A cell of known size takes only the plain digits among what the integer reads take.
                if (!text.empty() && text.size() <= 8 && readable - at >= 8) {
                    // The condition above admits cells of one to eight bytes with at least eight
                    // readable bytes from their start. "7" at the end of the text has only 2 and
                    // is left out; with the next line behind it, it is read.
                    std::uint64_t digits = 0;
                    // A minus sign is taken off from what the integer read accepts. The CR case
                    // needs no exception here, because the size is given and the bytes after the
                    // cell must not affect the answer.
                    const bool plain = int64Ok && text[0] != '-';
                    EXPECT_EQ(DataFile::ParseDigitsOfSize8(at, text.size(), &digits), plain) << label;
                    if (plain) {
                        EXPECT_EQ(static_cast<std::int64_t>(digits), int64) << label;
                    }
                    // Cells of exactly four bytes go through the fixed-width read as well and must
                    // agree with it, including the refusals such as "12a4" and "1 23".
                    if (text.size() == 4) {
                        std::uint64_t four = 0;
                        EXPECT_EQ(DataFile::ParseFourDigits(at, &four), plain) << label;
                        if (plain) {
                            EXPECT_EQ(static_cast<std::int64_t>(four), int64) << label;
                        }
                    }
                }
            }
        }
    }
}

// The limits of each type are paired with the first value beyond them, so a parse through a wider
// type that forgets the range check shows up.
TEST(CellConversionTest, OtherIntegerGetters) {
    RunGetterTable<std::int64_t>({{"9223372036854775807", true, INT64_MAX},
                                  {"-9223372036854775808", true, INT64_MIN},
                                  {"9223372036854775808", false, 0}});
    RunGetterTable<std::uint64_t>({{"18446744073709551615", true, UINT64_MAX}, {"18446744073709551616", false, 0}});
    // An unsigned type refuses a negative number but takes "-0", whose value is still in range.
    RunGetterTable<std::uint32_t>(
        {{"4294967295", true, 4294967295u}, {"4294967296", false, 0}, {"-1", false, 0}, {"-0", true, 0}});
    RunGetterTable<std::int16_t>({{"-32768", true, -32768}, {"32768", false, 0}});
    RunGetterTable<std::uint16_t>({{"65535", true, 65535}, {"65536", false, 0}});
    // Cut down to eight bits, 256 would become 0 and 300 would become 44; both must be reported as
    // failures instead.
    RunGetterTable<std::uint8_t>({{"255", true, 255}, {"256", false, 0}, {"300", false, 0}});
    RunGetterTable<std::int8_t>({{"-128", true, -128}, {"127", true, 127}, {"128", false, 0}});
}

TEST(CellConversionTest, FloatGetter) {
    // Commas may stand only among the digits before the point: "1,000.5" is 1000.5, while ",5" and
    // "1.5,0" fail. A value too small for a float succeeds as 0, but one too large fails. An
    // exponent needs at least one digit, and the words for infinity and NaN are refused in any of
    // the spellings listed.
    RunGetterTable<float>({
        {"1.5", true, 1.5f},    {" 2.5 ", true, 2.5f},      {"-0.25", true, -0.25f},
        {"+.5e1", true, 5.0f},  {".5", true, 0.5f},         {"5.", true, 5.0f},
        {"1e3", true, 1000.0f}, {"1E-2", true, 0.01f},      {"1,000.5", true, 1000.5f},
        {"1,5", true, 15.0f},  // "," is the digit-group separator, never a decimal point
        {"1e-50", true, 0.0f},  {"3.4e39", false, 0},       {"inf", false, 0},
        {"-inf", false, 0},     {"nan", false, 0},          {"NaN", false, 0},
        {"Infinity", false, 0}, {"\xE2\x88\x9E", false, 0}, {"", false, 0},
        {".", false, 0},        {",5", false, 0},           {"1.5,0", false, 0},
        {"1e", false, 0},       {"1e+", false, 0},          {"e5", false, 0},
        {"1.2.3", false, 0},    {"0x1p3", false, 0},        {"1.5f", false, 0},
    });
}

TEST(CellConversionTest, DoubleGetter) {
    // More digits than a double can hold are rounded, not refused; only a magnitude beyond the
    // type's range, as in 1e309, fails.
    RunGetterTable<double>({{"0.1", true, 0.1},
                            {"1e308", true, 1e308},
                            {"1e309", false, 0},
                            {"123456789012345678901234567890", true, 1.2345678901234568e29},
                            {"0.000000000000000000000000000000000001", true, 1e-36}});
    double value = 0;
    ASSERT_TRUE(RowOf("-0").GetColumn(0, &value));
    // -0 compares equal to 0, so only the sign bit shows that the minus survived the parse.
    EXPECT_TRUE(std::signbit(value));
}

// Plain decimals, the tables' usual cells, must read bit for bit as the nearest value of the type; the sweep runs
// across the lengths where an exact short cut could round differently from a full parse.
template <class F>
void ExpectNearestForPlainDecimals() {
    // The fixed seed makes a failing text come up again on the next run. The unsigned
    // multiplication wraps modulo 2^64, which is well defined.
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper 31 bits are kept because the low bits of such a generator repeat after short
        // periods and would give poor digits.
        return seed >> 33;
    };
    // Each length is tried with the point in each possible place, 40 texts apiece, which comes to
    // 9200 texts for each type.
    for (int digits = 1; digits <= 20; ++digits) {
        for (int fraction = 0; fraction <= digits && fraction <= 24; ++fraction) {
            for (int trial = 0; trial < 40; ++trial) {
                std::string text;
                for (int d = 0; d < digits; ++d) {
                    // The point goes in just before the first fractional digit. Three digits with
                    // a fraction of 2 give d.dd, since the point falls at index 1; a fraction of 3
                    // puts it at index 0, where a leading "0." is written.
                    if (d == digits - fraction && fraction > 0) {
                        text += d == 0 ? "0." : ".";
                    }
                    text += static_cast<char>('0' + next() % 10);
                }
                // Odd trials are negative, so half of the texts cover the sign.
                if (trial % 2 == 1) {
                    text.insert(0, "-");
                }
                F expected{};
                // std::from_chars serves as the reference because it gives the nearest value and
                // ignores the locale. The sign is stepped over and put back by negation, which
                // also yields -0 for a negative text whose digits are all zero.
                const char* begin = text.data() + (text[0] == '-' ? 1 : 0);
                std::from_chars(begin, text.data() + text.size(), expected);
                if (text[0] == '-') {
                    expected = -expected;
                }
                F value{};
                ASSERT_TRUE(DataFile::ParseReal(text, &value)) << text;
                EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
            }
        }
    }
}

TEST(CellConversionTest, PlainDecimalsReadAsTheNearestValue) {
    ExpectNearestForPlainDecimals<float>();
    ExpectNearestForPlainDecimals<double>();
    // Edges of the values a float holds exactly.
    for (const char* text : {"16777216", "16777217", "16777218", "0.0000000001", "0.00000000001", "-0", "0.0"}) {
        // A float has 24 significant bits, so 16777217 lies halfway between two floats and rounds
        // to the even one, 16777216. Ten decimals need a division by 10^10, the largest power of
        // ten a float holds exactly; eleven go beyond it. Starting at 1 shows up a read that
        // succeeds for a zero without storing it.
        float value = 1.0f;
        float expected = 0.0f;
        const bool negative = text[0] == '-';
        std::from_chars(text + (negative ? 1 : 0), text + std::strlen(text), expected);
        ASSERT_TRUE(DataFile::ParseReal(text, &value)) << text;
        EXPECT_EQ(value, negative ? -expected : expected) << text;
        // The line above cannot tell -0 from 0, so the sign is checked separately.
        EXPECT_EQ(std::signbit(value), negative) << text;
    }
}

TEST(CellConversionTest, BoolGetter) {
    // Only these four spellings are taken, with exact case and no trimming. The cell value
    // conversion has other rules: it accepts "True" and outer spaces but refuses "1".
    RunGetterTable<bool>({{"1", true, true},
                          {"true", true, true},
                          {"0", true, false},
                          {"false", true, false},
                          {"True", false, false},
                          {" 1", false, false},
                          {"2", false, false},
                          {"yes", false, false},
                          {"", false, false}});
}

TEST(CellConversionTest, StringGetter) {
    // The backslashes are real characters in the cell, as a table file would hold them. The braced
    // CR LF mark turns into the two control characters, while the braced \t mark only loses its
    // braces and stays a backslash and a t.
    auto row = RowOf("a{\\r\\n}b");
    row.values.push_back("a{\\t}b");
    row.values.push_back("{\\t{\\r\\n}}");
    std::string text;
    ASSERT_TRUE(row.GetColumn(0, &text));
    EXPECT_EQ(text, "a\r\nb");
    ASSERT_TRUE(row.GetColumn(1, &text));
    EXPECT_EQ(text, "a\\tb");
    ASSERT_TRUE(row.GetColumn(2, &text));
    EXPECT_EQ(text, "{\\t\r\n}");  // CR LF first, then "{\t}" is no longer there
    // Passing false returns the cell as written. The form that returns the string has the opposite
    // default: it leaves the marks alone unless true is passed.
    ASSERT_TRUE(row.GetColumn(0, &text, false));
    EXPECT_EQ(text, "a{\\r\\n}b");
    EXPECT_EQ(row.GetColumn(0), "a{\\r\\n}b");
    EXPECT_EQ(row.GetColumn(0, true), "a\r\nb");
    // A column that is not there gives the text "(null)" as well as false, replacing what the
    // string held from the call before.
    EXPECT_FALSE(row.GetColumn(3, &text));
    EXPECT_EQ(text, "(null)");
    EXPECT_FALSE(row.GetColumn(-1, &text));
    EXPECT_EQ(text, "(null)");
    EXPECT_EQ(row.GetColumn(5), "(null)");
}

TEST(CellConversionTest, GettersReadPastTheLastColumnAsFailure) {
    TsDataReader::Row row;
    row.__parse_from("1\t2\t3\t4\t5");
    // Starting from 9 shows that a failed read overwrites the output with 0 instead of leaving the
    // old value.
    std::int32_t value = 9;
    EXPECT_FALSE(row.GetColumn(5, &value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(row.GetColumn(-1, &value));
    EXPECT_TRUE(row.GetColumn(4, &value));
    EXPECT_EQ(value, 5);
    std::int32_t empty = 9;
    // The column exists, but an empty cell is no number, so it fails in the same way as a missing
    // column.
    row.values[1] = "";
    EXPECT_FALSE(row.GetColumn(1, &empty));
    EXPECT_EQ(empty, 0);
}

TEST(CellConversionTest, ImmediateColumnsAreTriedFirstThenTheList) {
    TsDataReader::Row row;
    row.values = {"7", "8"};
    row.arrValues = std::vector<std::string>{"x"};
    std::int32_t value = 0;
    ASSERT_TRUE(row.GetColumn(0, &value));  // "x" does not convert, the list's "7" does
    EXPECT_EQ(value, 7);
    // Any text is a valid string, so the immediate column answers here and the list is not asked.
    EXPECT_EQ(row.GetColumn(0), "x");
    // There is no immediate column 1, so the list answers. The column count below still follows
    // the immediate columns alone and gives 1, not 2.
    EXPECT_EQ(row.GetColumn(1), "8");
    EXPECT_EQ(row.ColumnCount(), 1);
}

// --- cell values ---

template <class T>
void ExpectConverts(const char* text, T expected) {
    // Both cell types are given the same text and must give the same value, so a rule changed in
    // one has to be changed in the other.
    TsLibs::TsDataStr ts;
    ts.str = text;
    NLibCs::NDataStr n;
    n.str = text;
    if constexpr (std::is_floating_point_v<T>) {
        EXPECT_FLOAT_EQ(static_cast<T>(ts), expected) << text;
        EXPECT_FLOAT_EQ(static_cast<T>(n), expected) << text;
    } else {
        EXPECT_EQ(static_cast<T>(ts), expected) << text;
        EXPECT_EQ(static_cast<T>(n), expected) << text;
    }
}

template <class T>
void ExpectCastFails(std::optional<std::string> text, const std::string& message) {
    // Passing std::nullopt stands for a cell without text, which is a different state from an
    // empty one. Both types must report the same message, and it names NDataStr even when the cell
    // is a TsDataStr.
    TsLibs::TsDataStr ts;
    ts.str = text;
    NLibCs::NDataStr n;
    n.str = text;
    for (int which = 0; which < 2; ++which) {
        // The missing error has to be reported by hand, since a cast that returns normally would
        // otherwise pass. An exception of another type is not caught here and fails the test
        // through the framework.
        try {
            if (which == 0) {
                (void)static_cast<T>(ts);
            } else {
                (void)static_cast<T>(n);
            }
            ADD_FAILURE() << "no error for " << text.value_or("<absent>");
        } catch (const DataFile::InvalidCastError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

TEST(CellValueTest, Integers) {
    ExpectConverts<std::int32_t>("42", 42);
    ExpectConverts<std::int64_t>(" -42 ", -42);
    ExpectConverts<std::uint8_t>("42", 42);
    ExpectConverts<std::uint16_t>("65535", 65535);
    ExpectConverts<std::uint64_t>("18446744073709551615", UINT64_MAX);
    ExpectCastFails<std::uint8_t>("300", "InvalidCastException: NDataStr(300) to std::uint8_t.");
    ExpectCastFails<std::int32_t>("4.5", "InvalidCastException: NDataStr(4.5) to std::int32_t.");
    // An absent text and an empty one look alike in the message; both leave the brackets empty.
    ExpectCastFails<std::int32_t>(std::nullopt, "InvalidCastException: NDataStr() to std::int32_t.");
}

TEST(CellValueTest, Reals) {
    ExpectConverts<double>("42", 42.0);
    ExpectConverts<float>("4.5", 4.5f);
    ExpectConverts<double>("-1.25e2", -125.0);
    ExpectCastFails<double>("nan", "InvalidCastException: NDataStr(nan) to double.");
    ExpectCastFails<float>("", "InvalidCastException: NDataStr() to float.");
}

TEST(CellValueTest, Bools) {
    // Case and outer spaces do not matter here, but digits are refused, the reverse of what the
    // row getter does.
    ExpectConverts<bool>("True", true);
    ExpectConverts<bool>("  true  ", true);
    ExpectConverts<bool>("FALSE", false);
    ExpectCastFails<bool>("1", "InvalidCastException: NDataStr(1) to bool.");
    ExpectCastFails<bool>("yes", "InvalidCastException: NDataStr(yes) to bool.");
}

TEST(CellValueTest, Decimals) {
    // Results are compared as text because the scale belongs to the value: 1.50 keeps its last
    // zero. The sign may trail, so 5- is -5. At most 28 decimals are kept, so the 29 digits ending
    // in 6789 are rounded to end in 679. 79228162514264337593543950335 is 2^96 - 1, the largest
    // value, and one more is refused below.
    const std::vector<std::pair<const char*, const char*>> good = {
        {"1.50", "1.50"},
        {"-3", "-3"},
        {"5-", "-5"},
        {" +1,234.5 ", "1234.5"},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001"},
        {"0.12345678901234567890123456789", "0.1234567890123456789012345679"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"-0", "0"},
    };
    for (const auto& [text, shown] : good) {
        TsLibs::TsDataStr value;
        value.str = text;
        EXPECT_EQ(static_cast<DataFile::Decimal>(value).ToString(), shown) << text;
    }
    // An exponent is refused here, although the real conversions accept one, and so is a sign at
    // both ends.
    for (const char* bad : {"1e5", "79228162514264337593543950336", "--1", "-1-", "", ".", "1.2.3", "inf"}) {
        ExpectCastFails<DataFile::Decimal>(
            std::string(bad), "InvalidCastException: NDataStr(" + std::string(bad) + ") to DataFile::Decimal.");
    }
}

TEST(CellValueTest, DatesAndTimes) {
    TsLibs::TsDataStr value;
    value.str = " 2024-03-01 13:45:10.5 ";
    const auto when = static_cast<DataFile::DateTime>(value);
    // The last field counts units of 100 ns, so half a second is 5000000.
    EXPECT_EQ(when, (DataFile::DateTime{2024, 3, 1, 13, 45, 10, 5000000}));
    value.str = "03/01/2024";
    // With slashes the month comes first, so this is the first of March, and a missing time means
    // midnight.
    EXPECT_EQ(static_cast<DataFile::DateTime>(value), (DataFile::DateTime{2024, 3, 1, 0, 0, 0, 0}));
    value.str = "2024-02-29T23:59";
    EXPECT_EQ(static_cast<DataFile::DateTime>(value), (DataFile::DateTime{2024, 2, 29, 23, 59, 0, 0}));
    // The calendar is checked, not just the shape: 2023 has no 29 February. Hour 24 is refused,
    // and an hour needs its minutes.
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-03-01 24:00", "2024-03-01 12", "tomorrow", ""}) {
        ExpectCastFails<DataFile::DateTime>(
            std::string(bad), "InvalidCastException: NDataStr(" + std::string(bad) + ") to DataFile::DateTime.");
    }
}

TEST(CellValueTest, Strings) {
    // A cell without text converts to an empty string, where the number conversions throw for the
    // same state.
    EXPECT_EQ(static_cast<std::string>(TsLibs::TsDataStr::Empty()), "");
    EXPECT_FALSE(TsLibs::TsDataStr::Empty().str.has_value());
    NLibCs::NDataStr value;
    value.str = "MiXed";
    EXPECT_EQ(static_cast<std::string>(value), "MiXed");
    EXPECT_EQ(value.ToLower(), "mixed");
}

TEST(CellValueTest, Vectors) {
    auto vec = [](const char* text) {
        NLibCs::NDataStr value;
        value.str = text;
        return value;
    };
    // Brackets are optional, and text outside them is ignored. A missing closing bracket is
    // tolerated, but a closing one ahead of the opening one is not, as the refusals below show.
    EXPECT_EQ(static_cast<glm::vec2>(vec("(3, 4)")), glm::vec2(3, 4));
    EXPECT_EQ(static_cast<glm::vec2>(vec("3,4")), glm::vec2(3, 4));
    EXPECT_EQ(static_cast<glm::vec2>(vec("a(1,2)b")), glm::vec2(1, 2));
    EXPECT_EQ(static_cast<glm::vec2>(vec("((1,2)")), glm::vec2(1, 2));
    EXPECT_EQ(static_cast<glm::vec2>(vec("(1,2")), glm::vec2(1, 2));
    EXPECT_EQ(static_cast<glm::vec2>(vec("(1.5, -2)")), glm::vec2(1.5f, -2.0f));
    EXPECT_EQ(static_cast<glm::vec3>(vec("(1,2,3)")), glm::vec3(1, 2, 3));
    EXPECT_EQ(static_cast<glm::vec4>(vec("(1,2,3,4)")), glm::vec4(1, 2, 3, 4));
    // The number of parts must match the vector exactly; extra ones are not dropped and lacking
    // ones are not filled with 0. An empty part is refused too.
    EXPECT_THROW((void)static_cast<glm::vec2>(vec("(1,2,3)")), DataFile::InvalidCastError);
    EXPECT_THROW((void)static_cast<glm::vec4>(vec("(1,2,3)")), DataFile::InvalidCastError);
    EXPECT_THROW((void)static_cast<glm::vec3>(vec("(1,,2)")), DataFile::InvalidCastError);
    EXPECT_THROW((void)static_cast<glm::vec2>(vec(")(1,2)")), DataFile::InvalidCastError);
    try {
        (void)static_cast<glm::vec3>(vec("x"));
        ADD_FAILURE();
    } catch (const DataFile::InvalidCastError& error) {
        // This message ends without a full stop, while the Vector2 one below has it. The
        // comparison is exact, so the two wordings must stay different.
        EXPECT_STREQ(error.what(), "InvalidCastException: NDataStr(x) to Vector3");
    }
    try {
        (void)static_cast<glm::vec2>(vec("x"));
        ADD_FAILURE();
    } catch (const DataFile::InvalidCastError& error) {
        EXPECT_STREQ(error.what(), "InvalidCastException: NDataStr(x) to Vector2.");
    }
    // The split leaves spaces in place, as in " 2"; they are dropped later, when the part is
    // converted to a number.
    EXPECT_EQ(NLibCs::NDataStr::__SplitCoord("(1, 2)"), (std::vector<std::string>{"1", " 2"}));
    EXPECT_EQ(TsLibs::TsDataStr::__SplitCoord("1,2,3"), (std::vector<std::string>{"1", "2", "3"}));
    // Only the first bracketed group is split, and what follows its closing bracket is left out.
    EXPECT_EQ(TsLibs::TsDataStr::__SplitCoord("x(a,b)y(c)"), (std::vector<std::string>{"a", "b"}));
}

// Numbers never follow the process locale, even one whose decimal point is a comma.
TEST(CellConversionTest, NumbersIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied because a later setlocale call may overwrite the buffer the pointer
    // refers to.
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        // Skipping leaves the test here with nothing to restore, since a failed setlocale changes
        // nothing.
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (apt-get install locales; locale-gen de_DE.UTF-8)";
    }
    // The C++ global locale is set as well, because streams created afterwards take it up and not
    // the C setting alone.
    const std::locale previousGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    float f = 0;
    EXPECT_TRUE(RowOf("1.5").GetColumn(0, &f));
    EXPECT_FLOAT_EQ(f, 1.5f);
    // A German reading of this text would be 1.5; the comma must still be dropped as a group
    // separator, giving 15.
    EXPECT_TRUE(RowOf("1,5").GetColumn(0, &f));
    EXPECT_FLOAT_EQ(f, 15.0f);
    double d = 0;
    EXPECT_TRUE(RowOf("-2.25e1").GetColumn(0, &d));
    EXPECT_DOUBLE_EQ(d, -22.5);
    TsLibs::TsDataStr value;
    value.str = "0.75";
    EXPECT_DOUBLE_EQ(static_cast<double>(value), 0.75);
    EXPECT_EQ(static_cast<DataFile::Decimal>(value).ToString(), "0.75");
    // The C++ locale goes back first, because setting a named one also resets the C locale; the
    // saved C name must therefore be put back last. The checks above are non-fatal, so these lines
    // are reached even after a failure.
    std::locale::global(previousGlobal);
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
