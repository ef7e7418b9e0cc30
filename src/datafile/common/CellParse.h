#pragma once
// The number, bool, decimal and date parses of cell texts. They never look at the process locale: the decimal point
// is ".", the digit-group separator ",". "inf", "nan" and their kin are not numbers.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "datafile/common/CellTypes.h"

namespace DataFile {

// Integer: optional white space around, an optional leading sign, decimal digits, within T's range.
// T is one of the 8-, 16-, 32- and 64-bit integers, signed or not.
template <class T>
bool ParseInteger(std::string_view text, T* value);

// The usual signed integer cell, read without a call: an optional minus and digits, no more of them than T always
// holds, nothing else. False for any other text, which ParseInteger then decides; true gives ParseInteger's value.
template <class T>
inline bool ParseShortInteger(std::string_view text, T* value) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t first = negative ? 1 : 0;
    if (text.size() <= first || text.size() - first > static_cast<std::size_t>(std::numeric_limits<T>::digits10)) {
        return false;
    }
    std::uint64_t magnitude = 0;
    for (std::size_t at = first; at < text.size(); ++at) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(text[at])) - '0';
        if (digit > 9) {
            return false;
        }
        magnitude = magnitude * 10 + digit;
    }
    const auto signedMagnitude = static_cast<std::int64_t>(magnitude);
    *value = static_cast<T>(negative ? -signedMagnitude : signedMagnitude);
    return true;
}

// The usual real cell, read without a call: an optional minus, digits and at most one point with digits after it,
// at most seven digits in all and four after the point. Such a number and its power of ten are exact floats, so one
// division gives the nearest float, as ParseReal does. False for any other text, which ParseReal then decides.
inline bool ParseShortReal(std::string_view text, float* value) {
    constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f};
    const bool negative = !text.empty() && text[0] == '-';
    std::size_t at = negative ? 1 : 0;
    std::uint32_t digits = 0;
    std::size_t count = 0;
    std::size_t point = 0;
    bool seenPoint = false;
    for (; at < text.size(); ++at) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(text[at])) - '0';
        if (digit <= 9) {
            digits = digits * 10 + digit;
            ++count;
        } else if (text[at] == '.' && !seenPoint && count > 0) {
            seenPoint = true;
            point = count;
        } else {
            return false;
        }
    }
    const std::size_t fraction = seenPoint ? count - point : 0;
    if (count == 0 || count > 7 || (seenPoint && fraction == 0) || fraction >= std::size(kPowers)) {
        return false;
    }
    const float result = static_cast<float>(digits) / kPowers[fraction];
    *value = negative ? -result : result;
    return true;
}

// Real: as an integer plus a decimal point, digit-group separators in the integer part and an exponent.
bool ParseReal(std::string_view text, float* value);
bool ParseReal(std::string_view text, double* value);

// Decimal: optional white space around, a leading or a trailing sign, digits with group separators, a decimal
// point; no exponent.
bool ParseDecimal(std::string_view text, Decimal* value);

// The words true and false in any letter case, white space around allowed; digits are not accepted.
bool ParseBoolWord(std::string_view text, bool* value);

// The cell getters' bool: exactly "1" or "true" give true, exactly "0" or "false" give false.
bool ParseBoolCell(std::string_view text, bool* value);

// Date and time: "yyyy-MM-dd", "yyyy/MM/dd" or "MM/dd/yyyy", optionally followed by a space or "T" and "HH:mm",
// "HH:mm:ss" or "HH:mm:ss.fffffff"; white space around allowed.
bool ParseDateTime(std::string_view text, DateTime* value);

// The vector text form: the span between the last "(" before the first ")" and that ")" (from the start without
// "(", to the end without ")"), cut at every ","; the parts are not trimmed.
std::vector<std::string> SplitCoord(std::string_view data);

// `count` reals from the vector text form; false unless there are exactly `count` parts that all parse.
bool ParseVector(std::string_view text, int count, float* components);

}  // namespace DataFile
