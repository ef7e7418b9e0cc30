#pragma once
// A prepared statement seen by the row mapping: bind parameters, read result columns. Owned by SqliteDatabase.

#include <cstdint>
#include <string_view>

struct sqlite3_stmt;

namespace fen {

class SqliteStatement {
  public:
    explicit SqliteStatement(sqlite3_stmt* statement) : m_statement(statement) {}

    // Parameters count from 1; a failed bind throws SqliteError.
    void BindNull(int index);
    void BindInt64(int index, std::int64_t value);
    void BindDouble(int index, double value);
    // The text must stay alive until the statement has run (the database clears bindings afterwards).
    void BindText(int index, std::string_view value);
    int ParameterCount() const;

    // Result columns count from 0 and are valid while a row is ready.
    int ColumnCount() const;
    std::string_view ColumnName(int column) const;
    bool IsNull(int column) const;
    std::int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    // Empty for NULL; the view lasts until the next step.
    std::string_view ColumnText(int column) const;

    sqlite3_stmt* Handle() const { return m_statement; }

  private:
    void Check(int rc) const;

    sqlite3_stmt* m_statement;
};

}  // namespace fen
