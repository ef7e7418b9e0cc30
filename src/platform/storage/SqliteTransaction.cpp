#include "platform/storage/SqliteTransaction.h"

namespace fen {

SqliteTransaction::SqliteTransaction(SqliteDatabase& database) : m_database(database) {
    m_database.BeginTransaction();
    m_open = true;
}

SqliteTransaction::~SqliteTransaction() {
    Rollback();
}

void SqliteTransaction::Commit() {
    if (!m_open) {
        return;
    }
    // Closed first: a commit that throws has already ended the level.
    m_open = false;
    m_database.Commit();
}

void SqliteTransaction::Rollback() noexcept {
    if (!m_open) {
        return;
    }
    m_open = false;
    m_database.Rollback();
}

}  // namespace fen
