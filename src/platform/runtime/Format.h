#pragma once
// Number and composite formatting with the invariant rules the game's texts were written for: "{0:n0}", "{0:00}",
// "{0,12}", "N1", and floats in general form with at most 7 significant digits. Never reads the process locale.

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fen {

// One value to format: an integer, a 32-bit float, a 64-bit double, a bool or a text.
class FormatArg {
  public:
    enum class Kind : std::uint8_t { Signed, Unsigned, Float, Double, Bool, Text };

    template <std::signed_integral T>
    FormatArg(T value) : m_kind(Kind::Signed), m_signed(value) {}
    template <std::unsigned_integral T>
    FormatArg(T value) : m_kind(Kind::Unsigned), m_unsigned(value) {}
    FormatArg(bool value) : m_kind(Kind::Bool), m_signed(value ? 1 : 0) {}
    FormatArg(float value) : m_kind(Kind::Float), m_double(value) {}
    FormatArg(double value) : m_kind(Kind::Double), m_double(value) {}
    FormatArg(std::string_view value) : m_kind(Kind::Text), m_text(value) {}
    FormatArg(const char* value) : m_kind(Kind::Text), m_text(value != nullptr ? value : "") {}
    FormatArg(const std::string& value) : m_kind(Kind::Text), m_text(value) {}
    // A char is ambiguous (number or letter); pass a text instead.
    FormatArg(char) = delete;

    Kind GetKind() const { return m_kind; }
    std::int64_t Signed() const { return m_signed; }
    std::uint64_t Unsigned() const { return m_unsigned; }
    double Real() const { return m_double; }
    std::string_view Text() const { return m_text; }

  private:
    Kind m_kind;
    std::int64_t m_signed = 0;
    std::uint64_t m_unsigned = 0;
    double m_double = 0.0;
    std::string_view m_text;
};

// The value as text in the given format: empty for the default form (floats G7, doubles G15), a standard
// format ("N1", "n0", "D2", "F2", "G7") or a custom one of '0', '#', '.', ',' and literals ("00", "#,##0.0").
// Midpoints round away from zero. Formats a text value unchanged.
std::string FormatValue(const FormatArg& value, std::string_view format = {});

// Composite formatting: each "{index[,alignment][:format]}" is replaced by that argument, padded with spaces to
// the alignment's width in UTF-16 code units (negative widths pad on the right); "{{" and "}}" are braces.
// A malformed item, a width of a million or more, or an index without an argument is copied as written.
std::string FormatList(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatList(format, list);
}

// Length of UTF-8 text in UTF-16 code units (what widths and alignments count).
std::size_t Utf16Length(std::string_view text);

}  // namespace fen
