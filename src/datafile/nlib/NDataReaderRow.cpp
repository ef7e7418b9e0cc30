/*
 * Turns one line of text into a row of cells and converts cells to numbers, vectors or strings on
 * request. Parsing sets the line kind and fills the cell list; the indexed getters then share one
 * lookup that yields a cell's text or null. Each getter with an output pointer first stores a
 * fallback there and overwrites it only on success, so callers that ignore the returned bool still
 * read a defined value.
 */
#include "datafile/nlib/NDataReaderRow.h"

#include <algorithm>
#include <type_traits>

#include "datafile/common/CellParse.h"
#include "datafile/common/LineParser.h"
#include "platform/core/Log.h"

namespace NLibCs {

const NDataReaderRow& NDataReaderRow::EMPTY() {
    // Created on first use and not deleted, so references to it remain usable until the process
    // ends.
    static const auto* empty = new NDataReaderRow();
    return *empty;
}

void NDataReaderRow::_OutputDebug(std::string_view msg) const {
    fen::Log::Warning(msg);
}

// A negative index is logged, while one past the last column gives null quietly. The pointer leads
// into the row's own cells, so do not hold it across Clear() or another parse.
const std::string* NDataReaderRow::ColumnText(int index) const {
    if (index < 0) {
        // The column list refuses a negative index; the getters catch that and say so.
        _OutputDebug("Row.GetColumn(), column index out of range : " + std::to_string(index));
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(index);
    return i < values.size() ? &values[i] : nullptr;
}

template <class T>
bool NDataReaderRow::GetTyped(int index, T* output) const {
    *output = T{};
    const std::string* text = ColumnText(index);
    if (text == nullptr) {
        return false;
    }
    // Parsed into a local, so whatever a failed conversion leaves there does not replace the zero
    // already in `*output`.
    T value{};
    bool ok = false;
    // Chosen at compile time: the integer types, std::uint8_t included, take the integer parser,
    // and float and double take the other.
    if constexpr (std::is_integral_v<T>) {
        ok = DataFile::ParseInteger(*text, &value);
    } else {
        ok = DataFile::ParseReal(*text, &value);
    }
    if (ok) {
        *output = value;
    }
    return ok;
}

template <class V>
bool NDataReaderRow::GetVector(int index, V* output) const {
    *output = V(0.0f);
    const std::string* text = ColumnText(index);
    if (text == nullptr) {
        return false;
    }
    float parts[4] = {};
    // The parser gets the component count of V, so the same cell text can suit one vector size and
    // fail for another.
    if (!DataFile::ParseVector(*text, V::length(), parts)) {
        return false;
    }
    for (int i = 0; i < V::length(); ++i) {
        (*output)[i] = parts[i];
    }
    return true;
}

bool NDataReaderRow::GetColumn(int index, std::uint32_t* output) const {
    return GetTyped(index, output);
}
bool NDataReaderRow::GetColumn(int index, std::int64_t* output) const {
    return GetTyped(index, output);
}
bool NDataReaderRow::GetColumn(int index, std::uint64_t* output) const {
    return GetTyped(index, output);
}
bool NDataReaderRow::GetColumn(int index, std::int16_t* output) const {
    return GetTyped(index, output);
}
bool NDataReaderRow::GetColumn(int index, std::uint16_t* output) const {
    return GetTyped(index, output);
}
bool NDataReaderRow::GetColumn(int index, double* output) const {
    return GetTyped(index, output);
}
bool NDataReaderRow::GetColumn(int index, float* output) const {
    return GetTyped(index, output);
}
bool NDataReaderRow::GetColumn(int index, std::uint8_t* output) const {
    return GetTyped(index, output);
}
bool NDataReaderRow::GetColumn(int index, std::int32_t* output) const {
    return GetTyped(index, output);
}
bool NDataReaderRow::GetColumn(int index, glm::vec2* output) const {
    return GetVector(index, output);
}
bool NDataReaderRow::GetColumn(int index, glm::vec3* output) const {
    return GetVector(index, output);
}
bool NDataReaderRow::GetColumn(int index, glm::vec4* output) const {
    return GetVector(index, output);
}

bool NDataReaderRow::GetColumn(int index, std::string* output) const {
    // This form replaces escapes by default, whereas the form that returns a string does not.
    return GetColumn(index, output, true);
}

bool NDataReaderRow::GetColumn(int index, std::string* output, bool bAutoReplace) const {
    *output = "(null)";
    const std::string* text = ColumnText(index);
    if (text == nullptr) {
        return false;
    }
    *output = *text;
    if (bAutoReplace) {
        // Works on the caller's copy; the stored cell keeps its escapes, so a later raw read still
        // sees them.
        DataFile::ReplaceEscapes(*output);
    }
    return true;
}

std::string NDataReaderRow::GetColumn(int index) const {
    return GetColumn(index, false);
}

std::string NDataReaderRow::GetColumn(int index, bool bAutoReplace) const {
    std::string text;
    // The result can be dropped because `text` already holds "(null)" for an absent column. A
    // caller cannot tell that from a cell that really contains "(null)".
    GetColumn(index, &text, bAutoReplace);
    return text;
}

void NDataReaderRow::__parse_from(std::string_view line, int nStartLine, int nLineLength, char16_t seperator) {
    // Zero for both means the whole line; a zero length with any other start gives an empty slice.
    if (!(nStartLine == 0 && nLineLength == 0)) {
        // The start is clamped because substr throws when it lies beyond the end: start 9 on a
        // 5-byte line becomes 5 and gives an empty slice. An overlong length needs no clamp, as
        // substr cuts it.
        const std::size_t start = std::min(static_cast<std::size_t>(std::max(nStartLine, 0)), line.size());
        line = line.substr(start, static_cast<std::size_t>(std::max(nLineLength, 0)));
    }
    std::vector<std::string_view> cells;
    LineType = DataFile::ParseLine(line, DataFile::Separator(seperator).View(), cells);
    for (std::string_view cell : cells) {
        // Cells are appended to those already present, so call Clear() before parsing into a used
        // row.
        values.emplace_back(cell);
    }
}

void NDataReaderRow::__parse_from(std::string_view line) {
    __parse_from(line, 0, 0, u'\t');
}

// Resets the kind and the cells but keeps the owner, so the row can be filled again for the same
// reader.
void NDataReaderRow::Clear() {
    LineType = TYPE::LINE_NONE;
    values.clear();
}

}  // namespace NLibCs
