#pragma once
// A transaction level that rolls back unless committed: leaving its scope by an exception undoes the writes.

#include "platform/storage/SqliteDatabase.h"

namespace fen {

class SqliteTransaction {
  public:
    // Begins a level (nests inside an open transaction); throws SqliteError when it cannot.
    explicit SqliteTransaction(SqliteDatabase& database);
    // Rolls the whole transaction back when this level was neither committed nor rolled back.
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Ends this level; throws SqliteError when it was the outermost and the commit failed. Once only.
    void Commit();
    // Rolls the whole transaction back and ends this level. Once only; never throws.
    void Rollback() noexcept;

  private:
    SqliteDatabase& m_database;
    bool m_open = false;
};

}  // namespace fen
