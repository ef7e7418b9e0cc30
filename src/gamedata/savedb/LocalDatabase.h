#pragma once
// The save database the managers write to: one SQLite file in the data folder, opened once by the start-up and
// closed whole when the session ends.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/storage/SqliteDatabase.h"

class LocalDatabase {
  public:
    static constexpr std::string_view kFileName = "FenBulwark.db";

    // Opens (or creates, from EmptyImage) the save file in the folder and makes it the process's save database; a
    // database open before is closed. Throws fen::SqliteError when the file cannot be opened.
    static fen::SqliteDatabase& Open(const std::filesystem::path& folder, std::string_view fileName = kFileName,
                                     fen::SqliteDatabase::Access access = fen::SqliteDatabase::Access::ReadWrite);
    // Makes or completes the save's nine tables in the database, atomically.
    static void CreateTables(fen::SqliteDatabase& db);
    // A ready save file holding the nine tables and no rows (WAL mode): a new save starts as a copy of it.
    static std::string_view EmptyImage();
    // The process's save database; null until Open.
    static fen::SqliteDatabase* Current();
    // Closes the save database: an open transaction is rolled back and the write-ahead log is moved into the file,
    // so the file alone holds the save. False (logged) when the log stays beside it. Nothing when none is open.
    static bool Close();
    // Counts the opens and closes so far: a manager bound at one count must not use the database at another (the
    // one it was bound to may be gone).
    static std::uint64_t Generation();
};
