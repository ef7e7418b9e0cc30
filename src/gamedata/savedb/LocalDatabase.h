#pragma once
// The save database the managers write to: one SQLite file in the data folder, opened once by the start-up and
// closed whole when the session ends.

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/storage/SqliteDatabase.h"

class LocalDatabase {
  public:
    static constexpr std::string_view kFileName = "FenBulwark.db";

    // Opens (or creates) the save file in the folder and makes it the process's save database; a database open
    // before is closed. Throws fen::SqliteError when the file cannot be opened.
    static fen::SqliteDatabase& Open(const std::filesystem::path& folder, std::string_view fileName = kFileName,
                                     fen::SqliteDatabase::Access access = fen::SqliteDatabase::Access::ReadWrite);
    // The process's save database; null until Open.
    static fen::SqliteDatabase* Current();
    // Closes the save database: an open transaction is rolled back and the write-ahead log is moved into the file,
    // so the file alone holds the save. False (logged) when the log stays beside it. Nothing when none is open.
    static bool Close();
};
