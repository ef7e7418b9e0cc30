// The row operations built on cell values and field names.

#include "datafile/common/RowSamples.h"
#include "datafile/nlib/NDataStr.h"
#include "datafile/ts/TsDataReader.h"

namespace TsLibs {

NLibCs::NDataStr TsDataReaderRow::operator[](int columnInndex) const {
    NLibCs::NDataStr value;
    value.str = GetColumn(columnInndex);
    return value;
}

NLibCs::NDataStr TsDataReaderRow::operator[](std::string_view columnName) const {
    int index = 0;
    if (_owner != nullptr) {
        // The names have to be read before the lookup, which searches them for the column's index.
        _owner->ReadFieldNames();
        index = _owner->GetFieldIndex(columnName);
    }
    return (*this)[index];
}

bool TsDataReaderRow::GetColumn(std::vector<DataFile::Sample>& args) const {
    // Samples are converted from the text as it stands in the file, since the getter is called
    // without escape replacement.
    return DataFile::ConvertSamples(
        args, false, [this](int index, std::string* text) { return GetColumn(index, text, false); }, nullptr);
}

// The owner is kept, so lookups by field name still work once the row is filled again.
void TsDataReaderRow::Clear() {
    LineType = TYPE::LINE_NONE;
    values.clear();
    arrValues.reset();
}

}  // namespace TsLibs
