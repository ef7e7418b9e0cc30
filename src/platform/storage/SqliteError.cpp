/*
 * Folds the SQLite result code an error carries into a StorageFault, and builds the error for
 * damage found without a failing SQLite call.
 */
#include "platform/storage/SqliteError.h"

#include <sqlite3.h>

namespace fen {

SqliteError SqliteError::Damaged(const std::string& message) {
    return SqliteError(SQLITE_CORRUPT, message);
}

StorageFault SqliteError::Fault() const {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT (517) masks to 5,
    // which is SQLITE_BUSY.
    switch (m_code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return StorageFault::Damaged;
        case SQLITE_FULL:
            return StorageFault::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return StorageFault::NoAccess;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return StorageFault::Busy;
        default:
            return StorageFault::Other;
    }
}

}  // namespace fen
