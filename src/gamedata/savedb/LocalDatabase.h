#pragma once
// The save database the managers write to: one SQLite file in the data folder, opened once by the start-up.

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/storage/SqliteDatabase.h"

class LocalDatabase {
  public:
    static constexpr std::string_view kFileName = "FenBulwark.db";

    // Opens (or creates) the save file in the folder and makes it the process's save database; a database open
    // before is closed. Throws fen::SqliteError when the file cannot be opened.
    static fen::SqliteDatabase& Open(const std::filesystem::path& folder, std::string_view fileName = kFileName);
    // The process's save database; null until Open.
    static fen::SqliteDatabase* Current();
    // Closes the save database (an open transaction is rolled back).
    static void Close();
};
