#pragma once
// The line format of data files: one line into a kind and columns, and texts into lines.
// Both readers parse with these functions; they differ only in which splitter each loader uses.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/common/LineKind.h"
#include "datafile/common/RowData.h"

namespace DataFile {

// A column separator character in its UTF-8 form.
class Separator {
  public:
    explicit Separator(char16_t character);
    std::string_view View() const { return std::string_view(m_bytes, m_size); }

  private:
    char m_bytes[4] = {};
    std::size_t m_size = 0;
};

// Parses one line (without its line end): skips leading SPACE and U+FEFF, takes the kind from the first significant
// character and appends the columns cut at `separator` to `cells`, as views into `line`. No quoting, no trimming.
LineKind ParseLine(std::string_view line, std::string_view separator, std::vector<std::string_view>& cells);
// The same parse into `cells`, which has room for `line.size() + 1` views (the most a line can give); `count` gets
// the number written.
LineKind ParseLineInto(std::string_view line, std::string_view separator, std::string_view* cells, std::size_t* count);

// The same kinds, with the columns in `arrValues` and `values` left empty; an empty line and a line whose first
// significant character is NUL give one empty column in `values` and no `arrValues`. No tabs-only rule.
LineKind ParseLineImmediate(std::string_view line, std::string_view separator, CellList& values,
                            HeapOptional<std::vector<std::string>>& arrValues);

// The plain parser used while the optimised one is switched off: the line is cut at every one of `separators` and
// the kind follows from column 0 ("" or a leading SPACE blank, "//" or "#" comment, "[" section, "<" subsection).
LineKind ParsePlainRow(std::string_view line, const std::vector<char16_t>& separators, CellList& values);

// Replaces every "{\r\n}" by CR LF and then every "{\t}" by a backslash and the letter t.
void ReplaceEscapes(std::string& text);

// Calls `handle(line)` for each line of a text read line by line: lines end at CR, LF or CR LF, the last line needs
// no line end and a line end at the very end does not begin a further line.
template <class Handle>
void ForEachLineAnyEnd(std::string_view text, Handle&& handle) {
    std::size_t start = 0;
    const std::size_t size = text.size();
    // The next CR and the next LF, each found again only once the walk has passed it, so the text is scanned
    // once for each.
    std::size_t nextCr = text.find('\r');
    std::size_t nextLf = text.find('\n');
    while (start < size) {
        if (nextCr < start) {
            nextCr = text.find('\r', start);
        }
        if (nextLf < start) {
            nextLf = text.find('\n', start);
        }
        const std::size_t pos = std::min(std::min(nextCr, nextLf), size);
        handle(text.substr(start, pos - start));
        if (pos >= size) {
            return;
        }
        start = pos + ((text[pos] == '\r' && pos + 1 < size && text[pos + 1] == '\n') ? 2 : 1);
    }
}

// Calls `handle(line)` for each line of a whole text split at CR LF only; the text after the last CR LF is the last
// line even when it is empty (so "" gives one empty line).
template <class Handle>
void ForEachLineCrLf(std::string_view text, Handle&& handle) {
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = text.find("\r\n", start);
        if (pos == std::string_view::npos) {
            handle(text.substr(start));
            return;
        }
        handle(text.substr(start, pos - start));
        start = pos + 2;
    }
}

// The section filter of the binding text loaders: with a non-empty `section` only the lines of the first section
// whose header (lower-cased) begins with `section` lower-cased are handed on, its header included, and the walk
// ends at the next header; an empty `section` hands on every line. Lines end at CR LF only.
template <class Handle>
void ForEachLineOfFirstSection(std::string_view text, std::string_view section, Handle&& handle);

}  // namespace DataFile

#include "datafile/common/TextUtil.h"

namespace DataFile {

template <class Handle>
void ForEachLineOfFirstSection(std::string_view text, std::string_view section, Handle&& handle) {
    if (section.empty()) {
        ForEachLineCrLf(text, handle);
        return;
    }
    const std::string wanted = ToLower(section);
    bool inside = false;
    bool done = false;
    ForEachLineCrLf(text, [&](std::string_view line) {
        if (done) {
            return;
        }
        std::size_t first = 0;
        while (first + 1 < line.size() && line[first] == ' ') {
            ++first;
        }
        if (!line.empty() && line[first] == '[') {
            if (inside) {
                done = true;
                return;
            }
            if (StartsWith(ToLower(line.substr(first)), wanted)) {
                handle(line);
                inside = true;
            }
            return;
        }
        if (inside) {
            handle(line);
        }
    });
}

}  // namespace DataFile
