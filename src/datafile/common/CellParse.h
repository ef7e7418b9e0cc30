#pragma once
// The number, bool, decimal and date parses of cell texts. They never look at the process locale: the decimal point
// is ".", the digit-group separator ",". "inf", "nan" and their kin are not numbers.

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// How many of the eight bytes at `at` are decimal digits before the first that is not (8 when all are), and the
// number those digits make; eight bytes at once, without a branch.
inline unsigned LeadingDigits8(const char* at, std::uint64_t* value) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
    // Each digit becomes 0 to 9; a byte that borrows or carries is past the first non-digit, whose own test holds.
    const std::uint64_t digits = bytes - 0x3030303030303030ULL;
    const std::uint64_t others = ((digits + 0x7676767676767676ULL) | digits) & 0x8080808080808080ULL;
    const unsigned count = others == 0 ? 8U : static_cast<unsigned>(__builtin_ctzll(others)) / 8U;
    if (count == 0) {
        *value = 0;
        return 0;
    }
    // The digits moved up to the top bytes (zeros lead), then joined pairwise: two, four, then eight at a time.
    std::uint64_t joined = digits << (8U * (8U - count));
    joined = joined * 10 + (joined >> 8);
    joined = ((joined & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)) +
              ((joined >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))) >>
             32;
    *value = joined;
    return count;
}

// The number a cell of `size` (1 to 8) bytes at `at` makes when they are all decimal digits; false when one is not.
// Eight bytes must be readable at `at`. Where the cell's size is known already, this needs no search for its end.
inline bool ParseDigitsOfSize8(const char* at, std::size_t size, std::uint64_t* value) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
    const std::uint64_t digits = bytes - 0x3030303030303030ULL;
    const std::uint64_t others = ((digits + 0x7676767676767676ULL) | digits) & 0x8080808080808080ULL;
    const unsigned unused = 8U * (8U - static_cast<unsigned>(size));
    if ((others << unused) != 0) {
        return false;
    }
    std::uint64_t joined = digits << unused;
    joined = joined * 10 + (joined >> 8);
    joined = ((joined & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)) +
              ((joined >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))) >>
             32;
    *value = joined;
    return true;
}

// The number four decimal digits at `at` make; false when one of the four bytes is not a digit. The common size of
// an id cell, taken in half the steps of the eight-byte read.
inline bool ParseFourDigits(const char* at, std::uint64_t* value) {
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
    const std::uint32_t digits = bytes - 0x30303030U;
    if ((((digits + 0x76767676U) | digits) & 0x80808080U) != 0) {
        return false;
    }
    // Pairs first (the first byte is the highest digit), then the two pairs.
    const std::uint32_t pairs = digits * 10 + (digits >> 8);
    *value = (pairs & 0xFFU) * 100 + ((pairs >> 16) & 0xFFU);
    return true;
}

// The two reads above for a cell that begins at `at` in a line ending at `end`, where the cell ends at the first TAB
// or at `end`. Bytes up to `readable` may be read, which must lie past `end`: the byte at `end` must be neither a
// digit nor a point (a line end, or the NUL after a string). They give the cell's end (its TAB, or `end`) when the
// cell is exactly what ParseShortInteger or ParseShortReal takes, with its value; else null, and the value unset.
template <class T>
inline const char* ParseShortIntegerAt(const char* at, const char* end, const char* readable, T* value) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    const bool negative = *at == '-';
    const char* p = at + (negative ? 1 : 0);
    const char* const digits = p;
    std::uint64_t magnitude = 0;
    unsigned count8 = 8;
    if (readable - p >= 8) {
        count8 = LeadingDigits8(p, &magnitude);
        p += count8;
    }
    if (count8 == 8) {
        for (unsigned digit = 0; (digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0') <= 9; ++p) {
            magnitude = magnitude * 10 + digit;  // wraps only past the digit limit, which is then refused
        }
    }
    const auto count = static_cast<std::size_t>(p - digits);
    if (count - 1 >= static_cast<std::size_t>(std::numeric_limits<T>::digits10) || (p != end && *p != '\t')) {
        return nullptr;
    }
    const auto signedMagnitude = static_cast<std::int64_t>(magnitude);
    *value = static_cast<T>(negative ? -signedMagnitude : signedMagnitude);
    return p;
}

[[gnu::always_inline]] inline const char* ParseShortRealAt(const char* at, const char* end, const char* readable,
                                                           float* value) {
    constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f};
    const bool negative = *at == '-';
    const char* p = at + (negative ? 1 : 0);
    if (readable - p >= 16) {
        // The whole part and the fraction, eight bytes at a time each.
        std::uint64_t whole = 0;
        const unsigned wholeCount = LeadingDigits8(p, &whole);
        if (wholeCount == 0 || wholeCount > 7) {
            return nullptr;
        }
        p += wholeCount;
        std::uint64_t digits = whole;
        unsigned fraction = 0;
        if (*p == '.') {
            std::uint64_t part = 0;
            fraction = LeadingDigits8(p + 1, &part);
            if (fraction == 0 || fraction >= std::size(kPowers) || wholeCount + fraction > 7) {
                return nullptr;
            }
            p += 1 + fraction;
            constexpr std::uint32_t kScales[] = {1, 10, 100, 1000, 10000};
            digits = whole * kScales[fraction] + part;
        }
        if (p != end && *p != '\t') {
            return nullptr;
        }
        const float result = static_cast<float>(static_cast<std::uint32_t>(digits)) / kPowers[fraction];
        *value = negative ? -result : result;
        return p;
    }
    std::uint32_t digits = 0;
    std::size_t count = 0;
    std::size_t point = 0;
    bool seenPoint = false;
    for (;; ++p) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
        if (digit <= 9) {
            digits = digits * 10 + digit;
            ++count;
        } else if (*p == '.' && !seenPoint && count > 0) {
            seenPoint = true;
            point = count;
        } else {
            break;
        }
    }
    const std::size_t fraction = seenPoint ? count - point : 0;
    if ((p != end && *p != '\t') || count == 0 || count > 7 || (seenPoint && fraction == 0) ||
        fraction >= std::size(kPowers)) {
        return nullptr;
    }
    const float result = static_cast<float>(digits) / kPowers[fraction];
    *value = negative ? -result : result;
    return p;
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
