/*
 * Trims, searches and replaces in UTF-8 text held as bytes, and converts between bytes and code
 * points. The trimming functions ask one helper how many bytes of white space start at a position;
 * ASCII is answered there directly and the rest goes through the decoder. Trimming returns views
 * into the caller's text, so that text must outlive the result, while replacing and encoding build
 * new strings.
 */
#include "datafile/common/TextUtil.h"

namespace DataFile {
namespace {

bool IsWhiteSpaceCodePoint(char32_t c) {
    if (c <= 0x20) {
        // Below U+0021 the space and TAB to CR count; other control characters such as NUL do not.
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    }
    switch (c) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            // The range ends at U+200A, so the zero-width space U+200B is kept as ordinary text.
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Length in bytes of the white-space character that starts at `pos`, or 0.
std::size_t WhiteSpaceAt(std::string_view text, std::size_t pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        return IsWhiteSpaceCodePoint(byte) ? 1 : 0;
    }
    std::size_t next = pos;
    const char32_t c = DecodeUtf8At(text, next);
    // The length is the distance the decoder moved: U+3000 is stored as E3 80 80 and gives 3.
    return IsWhiteSpaceCodePoint(c) && c != 0xFFFD ? next - pos : 0;
}

}  // namespace

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::string_view TrimStart(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t length = WhiteSpaceAt(text, pos);
        if (length == 0) {
            break;
        }
        pos += length;
    }
    return text.substr(pos);
}

std::string_view TrimEnd(std::string_view text) {
    // Walk forward so multi-byte spaces are recognised; remember where the last non-space ended.
    std::size_t pos = 0;
    // For "a b " this becomes 1 after "a", stays 1 over the inner space, becomes 3 after "b" and
    // stays 3, so "a b" is kept. Text made of white space alone leaves it 0 and gives an empty
    // view.
    std::size_t end = 0;
    while (pos < text.size()) {
        const std::size_t length = WhiteSpaceAt(text, pos);
        if (length == 0) {
            std::size_t next = pos;
            DecodeUtf8At(text, next);
            pos = next;
            end = pos;
        } else {
            pos += length;
        }
    }
    return text.substr(0, end);
}

std::string_view Trim(std::string_view text) {
    return TrimEnd(TrimStart(text));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    if (from.empty()) {
        // An empty pattern is found at every position without moving `start`, so the loop below
        // would not end.
        return std::string(text);
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = text.find(from, start);
        if (pos == std::string_view::npos) {
            result.append(text.substr(start));
            return result;
        }
        result.append(text.substr(start, pos - start));
        result.append(to);
        // Searching resumes behind the match in the source, so inserted text is not searched again
        // and matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
        start = pos + from.size();
    }
}

std::string EncodeUtf8(char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        c = 0xFFFD;
    }
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

// `pos` must be below text.size(), as the lead byte is read without a check. Every path moves
// `pos` forward by at least one, which loops over the text rely on to finish.
char32_t DecodeUtf8At(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t need = 0;
    char32_t value = 0;
    // These bounds apply to the second byte only. E0 and F0 raise the lower one to shut out
    // overlong forms, ED lowers the upper one to shut out surrogates, and F4 lowers it to stay
    // within U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        value = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        // Stray continuation bytes, C0, C1 and F5 upwards cannot start a sequence.
        ++pos;
        return 0xFFFD;
    }
    std::size_t i = pos + 1;
    for (std::size_t k = 0; k < need; ++k, ++i) {
        if (i >= text.size()) {
            pos = i;
            return 0xFFFD;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        const unsigned char lo = k == 0 ? low : 0x80;
        const unsigned char hi = k == 0 ? high : 0xBF;
        if (byte < lo || byte > hi) {
            // The byte that does not fit is left for the next call: E2 41 gives U+FFFD and then
            // "A".
            pos = i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC runs 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte & 0x3F);
    }
    pos = i;
    return value;
}

bool IsAscii(std::string_view text) {
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative, so the comparison needs the cast.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace DataFile
