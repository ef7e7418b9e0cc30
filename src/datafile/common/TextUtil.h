#pragma once
// Small text helpers over UTF-8 text: lower case, white space, replacing.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime/Text.h"

namespace DataFile {

// Lower-cases A to Z; every other byte stays (UTF-8 sequences pass through).
inline std::string ToLower(std::string_view text) {
    return fen::ToLowerAscii(text);
}
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return fen::EqualsIgnoreCaseAscii(a, b);
}
bool StartsWith(std::string_view text, std::string_view prefix);

// White space as the platform's character classes count it (TAB to CR, SPACE, NEL, NBSP, the Unicode spaces and
// line separators); U+FEFF is not white space.
std::string_view TrimStart(std::string_view text);
std::string_view TrimEnd(std::string_view text);
std::string_view Trim(std::string_view text);

// Every occurrence of `from` replaced by `to`, left to right; an empty `from` changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// The UTF-8 form of one code point (U+FFFD for a surrogate or a value above U+10FFFF).
std::string EncodeUtf8(char32_t codePoint);

// Decodes the code point at `pos` and moves `pos` past it; an invalid byte gives U+FFFD and moves one byte.
char32_t DecodeUtf8At(std::string_view text, std::size_t& pos);

// True when every byte is below 0x80.
bool IsAscii(std::string_view text);

}  // namespace DataFile
