/*
 * Turns cell text into integers, reals, decimals, bools, dates and float vectors without
 * consulting the locale. The integer and real parses first try a quick read of the plain form, and
 * when that does not match they start again from the beginning with a general parse that also
 * takes white space, signs and, for reals, group separators and exponents. A parse succeeds only
 * when the whole text is consumed. ParseVector writes its components as it goes; the other public
 * parses set their output only on success, so a caller's default survives a false. Nothing is
 * shared between calls.
 */
#include "datafile/common/CellParse.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <system_error>
#include <type_traits>

#include "datafile/common/TextUtil.h"

namespace DataFile {
namespace {

// Wide enough for the decimal parse: a magnitude below 2^96 times ten plus a digit still fits in
// 128 bits, so the limit can be tested after the step.
__extension__ typedef unsigned __int128 Uint128;

// The white space the number parses allow around a number: TAB to CR and SPACE.
bool IsNumberSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipNumberSpace(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsNumberSpace(text[pos])) {
        ++pos;
    }
    return pos;
}

// The digits of a number with an optional decimal point and group separators: significant digits (leading zeros
// dropped) and how many of them stand before the point.
struct DigitRun {
    std::string digits;
    long long integerDigits = 0;  // significant digits before the point; negative for leading fraction zeros
    // Tells "0" from text without digits; `digits` is empty for both.
    bool any = false;
    std::size_t end = 0;
};

// Stops at the first character that cannot continue the number and leaves the caller to judge it.
// "1,234.5" gives digits "12345" with integerDigits 4; "0.0050" gives digits "50" with
// integerDigits -2, which the caller turns into 50 * 10^-4.
DigitRun ScanDigits(std::string_view text, std::size_t pos) {
    DigitRun run;
    bool point = false;
    while (pos < text.size()) {
        const char c = text[pos];
        if (IsDigit(c)) {
            run.any = true;
            if (run.digits.empty() && c == '0') {
                if (point) {
                    // A zero right after the point is not stored, but it moves the first
                    // significant digit one place down.
                    --run.integerDigits;
                }
            } else {
                run.digits.push_back(c);
                if (!point) {
                    ++run.integerDigits;
                }
            }
        } else if (c == '.' && !point) {
            point = true;
        } else if (c == ',' && run.any && !point) {
            // a digit-group separator, allowed only among the integer digits
        } else {
            break;
        }
        ++pos;
    }
    run.end = pos;
    return run;
}

// The common form, digits with an optional point and more digits after an optional sign, read straight from the
// text; the general parse below gives the same value for it. False when the text has any other form.
// The powers of ten a float or a double holds exactly.
constexpr float kExactFloatPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
// The tables end where exactness does: 10^n needs 5^n to fit the significand, which holds up to
// 5^10 in the 24 bits of a float and up to 5^22 in the 53 bits of a double.
constexpr double kExactDoublePowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of `digits` (a whole number exactly held by F) over ten to `fractionDigits`, when one correctly rounded
// division gives it: both operands are exact, so the quotient is the nearest F, as from_chars gives it.
template <class F>
bool ExactQuotient(std::uint64_t digits, std::size_t fractionDigits, F* result) {
    if constexpr (std::is_same_v<F, float>) {
        // Every whole number up to 2^24 is an exact float. The second test also keeps the table
        // index in range.
        if (digits > (std::uint64_t{1} << 24) || fractionDigits >= std::size(kExactFloatPowers)) {
            return false;
        }
        *result = static_cast<float>(digits) / kExactFloatPowers[fractionDigits];
    } else {
        if (digits > (std::uint64_t{1} << 53) || fractionDigits >= std::size(kExactDoublePowers)) {
            return false;
        }
        *result = static_cast<double>(digits) / kExactDoublePowers[fractionDigits];
    }
    return true;
}

// False here means only that the quick read does not apply, not that the text is no number: " 5",
// "1." and ".5" are refused here and accepted by the general parse.
template <class F>
bool ParsePlainReal(std::string_view text, F* value) {
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        ++pos;
    }
    const std::size_t start = pos;
    std::uint64_t digits = 0;
    std::size_t digitCount = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        // May wrap on long input. That is harmless for an unsigned type, because the result is
        // used only when digitCount is at most 19.
        digits = digits * 10 + static_cast<std::uint64_t>(text[pos] - '0');
        ++digitCount;
        ++pos;
    }
    if (pos == start) {
        return false;
    }
    std::size_t fractionDigits = 0;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fraction = ++pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            digits = digits * 10 + static_cast<std::uint64_t>(text[pos] - '0');
            ++digitCount;
            ++pos;
        }
        if (pos == fraction) {
            return false;
        }
        fractionDigits = pos - fraction;
    }
    if (pos != text.size()) {
        return false;
    }
    F result{};
    // Up to 19 digits cannot overflow the running number.
    if (digitCount <= 19 && ExactQuotient(digits, fractionDigits, &result)) {
        *value = negative ? -result : result;
        return true;
    }
    // Parses from behind the sign, since from_chars does not accept a plus; the sign is applied
    // afterwards. A digit is known to stand at `start`, so "inf" and "nan" cannot reach this call.
    const auto [ptr, error] =
        std::from_chars(text.data() + start, text.data() + text.size(), result, std::chars_format::fixed);
    // An out-of-range result is also left to the general parse, which tells too large from too
    // small.
    if (error != std::errc() || ptr != text.data() + text.size() || !std::isfinite(result)) {
        return false;
    }
    *value = negative ? -result : result;
    return true;
}

// Rewrites the number as whole digits and a power of ten, so that from_chars does the rounding
// once. "-1,234.5e2" has digits "12345", integerDigits 4 and exponent 2, so the scale is 4 - 5 + 2
// = 1; "12345e1" gives 123450 and the sign is applied last.
template <class F>
bool ParseRealImpl(std::string_view text, F* value) {
    if (ParsePlainReal(text, value)) {
        return true;
    }
    std::size_t pos = SkipNumberSpace(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    DigitRun run = ScanDigits(text, pos);
    if (!run.any) {
        return false;
    }
    pos = run.end;
    long long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        // Looks ahead without moving `pos`, which advances only if a digit follows. For "5e" or
        // "5e+" it stays at the "e", and the check for the end of the text then refuses the cell.
        std::size_t next = pos + 1;
        bool expNegative = false;
        if (next < text.size() && (text[next] == '+' || text[next] == '-')) {
            expNegative = text[next] == '-';
            ++next;
        }
        if (next < text.size() && IsDigit(text[next])) {
            long long e = 0;
            while (next < text.size() && IsDigit(text[next])) {
                // Stops growing the exponent once it has ten digits, far beyond the range of
                // either type, so it cannot overflow; further digits are still consumed.
                if (e < 1000000000LL) {
                    e = e * 10 + (text[next] - '0');
                }
                ++next;
            }
            exponent = expNegative ? -e : e;
            pos = next;
        }
    }
    pos = SkipNumberSpace(text, pos);
    if (pos != text.size()) {
        return false;
    }
    // A zero has no digits left to scale, so its exponent does not matter: "0e999" is 0. A minus
    // sign is kept as negative zero.
    if (run.digits.empty()) {
        *value = negative ? -F(0) : F(0);
        return true;
    }
    // digits * 10^(integerDigits - digitCount + exponent)
    const long long digitCount = static_cast<long long>(run.digits.size());
    const long long scale = run.integerDigits - digitCount + exponent;
    std::string normal = run.digits;
    normal.push_back('e');
    normal += std::to_string(scale);
    F result{};
    const auto [ptr, error] =
        std::from_chars(normal.data(), normal.data() + normal.size(), result, std::chars_format::scientific);
    if (error == std::errc::result_out_of_range) {
        // from_chars reports too large and too small with the same error. The sum is the number of
        // places before the point: "1e400" gives 401 and fails, while "1e-400" gives -399 and
        // becomes zero.
        if (run.integerDigits + exponent > 0) {
            return false;  // too large for the type
        }
        result = F(0);
    } else if (error != std::errc() || ptr != normal.data() + normal.size() || !std::isfinite(result)) {
        return false;
    }
    *value = negative ? -result : result;
    return true;
}

// The magnitude and sign as a T; false when out of T's range.
template <class T>
bool StoreInteger(std::uint64_t magnitude, bool negative, T* value) {
    if constexpr (std::is_signed_v<T>) {
        const auto max = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        // The lowest signed value is one further from zero than the highest: for an int8 a
        // magnitude of 128 is allowed with a minus only. The unsigned 0 - magnitude wraps to the
        // right bit pattern even for the lowest int64.
        if (magnitude > (negative ? max + 1 : max)) {
            return false;
        }
        *value = negative ? static_cast<T>(static_cast<std::int64_t>(0 - magnitude)) : static_cast<T>(magnitude);
    } else {
        // "-0" is accepted for an unsigned type, any other negative number is not.
        if ((negative && magnitude != 0) || magnitude > std::numeric_limits<T>::max()) {
            return false;
        }
        *value = static_cast<T>(magnitude);
    }
    return true;
}

}  // namespace

// The quick read handles plain digits; a plus sign, white space or more than 18 digits leads to
// the general parse below, which restarts at the first character and checks for overflow at each
// digit.
template <class T>
bool ParseInteger(std::string_view text, T* value) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    // The usual cell, at most 18 digits after an optional minus and nothing else, cannot overflow on the way.
    {
        const bool negative = !text.empty() && text[0] == '-';
        const std::size_t first = negative ? 1 : 0;
        if (text.size() > first && text.size() - first <= 18) {
            std::uint64_t magnitude = 0;
            std::size_t at = first;
            for (; at < text.size(); ++at) {
                // Characters below "0" wrap to large unsigned values, so one comparison refuses
                // everything that is not a digit.
                const auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[at])) - '0';
                if (digit > 9) {
                    break;
                }
                magnitude = magnitude * 10 + digit;
            }
            if (at == text.size()) {
                // The answer is final even when false: the number was read completely and does not
                // fit T.
                return StoreInteger(magnitude, negative, value);
            }
        }
    }
    std::size_t pos = SkipNumberSpace(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t digitsStart = pos;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    while (pos < text.size() && IsDigit(text[pos])) {
        const auto digit = static_cast<std::uint64_t>(text[pos] - '0');
        std::uint64_t next = 0;
        if (__builtin_mul_overflow(magnitude, std::uint64_t{10}, &next) || __builtin_add_overflow(next, digit, &next)) {
            // The flag stays set and the loop goes on, so that the rest of the digits is consumed.
            overflow = true;
        } else {
            magnitude = next;
        }
        ++pos;
    }
    if (pos == digitsStart) {
        return false;
    }
    pos = SkipNumberSpace(text, pos);
    if (pos != text.size() || overflow) {
        return false;
    }
    return StoreInteger(magnitude, negative, value);
}

// The template's body is visible only here while the header just declares it, so an integer type
// can be used elsewhere only if it is instantiated in this list.
template bool ParseInteger<std::int8_t>(std::string_view, std::int8_t*);
template bool ParseInteger<std::uint8_t>(std::string_view, std::uint8_t*);
template bool ParseInteger<std::int16_t>(std::string_view, std::int16_t*);
template bool ParseInteger<std::uint16_t>(std::string_view, std::uint16_t*);
template bool ParseInteger<std::int32_t>(std::string_view, std::int32_t*);
template bool ParseInteger<std::uint32_t>(std::string_view, std::uint32_t*);
template bool ParseInteger<std::int64_t>(std::string_view, std::int64_t*);
template bool ParseInteger<std::uint64_t>(std::string_view, std::uint64_t*);

// Rounds straight to a float. Going through the double overload would round twice and could miss
// the nearest float.
bool ParseReal(std::string_view text, float* value) {
    return ParseRealImpl(text, value);
}
bool ParseReal(std::string_view text, double* value) {
    return ParseRealImpl(text, value);
}

// Collects the digits as text, then builds a magnitude below 2^96 with a scale of at most 28.
// "1,234.50" gives magnitude 123450 and scale 2, so the written fraction zero is kept.
bool ParseDecimal(std::string_view text, Decimal* value) {
    std::size_t pos = SkipNumberSpace(text, 0);
    bool negative = false;
    // Blocks a second sign at the end: "5-" is -5, but "-5-" is refused.
    bool leadingSign = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        leadingSign = true;
        ++pos;
    }
    // Keep fraction zeros: the scale counts every fraction digit written.
    std::string digits;
    long long fractionDigits = 0;
    bool any = false;
    bool point = false;
    while (pos < text.size()) {
        const char c = text[pos];
        if (IsDigit(c)) {
            any = true;
            if (point) {
                ++fractionDigits;
                // Zeros right after the point are stored too, so that digits.size() -
                // fractionDigits gives the integer digits: "0.05" is stored as "05" with two
                // fraction digits and none before the point.
                digits.push_back(c);
            } else if (!(digits.empty() && c == '0')) {
                digits.push_back(c);
            }
        } else if (c == '.' && !point) {
            point = true;
        } else if (!(c == ',' && any && !point)) {
            break;
        }
        ++pos;
    }
    if (!any) {
        return false;
    }
    pos = SkipNumberSpace(text, pos);
    if (!leadingSign && pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        pos = SkipNumberSpace(text, pos + 1);
    }
    if (pos != text.size()) {
        return false;
    }
    // The first magnitude that no longer fits the 64 bits of `low` plus the 32 bits of `high`.
    const Uint128 limit = Uint128(1) << 96;
    const long long integerDigits = static_cast<long long>(digits.size()) - fractionDigits;
    Uint128 magnitude = 0;
    std::size_t index = 0;
    // Integer digits cannot be dropped without changing the size of the number, so too many of
    // them fail the parse; surplus fraction digits are rounded away below.
    for (; index < static_cast<std::size_t>(integerDigits); ++index) {
        magnitude = magnitude * 10 + static_cast<unsigned>(digits[index] - '0');
        if (magnitude >= limit) {
            return false;
        }
    }
    int scale = 0;
    for (; index < digits.size(); ++index) {
        const Uint128 next = magnitude * 10 + static_cast<unsigned>(digits[index] - '0');
        // Leaves `index` at the first digit that did not fit, which is where the rounding starts.
        if (scale == 28 || next >= limit) {
            break;
        }
        magnitude = next;
        ++scale;
    }
    if (index < digits.size()) {
        // Round the dropped digits to the nearest, ties to even.
        const int first = digits[index] - '0';
        bool restNonZero = false;
        for (std::size_t k = index + 1; k < digits.size(); ++k) {
            restNonZero = restNonZero || digits[k] != '0';
        }
        // With 28 fraction digits kept, a dropped "5" after a kept last digit of 1 rounds up to 2,
        // and after a kept 0 it stays 0. Any non-zero digit behind the 5 breaks the tie upwards.
        if (first > 5 || (first == 5 && (restNonZero || (magnitude & 1) != 0))) {
            ++magnitude;
            if (magnitude >= limit) {
                if (scale == 0) {
                    return false;
                }
                magnitude /= 10;
                --scale;
            }
        }
    }
    value->low = static_cast<std::uint64_t>(magnitude);
    value->high = static_cast<std::uint32_t>(magnitude >> 64);
    value->scale = static_cast<std::uint8_t>(scale);
    // Zero is stored without a sign, so "-0" prints as "0".
    value->negative = negative && magnitude != 0;
    return true;
}

// The loop runs at least once, so a zero magnitude still yields one digit.
std::string Decimal::ToString() const {
    Uint128 magnitude = (Uint128(high) << 64) | low;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    // Pads until one digit stands before the point: magnitude 5 with scale 2 goes from "5" to
    // "005" and prints as "0.05".
    while (digits.size() <= scale) {
        digits.insert(digits.begin(), '0');
    }
    if (scale > 0) {
        digits.insert(digits.end() - scale, '.');
    }
    return negative ? "-" + digits : digits;
}

// Goes through the text so that ParseReal rounds the exact decimal value, instead of rounding a
// 96-bit magnitude first and a quotient after it.
double Decimal::ToDouble() const {
    double result = 0;
    const std::string text = ToString();
    ParseReal(text, &result);
    return result;
}

bool ParseBoolWord(std::string_view text, bool* value) {
    const std::string_view word = Trim(text);
    if (EqualsIgnoreCase(word, "true")) {
        *value = true;
        return true;
    }
    if (EqualsIgnoreCase(word, "false")) {
        *value = false;
        return true;
    }
    return false;
}

bool ParseBoolCell(std::string_view text, bool* value) {
    // Compares the text as it stands, so " 1" and "True" are refused here, unlike the word parse
    // above.
    if (text == "1" || text == "true") {
        *value = true;
        return true;
    }
    if (text == "0" || text == "false") {
        *value = false;
        return true;
    }
    return false;
}

namespace {

// Reads 1 to `maxDigits` digits; false when there is none.
bool ReadNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits, int* out) {
    std::size_t count = 0;
    int value = 0;
    // Digits beyond `maxDigits` stay unread and make the caller's next check fail, as in "123:00"
    // for a two-digit hour.
    while (pos < text.size() && IsDigit(text[pos]) && count < maxDigits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    *out = value;
    return count > 0;
}

// Moves `pos` only on a match, so it serves for required characters and for testing optional ones.
bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// `month` must be 1 to 12, as it indexes the table. 2000 is a leap year, 1900 is not.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

// The length of the first digit run decides the order of the fields: four digits mean the year
// comes first, one or two mean the month does. Months and days may have one digit, as in
// "2024/3/5" or "3/5/2024". Fields are gathered in `result` and copied out once all checks have
// passed.
bool ParseDateTime(std::string_view text, DateTime* value) {
    text = Trim(text);
    DateTime result;
    std::size_t pos = 0;
    int first = 0;
    const std::size_t firstStart = pos;
    if (!ReadNumber(text, pos, 4, &first)) {
        return false;
    }
    if (pos - firstStart == 4) {
        // yyyy-MM-dd or yyyy/MM/dd
        result.Year = first;
        if (pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) {
            return false;
        }
        // The same separator must come again before the day, so "2024-03/05" is refused.
        const char separator = text[pos++];
        if (!ReadNumber(text, pos, 2, &result.Month) || !Expect(text, pos, separator) ||
            !ReadNumber(text, pos, 2, &result.Day)) {
            return false;
        }
    } else {
        // MM/dd/yyyy
        result.Month = first;
        std::size_t yearStart = 0;
        // The comma expression notes where the year begins, after the second slash and before it
        // is read, so that its length can be checked: "3/5/24" is refused.
        if (pos - firstStart > 2 || !Expect(text, pos, '/') || !ReadNumber(text, pos, 2, &result.Day) ||
            !Expect(text, pos, '/') || (yearStart = pos, !ReadNumber(text, pos, 4, &result.Year)) ||
            pos - yearStart != 4) {
            return false;
        }
    }
    // The month is checked before DaysInMonth uses it as an index; the order of these tests
    // matters.
    if (result.Year < 1 || result.Month < 1 || result.Month > 12 || result.Day < 1 ||
        result.Day > DaysInMonth(result.Year, result.Month)) {
        return false;
    }
    if (pos < text.size()) {
        if (text[pos] != ' ' && text[pos] != 'T') {
            return false;
        }
        ++pos;
        if (!ReadNumber(text, pos, 2, &result.Hour) || !Expect(text, pos, ':') ||
            !ReadNumber(text, pos, 2, &result.Minute)) {
            return false;
        }
        if (Expect(text, pos, ':')) {
            if (!ReadNumber(text, pos, 2, &result.Second)) {
                return false;
            }
            if (Expect(text, pos, '.')) {
                int digits = 0;
                int ticks = 0;
                while (pos < text.size() && IsDigit(text[pos]) && digits < 7) {
                    ticks = ticks * 10 + (text[pos] - '0');
                    ++pos;
                    ++digits;
                }
                if (digits == 0) {
                    return false;
                }
                // Fills up to seven places, making the unit a ten-millionth of a second: ".25" is
                // read as 25 and becomes 2500000.
                for (; digits < 7; ++digits) {
                    ticks *= 10;
                }
                result.Ticks = ticks;
            }
        }
        // An eighth fraction digit or any other rest is refused here.
        if (pos != text.size() || result.Hour > 23 || result.Minute > 59 || result.Second > 59) {
            return false;
        }
    }
    *value = result;
    return true;
}

std::vector<std::string> SplitCoord(std::string_view data) {
    std::size_t start = 0;
    std::size_t end = data.size();
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '(') {
            start = i + 1;
        } else if (data[i] == ')') {
            end = i;
            break;
        }
    }
    // The scan stops at the first ")", so `start` cannot lie behind `end`. "a(b(1,2)" gives the
    // span "1,2".
    const std::string_view span = data.substr(start, end - start);
    std::vector<std::string> parts;
    std::size_t from = 0;
    // There is one part more than there are commas: an empty span gives one empty part and "1,,2"
    // gives three.
    while (true) {
        const std::size_t comma = span.find(',', from);
        if (comma == std::string_view::npos) {
            parts.emplace_back(span.substr(from));
            return parts;
        }
        parts.emplace_back(span.substr(from, comma - from));
        from = comma + 1;
    }
}

// Components before a failing one are already overwritten when this returns false. Since each
// comma cuts, a component cannot contain group separators.
bool ParseVector(std::string_view text, int count, float* components) {
    const std::vector<std::string> parts = SplitCoord(text);
    if (static_cast<int>(parts.size()) != count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!ParseReal(parts[static_cast<std::size_t>(i)], &components[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace DataFile
