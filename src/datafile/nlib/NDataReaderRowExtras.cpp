// The older row's operations built on cell values and field names.

#include "datafile/common/RowSamples.h"
#include "datafile/nlib/NDataReader.h"

namespace NLibCs {

// The value takes whatever GetColumn gives for that index, and its conversion operators run later
// on that text.
NDataStr NDataReaderRow::operator[](int columnInndex) const {
    NDataStr value;
    value.str = GetColumn(columnInndex);
    return value;
}

// The owning reader turns the name into a column number after its field names are read, and the
// numeric indexer then fetches the cell.
NDataStr NDataReaderRow::operator[](std::string_view columnName) const {
    int index = 0;
    if (_owner != nullptr) {
        _owner->ReadFieldNames();
        index = _owner->GetFieldIndex(columnName);
    }
    return (*this)[index];
}

bool NDataReaderRow::GetColumn(std::vector<DataFile::Sample>& args) const {
    return DataFile::ConvertSamples(
        args, true,
        [this](int index, std::string* text) {
            // With three columns, indexes 0 to 2 are read and 3 gives false before GetColumn runs.
            if (index >= ColumnCount()) {
                return false;
            }
            return GetColumn(index, text, false);
        },
        [this](const std::string& message) { _OutputDebug(message); });
}

}  // namespace NLibCs
