#pragma once
// An abstract data table that reads its own rows from the "Table" section of a file.

#include <string_view>

#include "datafile/nlib/NDataReader.h"

namespace NLibCs {

class NDataTable {
  public:
    NDataTable() = default;
    virtual ~NDataTable() = default;

    // Takes one data row; false refuses it and stops the load.
    virtual bool ParseRowData(const NDataReader::Row& row) = 0;
    // Reads the data rows of the file's "[Table]" section in order; true for a missing file or section, false once a
    // row is refused. Errors of ParseRowData reach the caller.
    bool Load(std::string_view filename);
};

}  // namespace NLibCs
