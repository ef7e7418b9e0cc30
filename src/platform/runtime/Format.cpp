/*
 * Turns numbers, bools and texts into strings, either one value at a time or as arguments inside a
 * template. Finite numbers first become decimal digits with a scale; later steps round, group and
 * print those digits, so integers and reals share the same printing code. FormatList cuts a
 * template into items and hands each valid one's argument to FormatValue, which settles texts,
 * bools and non-finite reals itself and then picks a standard or a custom layout. Rounding has to
 * come before printing, because a carry can lengthen the integer part.
 */
#include "platform/runtime/Format.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace fen {
namespace {

// A number as decimal digits: value = 0.d1d2d3... x 10^scale. No trailing zeros; no digits means zero.
struct Digits {
    std::string digits;
    // Counts the digits before the decimal point and goes negative for small fractions: 1234.5 is
    // "12345" with scale 4, 1200 is "12" with scale 4, and 0.05 is "5" with scale -1.
    int scale = 0;
    bool negative = false;
};

// Restores the normal form after digits were cut or changed. When nothing is left the value is
// zero, so the scale and the sign are reset too; this is why -0.004 shown with two decimals prints
// "0.00" without a minus.
void TrimTrailingZeros(Digits& number) {
    while (!number.digits.empty() && number.digits.back() == '0') {
        number.digits.pop_back();
    }
    if (number.digits.empty()) {
        number.scale = 0;
        number.negative = false;
    }
}

Digits FromInteger(std::uint64_t magnitude, bool negative) {
    Digits number;
    number.negative = negative;
    if (magnitude == 0) {
        number.negative = false;
        return number;
    }
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    number.digits.assign(buffer, result.ptr);
    // The scale is taken before trimming, so the zeros about to be dropped still count: 1200 keeps
    // scale 4 while its digits shrink to "12".
    number.scale = static_cast<int>(number.digits.size());
    TrimTrailingZeros(number);
    number.negative = negative;
    return number;
}

// Keeps the first `count` digits, rounding the digit text half away from zero.
void RoundDigits(Digits& number, int count) {
    std::string& digits = number.digits;
    // With no digit beyond the cut there is nothing to round. A negative count means the cut lies
    // left of even the first digit's neighbour, as for 0.004 with one decimal (scale -2, count
    // -1), and the value becomes zero.
    if (count < 0 || static_cast<std::size_t>(count) >= digits.size()) {
        if (count < 0) {
            digits.clear();
        }
        TrimTrailingZeros(number);
        return;
    }
    // The first dropped digit decides alone, since a half and anything above it both go away from
    // zero. A count of 0 is valid here: 0.6 without decimals looks at the '6' and rounds to 1.
    const bool up = digits[static_cast<std::size_t>(count)] >= '5';
    digits.resize(static_cast<std::size_t>(count));
    if (up) {
        // The carry skips back over trailing nines, which would turn into zeros and be trimmed
        // anyway. If all kept digits are nines the number grows by one place: 9.99 cut to two
        // digits becomes "1" with scale 2, which is 10.
        int i = count;
        while (i > 0 && digits[static_cast<std::size_t>(i - 1)] == '9') {
            --i;
        }
        if (i > 0) {
            digits.resize(static_cast<std::size_t>(i));
            digits.back() = static_cast<char>(digits.back() + 1);
        } else {
            digits.assign(1, '1');
            number.scale += 1;
        }
    }
    TrimTrailingZeros(number);
}

// Scientific digits of a finite non-negative value with `count` significant digits, correctly rounded
// (exact ties to even): returns the digits and the decimal exponent of the first one.
std::pair<std::string, int> Scientific(double value, int count) {
    // Must hold the longest request made here, the 800 digits from FromReal, together with the
    // point and the exponent.
    char buffer[1100];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, count - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    int exponent = 0;
    const std::string_view exponentText = text.substr(e + 1);
    const char* first = exponentText.data();
    // std::from_chars accepts a minus but not a plus, so the '+' that to_chars writes has to be
    // skipped.
    if (*first == '+') {
        ++first;
    }
    std::from_chars(first, exponentText.data() + exponentText.size(), exponent);
    return {digits, exponent};
}

// Whether the decimal digits x 10^exponent read back as exactly the value: true for every exact tie, and
// cheap enough to skip the long expansion for nearly every value that is not one.
bool IsNearestTo(double value, const std::string& digits, int exponent) {
    std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
    double parsed = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    return parsed == value;
}

// The value to `precision` significant digits, rounding the exact binary value half away from zero.
Digits FromReal(double value, int precision) {
    Digits number;
    // Zero, negative zero included, is the empty digit string with no sign.
    if (value == 0.0) {
        return number;
    }
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    auto [digits, exponent] = Scientific(magnitude, precision);
    // to_chars breaks exact ties to even; the game's texts expect them away from zero. A tie needs the exact
    // expansion to end with a 5 right after the kept digits, so look closer only then.
    const auto [longer, longerExponent] = Scientific(magnitude, precision + 1);
    // Ending in 5 is not enough, because the longer text is itself rounded and the binary value
    // may lie slightly to either side of it. Reading the text back rules out most such values
    // before the costly expansion.
    if (longer.back() == '5' && IsNearestTo(magnitude, longer, longerExponent)) {
        // No double needs more than 767 significant digits, so 800 show the value exactly. Only
        // zeros after the 5 prove a real tie.
        const auto [exact, exactExponent] = Scientific(magnitude, 800);
        if (exactExponent == longerExponent &&
            exact.find_first_not_of('0', static_cast<std::size_t>(precision + 1)) == std::string::npos) {
            // Rounds the tie from the longer digits: the float 1048576.5 at 7 digits gives
            // "10485765" and becomes 1048577, where to_chars alone would have picked the even
            // 1048576.
            number.digits = longer;
            number.scale = longerExponent + 1;
            RoundDigits(number, precision);
            number.negative = negative && !number.digits.empty();
            return number;
        }
    }
    number.digits = digits;
    number.scale = exponent + 1;
    TrimTrailingZeros(number);
    number.negative = negative && !number.digits.empty();
    return number;
}

// Digit of the integer part at `position` (1 = units), '0' beyond the number.
char IntegerDigit(const Digits& number, int position) {
    // For 1200, stored as "12" with scale 4, position 4 maps to index 0 and position 2 to index 2,
    // past the end, which reads as a trimmed zero. A negative index is a place above the first
    // digit.
    const int index = number.scale - position;
    if (index < 0 || index >= static_cast<int>(number.digits.size())) {
        return '0';
    }
    return number.digits[static_cast<std::size_t>(index)];
}

// Digit of the fraction at `position` (1 = tenths).
char FractionDigit(const Digits& number, int position) {
    // For 0.05, stored as "5" with scale -1, position 1 gives index -1 and so '0', and position 2
    // gives index 0 and so '5'.
    const int index = number.scale + position - 1;
    if (index < 0 || index >= static_cast<int>(number.digits.size())) {
        return '0';
    }
    return number.digits[static_cast<std::size_t>(index)];
}

// Prints without rounding: digits beyond the requested decimals are just left out, so callers run
// RoundDigits first unless the value is an integer.
void AppendFixed(std::string& out, const Digits& number, int decimals, bool grouping) {
    if (number.negative) {
        out.push_back('-');
    }
    // At least the units place is printed, so 0.5 starts with "0" rather than with the point.
    const int integerDigits = std::max(number.scale, 1);
    for (int position = integerDigits; position >= 1; --position) {
        out.push_back(IntegerDigit(number, position));
        // A comma follows places 4, 7, 10 and so on, counted from the units, so 1234567 becomes
        // 1,234,567.
        if (grouping && position > 1 && (position - 1) % 3 == 0) {
            out.push_back(',');
        }
    }
    if (decimals > 0) {
        out.push_back('.');
        for (int position = 1; position <= decimals; ++position) {
            out.push_back(FractionDigit(number, position));
        }
    }
}

void AppendExponent(std::string& out, int exponent, char letter, int minDigits) {
    out.push_back(letter);
    out.push_back(exponent < 0 ? '-' : '+');
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    while (static_cast<int>(digits.size()) < minDigits) {
        digits.insert(digits.begin(), '0');
    }
    out += digits;
}

// General form of digits already rounded to `maxDigits`: plain unless the exponent is too large or below -5.
void AppendGeneral(std::string& out, const Digits& number, int maxDigits, char exponentLetter) {
    if (number.negative) {
        out.push_back('-');
    }
    int pointPosition = number.scale;
    bool scientific = false;
    // The scale is one more than the scientific exponent. 0.0001 has scale -3 and stays plain,
    // while 0.00001 has scale -4 and prints as 1E-05. At the upper end, 7 digits allow 1234567 but
    // turn 12345678 into 1.234568E+07.
    if (pointPosition > maxDigits || pointPosition < -3) {
        pointPosition = 1;
        scientific = true;
    }
    std::size_t next = 0;
    const std::string& digits = number.digits;
    if (pointPosition > 0) {
        for (int i = 0; i < pointPosition; ++i) {
            out.push_back(next < digits.size() ? digits[next++] : '0');
        }
    } else {
        out.push_back('0');
    }
    // The zeros between the point and the first digit come from a negative point position: 0.05
    // has position -1 and gets one zero before its 5. Zero itself has no digits and position 0, so
    // it prints as a bare "0".
    if (next < digits.size() || pointPosition < 0) {
        out.push_back('.');
        for (int i = pointPosition; i < 0; ++i) {
            out.push_back('0');
        }
        out.append(digits, next, std::string::npos);
    }
    if (scientific) {
        AppendExponent(out, number.scale - 1, exponentLetter, 2);
    }
}

struct StandardFormat {
    char letter = 0;
    int precision = -1;  // -1 when no digits followed the letter
};

// Accepts a letter followed by at most two digits, and treats an empty format as the default G.
// Anything else returns nullopt and is read as a custom format by FormatValue, so "N2" is standard
// while "0.00" and "N100" are custom.
std::optional<StandardFormat> ParseStandard(std::string_view format) {
    if (format.empty()) {
        return StandardFormat{'G', -1};
    }
    const char letter = format[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
        return std::nullopt;
    }
    if (format.size() > 3) {
        return std::nullopt;
    }
    int precision = -1;
    if (format.size() > 1) {
        precision = 0;
        for (char c : format.substr(1)) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            precision = precision * 10 + (c - '0');
        }
    }
    return StandardFormat{letter, precision};
}

bool IsInteger(const FormatArg& value) {
    return value.GetKind() == FormatArg::Kind::Signed || value.GetKind() == FormatArg::Kind::Unsigned;
}

Digits IntegerDigits(const FormatArg& value) {
    if (value.GetKind() == FormatArg::Kind::Unsigned) {
        return FromInteger(value.Unsigned(), false);
    }
    const std::int64_t v = value.Signed();
    // Negating in unsigned arithmetic also works for the smallest 64-bit integer, whose magnitude
    // does not fit the signed type.
    const std::uint64_t magnitude = v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
    return FromInteger(magnitude, v < 0);
}

// Digits of a real for a format: 7 significant digits for a float, 15 for a double, more only where a general
// format asks for them.
Digits RealDigits(const FormatArg& value, char letter, int precision) {
    const bool single = value.GetKind() == FormatArg::Kind::Float;
    int digits = single ? 7 : 15;
    // The limit holds for N, F and custom formats whatever decimals they ask for: a float near
    // 1234567.9 keeps 7 digits and prints as 1,234,568.00 with N2.
    if ((letter == 'G' || letter == 'g') && precision > digits) {
        digits = single ? 9 : 17;
    }
    return FromReal(value.Real(), digits);
}

std::string NonFinite(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value < 0 ? "-Infinity" : "Infinity";
}

// Expects an integer or a finite real, which FormatValue ensures by handling the other kinds
// first. The case of the letter matters only for G, where it selects 'e' or 'E'.
std::string FormatStandard(const FormatArg& value, const StandardFormat& standard) {
    const bool integer = IsInteger(value);
    const char letter = standard.letter;
    const char upper = static_cast<char>(letter >= 'a' ? letter - 'a' + 'A' : letter);
    Digits number = integer ? IntegerDigits(value) : RealDigits(value, letter, standard.precision);
    std::string out;
    switch (upper) {
        case 'D':
            if (integer) {
                if (number.negative) {
                    out.push_back('-');
                }
                // The precision of D is a minimum width in digits and the sign is not counted: -5
                // with D2 gives "-05". Wider numbers are never cut.
                const int minimum = std::max(standard.precision, 1);
                for (int position = std::max(number.scale, minimum); position >= 1; --position) {
                    out.push_back(IntegerDigit(number, position));
                }
                return out;
            }
            break;
        case 'N':
        case 'F': {
            const int decimals = standard.precision >= 0 ? standard.precision : 2;
            // The scale plus the decimals is the number of stored digits left of the cut. For 0.05
            // with one decimal that is -1 + 1 = 0, so the 5 itself rounds and leaves 0.1.
            RoundDigits(number, number.scale + decimals);
            AppendFixed(out, number, decimals, upper == 'N');
            return out;
        }
        case 'G': {
            if (integer && standard.precision <= 0) {
                // Integers in the default form never switch to an exponent.
                AppendFixed(out, number, 0, false);
                return out;
            }
            int maxDigits = standard.precision;
            if (maxDigits <= 0) {
                maxDigits = value.GetKind() == FormatArg::Kind::Float ? 7 : 15;
            }
            RoundDigits(number, maxDigits);
            AppendGeneral(out, number, maxDigits, letter == 'g' ? 'e' : 'E');
            return out;
        }
        default:
            break;
    }
    // Formats the game never uses fall back to the default form.
    return FormatStandard(value, StandardFormat{'G', -1});
}

// Custom numeric formats: '0' digit or zero, '#' digit if any, '.' decimal point, ',' grouping, quoted literals.
std::string FormatCustom(const FormatArg& value, std::string_view format) {
    // Only the first section applies; the game's formats have one.
    std::size_t end = 0;
    // Quotes and backslashes are followed so that a ';' inside a literal does not end the section.
    for (char quote = 0; end < format.size(); ++end) {
        const char c = format[end];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            ++end;
        } else if (c == ';') {
            break;
        }
    }
    // A trailing backslash can push the end one past the text, hence the clamp.
    format = format.substr(0, std::min(end, format.size()));

    int integerPlaceholders = 0;
    int firstZero = -1;  // index among integer placeholders of the first '0'
    int decimalPlaceholders = 0;
    int lastDecimalZero = 0;  // count of decimal placeholders up to and including the last '0'
    bool seenPoint = false;
    bool grouping = false;
    bool placeholderBefore = false;
    // This pass only measures the format, because the digits to print depend on the total number
    // of placeholders. It must step over literals just as the printing pass does, or the two would
    // disagree about which placeholder is which.
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = format.find(c, i + 1);
            i = close == std::string_view::npos ? format.size() : close;
        } else if (c == '\\') {
            ++i;
        } else if (c == '0' || c == '#') {
            if (seenPoint) {
                ++decimalPlaceholders;
                if (c == '0') {
                    lastDecimalZero = decimalPlaceholders;
                }
            } else {
                if (c == '0' && firstZero < 0) {
                    firstZero = integerPlaceholders;
                }
                ++integerPlaceholders;
                placeholderBefore = true;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (c == ',' && !seenPoint && placeholderBefore) {
            grouping = true;
        }
    }

    Digits number = IsInteger(value) ? IntegerDigits(value) : RealDigits(value, 0, -1);
    RoundDigits(number, number.scale + decimalPlaceholders);
    // Every place from the first '0' down to the units is forced: "#,##0" has four placeholders
    // with the zero at index 3, so the minimum is 1. With only '#' the minimum is 0 and a zero
    // value prints no integer digit.
    const int minimumInteger = firstZero < 0 ? 0 : integerPlaceholders - firstZero;
    // Uses the scale after rounding: 9.96 under "0.0" has become 10 with scale 2 and needs two
    // integer places.
    const int totalInteger = std::max(std::max(number.scale, 0), minimumInteger);
    int significantDecimals = 0;
    for (int position = 1; position <= decimalPlaceholders; ++position) {
        if (FractionDigit(number, position) != '0') {
            significantDecimals = position;
        }
    }
    // Decimals run to the last nonzero digit, but at least to the last '0' placeholder: "0.0#"
    // gives 2.0, 1.5 and 1.25.
    const int shownDecimals = std::max(significantDecimals, lastDecimalZero);

    std::string out;
    // The sign goes before everything, including a literal at the start of the format.
    if (number.negative) {
        out.push_back('-');
    }
    int integerSeen = 0;
    int decimalSeen = 0;
    bool inFraction = false;
    auto appendInteger = [&](int position) {
        out.push_back(IntegerDigit(number, position));
        if (grouping && position > 1 && (position - 1) % 3 == 0) {
            out.push_back(',');
        }
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = format.find(c, i + 1);
            const std::size_t stop = close == std::string_view::npos ? format.size() : close;
            out.append(format.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (c == '\\') {
            if (i + 1 < format.size()) {
                out.push_back(format[++i]);
            }
        } else if ((c == '0' || c == '#') && !inFraction) {
            const int position = integerPlaceholders - integerSeen;  // place value of this placeholder
            // The first placeholder also prints the places that have none of their own. For
            // 1234567 under "#,##0" it stands for place 4, so places 7 to 5 come out first as
            // "1,23" and the placeholders supply "4,567".
            if (integerSeen == 0) {
                for (int extra = totalInteger; extra > position; --extra) {
                    appendInteger(extra);
                }
            }
            // Placeholders above the number's highest place print nothing, so 5 under "#,##0" is
            // just "5".
            if (position <= totalInteger) {
                appendInteger(position);
            }
            ++integerSeen;
        } else if ((c == '0' || c == '#') && inFraction) {
            ++decimalSeen;
            if (decimalSeen <= shownDecimals) {
                out.push_back(FractionDigit(number, decimalSeen));
            }
        } else if (c == '.' && !inFraction) {
            inFraction = true;
            // A format such as ".00" has no placeholder to carry the integer digits, so they are
            // printed at the point: 12.5 becomes 12.50.
            if (integerPlaceholders == 0 && totalInteger > 0) {
                for (int position = totalInteger; position >= 1; --position) {
                    appendInteger(position);
                }
            }
            // The point is dropped when no decimals follow, so 3 under "0.##" is "3".
            if (shownDecimals > 0) {
                out.push_back('.');
            }
        } else if (c == ',' && !inFraction) {
            // grouping marker, not printed itself
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::size_t Utf16Length(std::string_view text) {
    std::size_t length = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) {         // continuation bytes add nothing
            length += byte >= 0xF0 ? 2 : 1;  // four-byte sequences are surrogate pairs
        }
    }
    return length;
}

std::string FormatValue(const FormatArg& value, std::string_view format) {
    switch (value.GetKind()) {
        case FormatArg::Kind::Text:
            return std::string(value.Text());
        case FormatArg::Kind::Bool:
            return value.Signed() != 0 ? "True" : "False";
        case FormatArg::Kind::Float:
        case FormatArg::Kind::Double:
            // Infinities and NaN have no digit form, so they must leave before either formatter
            // runs; the format is ignored for them.
            if (!std::isfinite(value.Real())) {
                return NonFinite(value.Real());
            }
            break;
        default:
            break;
    }
    if (const auto standard = ParseStandard(format)) {
        return FormatStandard(value, *standard);
    }
    return FormatCustom(value, format);
}

// Scans the template once from left to right. Argument text goes straight to the output and is not
// scanned again, so braces inside an argument stay as they are.
std::string FormatList(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            out.push_back('}');
            // A single '}' outside an item is tolerated and printed like a doubled one.
            i += (i + 1 < format.size() && format[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // An item: {index[,alignment][:format]}
        const std::size_t close = format.find('}', i + 1);
        // An item that never closes ends the scan, and the rest of the template is copied as it
        // is.
        if (close == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        const std::string_view item = format.substr(i + 1, close - i - 1);
        // The colon is found first, so that a comma in the format, as in "{0:#,##0}", is not taken
        // for an alignment.
        const std::size_t colon = item.find(':');
        const std::string_view head = item.substr(0, colon);
        const std::string_view itemFormat =
            colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        const std::size_t comma = head.find(',');
        auto trim = [](std::string_view s) {
            while (!s.empty() && s.front() == ' ') {
                s.remove_prefix(1);
            }
            while (!s.empty() && s.back() == ' ') {
                s.remove_suffix(1);
            }
            return s;
        };
        const std::string_view indexText = trim(head.substr(0, comma));
        std::string_view alignText =
            comma == std::string_view::npos ? std::string_view() : trim(head.substr(comma + 1));
        std::size_t index = 0;
        int alignment = 0;
        // std::from_chars stops quietly at the first non-digit, so "1x" would pass as 1 without
        // this check. The conversion below then rejects indexes too large for the type.
        bool valid = !indexText.empty() && indexText.find_first_not_of("0123456789") == std::string_view::npos;
        if (valid) {
            valid = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index).ec == std::errc();
        }
        if (valid && comma != std::string_view::npos) {
            const char* first = alignText.data();
            const char* last = alignText.data() + alignText.size();
            const auto result = std::from_chars(first, last, alignment);
            // Widths are capped as in the format the texts were written for, so a bad text cannot ask for
            // gigabytes of padding.
            valid = !alignText.empty() && result.ec == std::errc() && result.ptr == last && alignment > -1000000 &&
                    alignment < 1000000;
        }
        if (!valid || index >= args.size()) {
            out.append(format.substr(i, close - i + 1));
            i = close + 1;
            continue;
        }
        std::string text = FormatValue(args[index], itemFormat);
        const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        const std::size_t length = Utf16Length(text);
        // Text wider than the alignment is kept whole. "{0,6:0.0}" with 2.25 formats to "2.3",
        // three units long, and gets three spaces in front; a width of -6 would put them behind.
        if (length < width) {
            const std::string padding(width - length, ' ');
            text = alignment < 0 ? text + padding : padding + text;
        }
        out += text;
        i = close + 1;
    }
    return out;
}

}  // namespace fen
