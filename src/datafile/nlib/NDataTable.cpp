#include "datafile/nlib/NDataTable.h"

namespace NLibCs {

bool NDataTable::Load(std::string_view filename) {
    NDataReader reader;  // disposed on every way out
    reader.Load(filename);
    for (const auto& row : reader["Table"]) {
        if (!ParseRowData(row)) {
            return false;
        }
    }
    return true;
}

}  // namespace NLibCs
