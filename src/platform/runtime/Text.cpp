/*
 * Byte-wise string helpers that read views and hand back copies, so no result points into the
 * caller's text. The white-space Trim peels characters off both ends with LeadingSpace and
 * TrailingSpace, and the latter asks LeadingSpace about short tails, so both ends share one
 * definition of a space. The char form of Split and ReplacePlaceholder pass straight on to the
 * general Split and Replace. EscapeField and UnescapeField are a pair: a new escape has to be
 * added to both.
 */
#include "platform/runtime/Text.h"

#include <array>

namespace fen {
namespace {

// Length of the white-space character at the start of `text`, 0 when there is none.
std::size_t LeadingSpace(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto c = static_cast<unsigned char>(text[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
        return 1;
    }
    // These are two or three bytes long. TrailingSpace stops at tails of three bytes, so a longer
    // entry here would also need a higher limit there.
    static constexpr std::array<std::string_view, 19> kUnicodeSpaces = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
        "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
        "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (std::string_view space : kUnicodeSpaces) {
        if (text.starts_with(space)) {
            return space.size();
        }
    }
    return 0;
}

// Length of the white-space character at the end of `text`, 0 when there is none.
std::size_t TrailingSpace(std::string_view text) {
    // The space has to fill the tail exactly. For "a" followed by C2 A0, the tail A0 matches
    // nothing and the tail C2 A0 gives 2; a tail such as " x" gives 1 for two bytes and is
    // refused.
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        const std::string_view tail = text.substr(text.size() - length);
        if (LeadingSpace(tail) == length) {
            return length;
        }
    }
    return 0;
}

}  // namespace

std::vector<std::string> Split(std::string_view text, char separator) {
    return Split(text, std::string_view(&separator, 1));
}

std::vector<std::string> Split(std::string_view text, std::string_view separators) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t found = separators.empty() ? std::string_view::npos : text.find_first_of(separators, start);
        if (found == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, found - start));
        // After a separator in the last byte, start equals text.size(), where substr is still
        // valid and gives the empty last part: "a," becomes "a" and "".
        start = found + 1;
    }
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    // An empty `from` would be found at start each time without moving it on, and the loop would
    // never end.
    if (from.empty()) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(from, start);
        if (found == std::string_view::npos) {
            out.append(text.substr(start));
            return out;
        }
        out.append(text.substr(start, found - start));
        out.append(to);
        // The search goes on behind the match in the source, so inserted text is not searched
        // again: "aaa" with "aa" replaced by "b" gives "ba".
        start = found + from.size();
    }
}

std::string Trim(std::string_view text) {
    // A text of white space alone is used up here, and the second loop then stops at once on the
    // empty view.
    while (const std::size_t length = LeadingSpace(text)) {
        text.remove_prefix(length);
    }
    while (const std::size_t length = TrailingSpace(text)) {
        text.remove_suffix(length);
    }
    return std::string(text);
}

std::string Trim(std::string_view text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(characters);
    // Both positions are inclusive, hence the 1: trimming "x" from "xxabx" finds 2 and 3 and keeps
    // two bytes.
    return std::string(text.substr(first, last - first + 1));
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string ReplacePlaceholder(std::string_view message, std::string_view placeholder, std::string_view value) {
    return Replace(message, placeholder, value);
}

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// The backslash must be escaped too; otherwise a backslash followed by "t" in the text would come
// back as a tab.
std::string EscapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::optional<std::string> UnescapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        // Moves on to the character that names the escape; a text that ends in a lone backslash
        // has none.
        if (++i >= text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case '\\':
                out.push_back('\\');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '0':
                out.push_back('\0');
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace fen
