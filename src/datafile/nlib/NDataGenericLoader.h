#pragma once
// A generic row loader: every data row of a file's "[Table]" section becomes an object made by a caller's factory
// and goes into a caller's table.

#include <functional>
#include <memory>
#include <string_view>

#include "datafile/nlib/NDataReader.h"

namespace NLibCs {

// An object filled from one row.
class ISetRow {
  public:
    virtual ~ISetRow() = default;
    virtual void SetData(const NDataReader::Row& row) = 0;
};

// A table that takes the row objects.
class ITable {
  public:
    virtual ~ITable() = default;
    virtual void Add(std::unique_ptr<ISetRow> data) = 0;
};

class NDataGenericLoader {
  public:
    // Makes a new row object.
    using DataCtor = std::function<std::unique_ptr<ISetRow>()>;

    NDataGenericLoader() = delete;

    // Loads the file (hashed name while `useFileNameEncryption`) and fills `table` from it; false only when the
    // file cannot be loaded. Errors of the factory, the objects and the table reach the caller.
    static bool Load(std::string_view ndtfile, ITable& table, const DataCtor& factory, bool useFileNameEncryption);
    // One object per data row of section "[Table]", in file order; nothing without the section. A factory that
    // gives no object raises std::invalid_argument.
    static void CommonParse(NDataReader& dr, ITable& table, const DataCtor& factory);
};

}  // namespace NLibCs
