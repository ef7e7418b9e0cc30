#pragma once
// One line of a data file as the older reader gives it (NDataReader::Row). Its getters read the column list only
// and write the errors they catch (a negative index, a failed conversion) to the log at warning level.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "datafile/common/RowData.h"
#include "datafile/common/Sample.h"

namespace NLibCs {

class NDataReader;
class NDataStr;

class NDataReaderRow : public DataFile::RowData {
  public:
    using TYPE = DataFile::LineKind;

    // The shared row with no owner, no columns and LINE_NONE that the cursor yields outside the rows.
    static const NDataReaderRow& EMPTY();

    NDataReaderRow() = default;
    explicit NDataReaderRow(NDataReader* owner) : _owner(owner) {}

    // Typed cells: with `index` below the column count and its text parsing as the type, the value and true;
    // otherwise zero and false. Integers: white space around, a leading sign, decimal digits in range. Reals: also
    // a decimal point, group separators and an exponent.
    bool GetColumn(int index, std::uint32_t* output) const;
    bool GetColumn(int index, std::int64_t* output) const;
    bool GetColumn(int index, std::uint64_t* output) const;
    bool GetColumn(int index, std::int16_t* output) const;
    bool GetColumn(int index, std::uint16_t* output) const;
    bool GetColumn(int index, double* output) const;
    bool GetColumn(int index, float* output) const;
    bool GetColumn(int index, std::uint8_t* output) const;
    bool GetColumn(int index, std::int32_t* output) const;
    // Vectors in the vector text form ("(1.5, -2)"); the zero vector and false when the parts do not fit.
    bool GetColumn(int index, glm::vec2* output) const;
    bool GetColumn(int index, glm::vec3* output) const;
    bool GetColumn(int index, glm::vec4* output) const;
    // The column's text with the escapes replaced; "(null)" and false past the last column.
    bool GetColumn(int index, std::string* output) const;
    bool GetColumn(int index, std::string* output, bool bAutoReplace) const;
    // The column's text without replacement, "(null)" when absent.
    std::string GetColumn(int index) const;
    std::string GetColumn(int index, bool bAutoReplace) const;

    const std::vector<std::string>& Values() const { return values.Strings(); }
    int ColumnCount() const { return static_cast<int>(values.size()); }
    // "LINE_DATA: X" (no columns), "LINE_DATA:\tcol" (one), "LINE_DATA:\ta|b|" (more).
    std::string ToString() const { return Dump(); }

    // Parses `nLineLength` characters from `nStartLine` of `line` (0 and 0: the whole line) into this row.
    void __parse_from(std::string_view line, int nStartLine, int nLineLength, char16_t seperator);
    void __parse_from(std::string_view line);

    // The cell texts as values (no replacement; "(null)" past the last column).
    NDataStr operator[](int columnInndex) const;
    // By the owner's field names (read again at each call, moving its cursor); index 0 without an owner.
    NDataStr operator[](std::string_view columnName) const;
    // Replaces each sample by column i converted to the sample's type, vectors included; false (with a warning) at
    // the first missing column or failed conversion, false at a sample without conversion; earlier samples keep
    // their new values.
    bool GetColumn(std::vector<DataFile::Sample>& args) const;
    // LINE_NONE and no columns.
    void Clear();
    // Writes the text to the log at warning level.
    void _OutputDebug(std::string_view msg) const;

    NDataReader* _owner = nullptr;

  private:
    // The column's text; none past the last column, and a warning for a negative index.
    const std::string* ColumnText(int index) const;
    template <class T>
    bool GetTyped(int index, T* output) const;
    template <class V>
    bool GetVector(int index, V* output) const;
};

}  // namespace NLibCs
