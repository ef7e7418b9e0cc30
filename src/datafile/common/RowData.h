#pragma once
// What every reader's row holds: its columns and its line kind.

#include <memory>
#include <string>
#include <vector>

#include "datafile/common/LineKind.h"

namespace DataFile {

class RowData {
  public:
    RowData() = default;
    RowData(const RowData&) = default;
    RowData& operator=(const RowData&) = default;
    RowData(RowData&&) = default;
    RowData& operator=(RowData&&) = default;
    virtual ~RowData() = default;

    // The columns joined by TAB; "" without columns.
    std::string ToDataString() const;
    // One-line dump: "LINE_DATA: X", "LINE_DATA:\tcol" or "LINE_DATA:\ta|b|".
    std::string Dump() const;

    std::vector<std::string> values;
    LineKind LineType = LineKind::LINE_NONE;
};

// The rows of a reader in file order; each row stays where it is while more rows are added.
using RowList = std::vector<std::unique_ptr<RowData>>;

// Appends a row and grows the list by 500 rows whenever it becomes full (not by doubling).
void StoreRow(RowList& rows, std::unique_ptr<RowData> row);

}  // namespace DataFile
