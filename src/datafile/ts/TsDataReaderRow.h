#pragma once
// One line of a data file as the newer reader gives it (TsDataReader::Row).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "datafile/common/CellParse.h"
#include "datafile/common/RowData.h"
#include "datafile/common/Sample.h"

namespace NLibCs {
class NDataStr;
}

namespace TsLibs {

class TsDataReader;

class TsDataReaderRow final : public DataFile::RowData {
  public:
    using TYPE = DataFile::LineKind;

    // The shared row with no owner, no columns and LINE_NONE that the cursor yields outside the rows.
    static const TsDataReaderRow& EMPTY();

    TsDataReaderRow() = default;
    explicit TsDataReaderRow(TsDataReader* owner) : _owner(owner) {}

    // Typed cells: the immediate-mode columns first, then the column list; the first text that converts gives the
    // value and true. Otherwise the output is zero (false for bool) and the result false; nothing raises or logs.
    // Integers: white space around, a leading sign, decimal digits in range. Reals: also a decimal point, group
    // separators and an exponent. bool: exactly "1"/"true" or "0"/"false".
    // Inline, so a table's many number cells go straight to the parse.
    bool GetColumn(int index, std::int32_t* output) const { return GetTyped(index, output); }
    bool GetColumn(int index, std::uint32_t* output) const { return GetTyped(index, output); }
    bool GetColumn(int index, std::int64_t* output) const { return GetTyped(index, output); }
    bool GetColumn(int index, std::uint64_t* output) const { return GetTyped(index, output); }
    bool GetColumn(int index, std::int16_t* output) const { return GetTyped(index, output); }
    bool GetColumn(int index, std::uint16_t* output) const { return GetTyped(index, output); }
    bool GetColumn(int index, std::uint8_t* output) const { return GetTyped(index, output); }
    bool GetColumn(int index, std::int8_t* output) const { return GetTyped(index, output); }
    bool GetColumn(int index, float* output) const { return GetTyped(index, output); }
    bool GetColumn(int index, double* output) const { return GetTyped(index, output); }
    bool GetColumn(int index, bool* output) const { return GetTyped(index, output); }
    // The column's text with the escapes replaced; "(null)" and false past the last column.
    bool GetColumn(int index, std::string* output) const;
    // The column's text, with the escapes replaced when `bAutoReplace`; "(null)" and false past the last column.
    bool GetColumn(int index, std::string* output, bool bAutoReplace) const;
    // The column's text as it stands in the file, without a copy; false past the last column.
    bool GetColumnView(int index, std::string_view* output) const {
        return ColumnText(index, 0, output) || ColumnText(index, 1, output);
    }
    // The column's text, without a copy, for a row that has only its column list (every loader but the
    // immediate-mode one); false for any other row and past the last column.
    bool PlainColumnView(int index, std::string_view* output) const {
        if (arrValues || index < 0) {
            return false;
        }
        // A loaded row points at views; one whose cells became strings takes the longer way.
        if (values.BorrowedView(static_cast<std::size_t>(index), output)) {
            return true;
        }
        if (static_cast<std::size_t>(index) >= values.size()) {
            return false;
        }
        *output = values.View(static_cast<std::size_t>(index));
        return true;
    }
    // The whole line of a row of the one-walk load, whose cells are the line cut at every TAB; false for any other
    // row. The byte just past the line can be read (a line end, or the NUL after the text the reader keeps), and so
    // can the bytes before `*readable`, which belong to that text.
    bool PlainLine(std::string_view* line, const char** readable) const {
        std::size_t tail = 0;
        if (arrValues || !values.BorrowedLine(line, &tail)) {
            return false;
        }
        *readable = line->data() + line->size() + tail;
        return true;
    }
    // The column's text without replacement, "(null)" when absent.
    std::string GetColumn(int index) const;
    std::string GetColumn(int index, bool bAutoReplace) const;

    const std::vector<std::string>& Values() const { return values.Strings(); }
    // The immediate-mode columns; null for rows of every other loader.
    const std::vector<std::string>* ArrValues() const { return arrValues ? &*arrValues : nullptr; }
    // The immediate-mode column count when it holds any column, else the column list's.
    int ColumnCount() const;
    // "LINE_DATA: X" (no columns), "LINE_DATA:\tcol" (one), "LINE_DATA:\ta|b|" (more).
    std::string ToString() const { return Dump(); }

    // Parses `nLineLength` characters from `nStartLine` of `line` (0 and 0: the whole line) into this row.
    void __parse_from(std::string_view line, int nStartLine, int nLineLength, char16_t seperator);
    void __parse_from(std::string_view line);
    // The immediate-mode parse: the columns go to ArrValues.
    void __parse_from_immediate(std::string_view line, char16_t seperator);

    // The cell texts as values (no replacement; "(null)" past the last column).
    NLibCs::NDataStr operator[](int columnInndex) const;
    // By the owner's field names (read again at each call, moving its cursor); index 0 without an owner.
    NLibCs::NDataStr operator[](std::string_view columnName) const;
    // Replaces each sample by column i converted to the sample's type; false at the first missing column, failed
    // conversion or sample without conversion here (vectors, 8-bit integers, absent); earlier samples keep their
    // new values.
    bool GetColumn(std::vector<DataFile::Sample>& args) const;
    // LINE_NONE, no columns, no immediate-mode columns.
    void Clear();
    void _OutputDebug(std::string_view) const {}

    TsDataReader* _owner = nullptr;
    // Held apart: no row of the usual loaders has them.
    DataFile::HeapOptional<std::vector<std::string>> arrValues;

  private:
    // The text of column `index` from the immediate-mode columns (`which` 0) or the column list (1).
    bool ColumnText(int index, int which, std::string_view* text) const;
    template <class T>
    static bool ParseCell(std::string_view text, T* value) {
        if constexpr (std::is_same_v<T, bool>) {
            return DataFile::ParseBoolCell(text, value);
        } else if constexpr (std::is_integral_v<T>) {
            return DataFile::ParseInteger(text, value);
        } else {
            return DataFile::ParseReal(text, value);
        }
    }
    template <class T>
    bool GetTyped(int index, T* output) const {
        T value{};
        // A row of the usual loaders has only its column list.
        if (!arrValues) {
            if (index >= 0 && static_cast<std::size_t>(index) < values.size() &&
                ParseCell(values.View(static_cast<std::size_t>(index)), &value)) {
                *output = value;
                return true;
            }
            *output = T{};
            return false;
        }
        for (int which = 0; which < 2; ++which) {
            std::string_view text;
            if (ColumnText(index, which, &text) && ParseCell(text, &value)) {
                *output = value;
                return true;
            }
        }
        *output = T{};
        return false;
    }
};

}  // namespace TsLibs
