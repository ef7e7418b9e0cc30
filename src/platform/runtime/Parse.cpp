/*
 * Converts decimal text to integers and reals independently of the locale. Both paths trim white
 * space and take off the sign themselves, since from_chars accepts no leading plus, and then
 * require the conversion to use up the remaining text. Integers are range-checked on their
 * magnitude. Reals pass through RealBody first, which enforces the grammar and supplies the
 * exponent estimate that ParseReal needs to tell underflow from overflow.
 */
#include "platform/runtime/Parse.h"

#include <charconv>
#include <cmath>
#include <string>

namespace fen {
namespace {

bool IsSpace(char c) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimSpace(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// T must be a signed type of at most 64 bits, because the limits below assume one more negative
// value than positive ones.
template <class T>
std::optional<T> ParseInteger(std::string_view text) {
    text = TrimSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only one sign is taken off, so "+-5", a lone "-" and blank text end here.
    if (text.empty() || !IsDigit(text.front())) {
        return std::nullopt;
    }
    // Parse the magnitude unsigned so that the most negative value fits.
    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The error code catches magnitudes beyond 64 bits, the pointer catches leftovers as in "12a".
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    using Unsigned = std::make_unsigned_t<T>;
    const auto limit = static_cast<std::uint64_t>(static_cast<Unsigned>(std::numeric_limits<T>::max()));
    if (negative) {
        if (magnitude > limit + 1) {
            return std::nullopt;
        }
        // Subtracting 1 before the cast keeps the magnitude in range: for Int32, 2147483648
        // becomes 2147483647, is negated, and loses 1 more to give -2147483648. For "-0" the
        // subtraction wraps around to -1 after the cast, and the result is 0.
        return static_cast<T>(-static_cast<T>(magnitude - 1) - 1);
    }
    if (magnitude > limit) {
        return std::nullopt;
    }
    return static_cast<T>(magnitude);
}

// Checks the grammar [sign] digits [. digits] [e [sign] digits] with at least one mantissa digit.
// Returns the text without the sign, or nothing; `order` receives an estimate of the decimal exponent.
std::optional<std::string_view> RealBody(std::string_view text, bool& negative, long& order) {
    text = TrimSpace(text);
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t i = 0;
    long integerDigits = 0;
    long leadingFractionZeros = 0;
    bool anyDigit = false;
    bool nonZero = false;
    while (i < text.size() && IsDigit(text[i])) {
        // Leading zeros don't count towards the size: "007" has one integer digit.
        if (text[i] != '0' || nonZero) {
            nonZero = true;
            ++integerDigits;
        }
        anyDigit = true;
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            if (!nonZero) {
                if (text[i] == '0') {
                    ++leadingFractionZeros;
                } else {
                    nonZero = true;
                }
            }
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        // An exponent mark needs at least one digit, so "1e" and "1e+" are refused.
        if (i >= text.size() || !IsDigit(text[i])) {
            return std::nullopt;
        }
        while (i < text.size() && IsDigit(text[i])) {
            // Further digits are still consumed but no longer added, which keeps a very long
            // exponent from overflowing.
            if (exponent < 100000) {
                exponent = exponent * 10 + (text[i] - '0');
            }
            ++i;
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    // "123e5" gives 3 + 5 = 8 and "0.001e-400" gives -2 - 400 = -402. Only the sign matters to
    // ParseReal, so an estimate is enough.
    order = nonZero ? (integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent : 0;
    return text;
}

template <class T>
std::optional<T> ParseReal(std::string_view text) {
    bool negative = false;
    long order = 0;
    const auto body = RealBody(text, negative, order);
    if (!body) {
        return std::nullopt;
    }
    T value{};
    const auto result = std::from_chars(body->data(), body->data() + body->size(), value, std::chars_format::general);
    // from_chars reports the same error for too large and too small, and leaves the value unset. A
    // negative order means too small: "1e-400" has order -399 and becomes zero, while "1e400" is
    // refused.
    if (result.ec == std::errc::result_out_of_range && order < 0) {
        value = T(0);  // underflow is zero, as the game's data expect
    } else if (result.ec != std::errc() || result.ptr != body->data() + body->size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // A negative zero keeps its sign, also after underflow.
    return negative ? -value : value;
}

}  // namespace

std::optional<std::int32_t> TryParseInt32(std::string_view text) {
    return ParseInteger<std::int32_t>(text);
}

std::optional<std::int64_t> TryParseInt64(std::string_view text) {
    return ParseInteger<std::int64_t>(text);
}

std::optional<double> TryParseDouble(std::string_view text) {
    return ParseReal<double>(text);
}

std::optional<float> TryParseFloat(std::string_view text) {
    return ParseReal<float>(text);
}

}  // namespace fen
