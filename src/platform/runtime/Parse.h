#pragma once
// Invariant number parsing: '.' is the decimal point whatever the process locale says. Leading and trailing
// ASCII white space and a leading sign are allowed; "inf", "nan", hexadecimal, thousands separators and
// values out of range are not numbers.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fen {

// A decimal integer in range, or nothing.
std::optional<std::int32_t> TryParseInt32(std::string_view text);
std::optional<std::int64_t> TryParseInt64(std::string_view text);

// A finite decimal real ("1.5", "-.5", "2.", "1e-3"), rounded to nearest; too small a magnitude gives zero.
std::optional<double> TryParseDouble(std::string_view text);
std::optional<float> TryParseFloat(std::string_view text);

// The integer, or `fallback` when the text is not one.
inline std::int32_t ParseInt32Or(std::string_view text, std::int32_t fallback) {
    return TryParseInt32(text).value_or(fallback);
}

// The number the whole text spells in plain decimal (no blanks, no sign for unsigned types); none otherwise.
template <class T>
std::optional<T> ParseExact(std::string_view text) {
    T value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace fen
