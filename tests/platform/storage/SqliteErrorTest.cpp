// What a SQLite failure means for the file, read from the primary code of any extended code.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "platform/storage/SqliteError.h"

namespace fen::test {
namespace {

// Runs a table of SQLite result codes through SqliteError and checks the fault each gives, then
// checks an error built directly as damage. Extended codes are mixed with primary ones, so
// SQLITE_CORRUPT_INDEX must land with SQLITE_CORRUPT, and SQLITE_IOERR_WRITE falls to Other.
TEST(SqliteError, EachCodeMeansWhatItDoesToTheFile) {
    const struct {
        int code;
        StorageFault fault;
    } cases[] = {
        {SQLITE_CORRUPT, StorageFault::Damaged},
        {SQLITE_NOTADB, StorageFault::Damaged},
        {SQLITE_CORRUPT_INDEX, StorageFault::Damaged},
        {SQLITE_FULL, StorageFault::DiskFull},
        {SQLITE_READONLY, StorageFault::NoAccess},
        {SQLITE_READONLY_DIRECTORY, StorageFault::NoAccess},
        {SQLITE_CANTOPEN, StorageFault::NoAccess},
        {SQLITE_PERM, StorageFault::NoAccess},
        {SQLITE_AUTH, StorageFault::NoAccess},
        {SQLITE_BUSY, StorageFault::Busy},
        {SQLITE_LOCKED, StorageFault::Busy},
        {SQLITE_IOERR_WRITE, StorageFault::Other},
        {SQLITE_CONSTRAINT_PRIMARYKEY, StorageFault::Other},
        {SQLITE_MISUSE, StorageFault::Other},
    };
    for (const auto& c : cases) {
        // The code is printed on failure because the loop gives no other sign of which row broke.
        EXPECT_EQ(SqliteError(c.code, "x").Fault(), c.fault) << c.code;
    }
    // Built from a message alone, with no result code; what() must return that text unaltered.
    const SqliteError found = SqliteError::Damaged("database disk image is malformed (row 3 missing)");
    EXPECT_EQ(found.Fault(), StorageFault::Damaged);
    EXPECT_STREQ(found.what(), "database disk image is malformed (row 3 missing)");
}

}  // namespace
}  // namespace fen::test
