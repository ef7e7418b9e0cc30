#pragma once
// Text helpers with the invariant, ASCII-only rules the game's data and texts use.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fen {

// The parts between separators, empty parts included ("a,,b" gives "a", "", "b"; "" gives one empty part).
std::vector<std::string> Split(std::string_view text, char separator);
// The parts between any of the separators, empty parts included.
std::vector<std::string> Split(std::string_view text, std::string_view separators);

// Every occurrence of `from` replaced by `to`, left to right; the text unchanged when `from` is empty.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

// The text without leading and trailing white space (ASCII and the Unicode space characters, as UTF-8).
std::string Trim(std::string_view text);
// The text without leading and trailing bytes from `characters`.
std::string Trim(std::string_view text, std::string_view characters);

// A-Z lowered, every other byte unchanged.
std::string ToLowerAscii(std::string_view text);
// Equal when A-Z and a-z are taken as the same; every other byte must match.
bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b);

// A field of a line-based file: backslash, tab, line ends and NUL become two-character escapes, so the field
// holds no separator of its own.
std::string EscapeField(std::string_view text);
// The field's text again; none for an unknown escape or a lone backslash at the end.
std::optional<std::string> UnescapeField(std::string_view text);

// The game's message placeholders.
namespace Placeholder {
inline constexpr std::string_view Count = "@count@";
inline constexpr std::string_view Name = "@name@";
inline constexpr std::string_view Comment = "@comment@";
}  // namespace Placeholder

// The message with every `placeholder` (for example Placeholder::Count) replaced by the value.
std::string ReplacePlaceholder(std::string_view message, std::string_view placeholder, std::string_view value);

}  // namespace fen
