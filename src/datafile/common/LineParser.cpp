/*
 * Classifies a line by its first significant character and cuts it into columns. ParseLine and
 * ParseLineInto run the same ParseLineTo and differ only in where the cells go; their cells are
 * views, so the line's bytes must outlive them. ParseLineImmediate reuses the same steps but fills
 * owned strings, while ParsePlainRow cuts first and then judges column 0.
 */
#include "datafile/common/LineParser.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "datafile/common/TextUtil.h"

namespace DataFile {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// compare shortens the range at the end of the line, so a mark cut off there does not match.
bool IsMarkAt(std::string_view line, std::size_t pos) {
    return line.compare(pos, 3, kByteOrderMark) == 0;
}

// Skips SPACE and U+FEFF. Returns the offset of the first significant character; `line.size()` when all was
// skipped.
std::size_t SkipLeading(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (line[pos] == ' ') {
            ++pos;
        } else if (static_cast<unsigned char>(line[pos]) == 0xEF && IsMarkAt(line, pos)) {
            pos += 3;
        } else {
            break;
        }
    }
    return pos;
}

// `first` must index an existing character. A single "/" is data; it takes a second one directly
// after it to make a comment.
LineKind KindOf(std::string_view line, std::size_t first) {
    switch (line[first]) {
        case '/':
            return first + 1 < line.size() && line[first + 1] == '/' ? LineKind::LINE_COMMENT : LineKind::LINE_DATA;
        case '#':
        case ';':
            return LineKind::LINE_COMMENT;
        case '<':
            return LineKind::LINE_SUBSECTION;
        case '[':
            return LineKind::LINE_SECTION;
        default:
            return LineKind::LINE_DATA;
    }
}

// Bit 7 of each byte of the result is set exactly where `word` holds `c` (no borrow crosses bytes, so a match
// never marks its neighbour).
inline std::uint64_t MatchingBytes(std::uint64_t word, char c) {
    constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7FULL;
    // The XOR turns a matching byte into 0. Adding 0x7F to the low seven bits then sets bit 7 for
    // every other value, and the inversion leaves it set for matches only. For TAB, byte 0x09
    // gives 0, then 0x7F, then 0x80; byte 0x41 gives 0x48, then 0xFF, then 0. The largest sum is
    // 0xFE, so nothing carries into the next byte.
    const std::uint64_t x = word ^ (0x0101010101010101ULL * static_cast<unsigned char>(c));
    return ~(((x & kLows) + kLows) | x | kLows);
}

// Appends the columns of `rest`; true when every column is empty.
template <class Out>
bool SplitColumns(std::string_view rest, std::string_view separator, Out& out) {
    bool allEmpty = true;
    if (separator.size() == 1) {
        // The usual TAB: the line is looked at eight bytes at a time and every separator in a word gives its cell,
        // so short cells cost no search of their own.
        const char sep = separator[0];
        const char* cell = rest.data();
        const char* at = cell;
        const char* const end = at + rest.size();
        // Ends the current cell at `cellEnd` and starts the next one just after the one-byte
        // separator.
        auto cut = [&](const char* cellEnd) {
            if (cellEnd != cell) {
                allEmpty = false;
            }
            out.emplace_back(cell, static_cast<std::size_t>(cellEnd - cell));
            cell = cellEnd + 1;
        };
        // In little-endian order the first byte in memory holds the lowest bits, so counting
        // trailing zeros finds separators from left to right. On other machines the byte loop
        // below does all the work.
        if constexpr (std::endian::native == std::endian::little) {
            for (; end - at >= 8; at += 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, at, 8);
                // Each round clears the lowest marker. A separator in byte 2 sets bit 23, and 23
                // >> 3 gives offset 2.
                for (std::uint64_t found = MatchingBytes(word, sep); found != 0; found &= found - 1) {
                    cut(at + (__builtin_ctzll(found) >> 3));
                }
            }
        }
        // Takes the up to seven bytes that do not fill a word.
        for (; at < end; ++at) {
            if (*at == sep) {
                cut(at);
            }
        }
        if (end != cell) {
            allEmpty = false;
        }
        // The text after the last separator is a column even when empty: "a" and a TAB give "a"
        // and "". N separators thus give N + 1 columns.
        out.emplace_back(cell, static_cast<std::size_t>(end - cell));
        return allEmpty;
    }
    // A separator of several bytes is searched as a whole. It must not be empty, or `start` would
    // never move on.
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = rest.find(separator, start);
        if (pos == std::string_view::npos) {
            if (start < rest.size()) {
                allEmpty = false;
            }
            out.emplace_back(rest.substr(start));
            return allEmpty;
        }
        if (pos > start) {
            allEmpty = false;
        }
        out.emplace_back(rest.substr(start, pos - start));
        start = pos + separator.size();
    }
}

// Writes views one after another into room the caller made.
struct ViewWriter {
    // The next free slot. Nothing checks the bounds; the caller's room suffices because a line of
    // n bytes has at most n separators and so n + 1 cells.
    std::string_view* at;
    void emplace_back() { *at++ = std::string_view(); }
    void emplace_back(std::string_view cell) { *at++ = cell; }
    void emplace_back(const char* data, std::size_t size) { *at++ = std::string_view(data, size); }
};

template <class Out>
LineKind ParseLineTo(std::string_view line, std::string_view separator, Out& values) {
    if (line.empty()) {
        values.emplace_back();
        return LineKind::LINE_BLANK;
    }
    const std::size_t first = SkipLeading(line);
    // Must come before any use of line[first], which would otherwise read past the end of the
    // view.
    if (first == line.size()) {
        // Only spaces and marks: the last of them counts as the first significant character, nothing remains.
        values.emplace_back();
        return LineKind::LINE_DATA;
    }
    if (line[first] == '\0') {
        values.emplace_back();
        return LineKind::LINE_BLANK;
    }
    LineKind kind = KindOf(line, first);
    const bool allEmpty = SplitColumns(line.substr(first), separator, values);
    // Two TABs cut at TAB give three empty cells and a blank line, while a TAB followed by "a"
    // stays data. With a comma as separator, a lone TAB is itself a non-empty cell, so that line
    // is data too.
    if (line[first] == '\t' && allEmpty) {
        kind = LineKind::LINE_BLANK;
    }
    return kind;
}

}  // namespace

Separator::Separator(char16_t character) {
    char32_t c = character;
    if (c >= 0xD800 && c <= 0xDFFF) {
        c = 0xFFFD;  // half of a surrogate pair is no character of its own
    }
    // One UTF-16 unit needs at most three bytes. U+00E9 becomes C3 A9, and U+3001 becomes E3 80
    // 81.
    if (c < 0x80) {
        m_bytes[0] = static_cast<char>(c);
        m_size = 1;
    } else if (c < 0x800) {
        m_bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        m_bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        m_size = 2;
    } else {
        m_bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        m_bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        m_bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        m_size = 3;
    }
}

LineKind ParseLine(std::string_view line, std::string_view separator, std::vector<std::string_view>& values) {
    // Cells are appended without clearing `values`, so a caller that reuses the vector has to
    // empty it first.
    return ParseLineTo(line, separator, values);
}

LineKind ParseLineInto(std::string_view line, std::string_view separator, std::string_view* cells, std::size_t* count) {
    ViewWriter out{cells};
    const LineKind kind = ParseLineTo(line, separator, out);
    *count = static_cast<std::size_t>(out.at - cells);
    return kind;
}

LineKind ParseLineImmediate(std::string_view line, std::string_view separator, CellList& values,
                            HeapOptional<std::vector<std::string>>& arrValues) {
    if (line.empty()) {
        values.emplace_back();
        return LineKind::LINE_BLANK;
    }
    const std::size_t first = SkipLeading(line);
    if (first == line.size()) {
        // One empty string, the counterpart of the single empty cell ParseLine gives here.
        arrValues.emplace(1);
        return LineKind::LINE_DATA;
    }
    if (line[first] == '\0') {
        values.emplace_back();
        return LineKind::LINE_BLANK;
    }
    arrValues.emplace();
    // The all-empty result is dropped, so a line of TABs alone stays data here. The cells are
    // copied into strings and do not depend on `line` afterwards.
    SplitColumns(line.substr(first), separator, *arrValues);
    return KindOf(line, first);
}

LineKind ParsePlainRow(std::string_view line, const std::vector<char16_t>& separators, CellList& values) {
    std::vector<std::string> seps;
    seps.reserve(separators.size());
    for (char16_t c : separators) {
        seps.push_back(EncodeUtf8(c));
    }
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t matched = 0;
        // The first separator in list order that matches at `pos` wins.
        for (const auto& sep : seps) {
            if (!sep.empty() && line.compare(pos, sep.size(), sep) == 0) {
                matched = sep.size();
                break;
            }
        }
        if (matched > 0) {
            values.emplace_back(line.substr(start, pos - start));
            pos += matched;
            start = pos;
        } else {
            // Stepping by single bytes cannot match inside a character, because an encoded
            // separator never starts with a UTF-8 continuation byte.
            ++pos;
        }
    }
    values.emplace_back(line.substr(start));
    // `values` must be empty on entry, or the kind would come from an earlier cell. Leading spaces
    // are not skipped and ";" has no special meaning, so " a" is blank and ";a" is data here,
    // whereas ParseLine gives data and a comment.
    const std::string& first = values[0];
    if (first.empty() || first[0] == ' ') {
        return LineKind::LINE_BLANK;
    }
    if (StartsWith(first, "//") || first[0] == '#') {
        return LineKind::LINE_COMMENT;
    }
    if (first[0] == '[') {
        return LineKind::LINE_SECTION;
    }
    if (first[0] == '<') {
        return LineKind::LINE_SUBSECTION;
    }
    return LineKind::LINE_DATA;
}

void ReplaceEscapes(std::string& text) {
    // Both patterns begin with "{", so a text without one is left untouched.
    if (text.find('{') == std::string::npos) {
        return;
    }
    // The pattern is the six written characters, backslashes included, not a real line end between
    // braces.
    text = ReplaceAll(text, "{\\r\\n}", "\r\n");
    text = ReplaceAll(text, "{\\t}", "\\t");
}

}  // namespace DataFile
