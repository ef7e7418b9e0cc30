/*
 * Fills a row from one line of text and hands its cells back as text. The ordinary parse puts the
 * cells in values, while the immediate-mode parse works with arrValues as well. The text getters
 * go through ColumnText, asking for arrValues first and values second, so callers need not know
 * how the row was loaded.
 */
#include "datafile/ts/TsDataReaderRow.h"

#include <algorithm>
#include <type_traits>

#include "datafile/common/CellParse.h"
#include "datafile/common/LineParser.h"

namespace TsLibs {

const TsDataReaderRow& TsDataReaderRow::EMPTY() {
    // Never deleted, so references to it stay valid even while other statics are destroyed at
    // exit.
    static const auto* empty = new TsDataReaderRow();
    return *empty;
}

// On false the output is left untouched, which lets callers try the other column list next. The
// view points into the row's cells and must not outlive them.
bool TsDataReaderRow::ColumnText(int index, int which, std::string_view* text) const {
    if (index < 0) {
        return false;
    }
    const auto i = static_cast<std::size_t>(index);
    if (which == 0) {
        if (arrValues && i < arrValues->size()) {
            *text = (*arrValues)[i];
            return true;
        }
        return false;
    }
    if (i < values.size()) {
        *text = values.View(i);
        return true;
    }
    return false;
}

bool TsDataReaderRow::GetColumn(int index, std::string* output) const {
    return GetColumn(index, output, true);
}

bool TsDataReaderRow::GetColumn(int index, std::string* output, bool bAutoReplace) const {
    std::string_view text;
    if (!ColumnText(index, 0, &text) && !ColumnText(index, 1, &text)) {
        *output = "(null)";
        return false;
    }
    // The escapes are replaced in this copy; the row's own cell stays as loaded.
    output->assign(text.data(), text.size());
    if (bAutoReplace) {
        DataFile::ReplaceEscapes(*output);
    }
    return true;
}

// Unlike the output-parameter overload, the default here leaves escapes as they are.
std::string TsDataReaderRow::GetColumn(int index) const {
    return GetColumn(index, false);
}

std::string TsDataReaderRow::GetColumn(int index, bool bAutoReplace) const {
    std::string text;
    GetColumn(index, &text, bAutoReplace);
    return text;
}

int TsDataReaderRow::ColumnCount() const {
    if (arrValues && !arrValues->empty()) {
        return static_cast<int>(arrValues->size());
    }
    return static_cast<int>(values.size());
}

void TsDataReaderRow::__parse_from(std::string_view line, int nStartLine, int nLineLength, char16_t seperator) {
    // Start 2 and length 3 on "a\tbcd" parse "bcd". Clamping the start to the line's size keeps
    // substr from throwing, and a length past the end stops at the end.
    if (!(nStartLine == 0 && nLineLength == 0)) {
        const std::size_t start = std::min(static_cast<std::size_t>(std::max(nStartLine, 0)), line.size());
        line = line.substr(start, static_cast<std::size_t>(std::max(nLineLength, 0)));
    }
    std::vector<std::string_view> cells;
    LineType = DataFile::ParseLine(line, DataFile::Separator(seperator).View(), cells);
    // Cells are appended to those already there, so a row must be cleared before it is parsed
    // again.
    for (std::string_view cell : cells) {
        values.emplace_back(cell);
    }
}

void TsDataReaderRow::__parse_from(std::string_view line) {
    __parse_from(line, 0, 0, u'\t');
}

void TsDataReaderRow::__parse_from_immediate(std::string_view line, char16_t seperator) {
    LineType = DataFile::ParseLineImmediate(line, DataFile::Separator(seperator).View(), values, arrValues);
}

}  // namespace TsLibs
