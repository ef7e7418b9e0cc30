#pragma once
// The save database the managers write to: one SQLite file in the data folder, opened once by the start-up and
// closed whole when the session ends.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/storage/SqliteDatabase.h"

class LocalDatabase {
  public:
    static constexpr std::string_view kFileName = "FenBulwark.db";
    // The file and the companions SQLite makes beside it, by the suffix of their names.
    static constexpr std::array<std::string_view, 4> kCompanions = {"", "-wal", "-shm", "-journal"};
    using Present = std::array<bool, kCompanions.size()>;

    // Which of the file's companions are there.
    static Present FilesPresent(const std::filesystem::path& file);
    // Starts opening the save file in the folder (read-write) on a thread of its own, so the Open that follows with
    // the same folder takes the connection ready, its schema read. Nothing when a database is open or being opened.
    static void OpenAhead(const std::filesystem::path& folder);
    // Opens (or creates, from EmptyImage) the save file in the folder and makes it the process's save database; a
    // database open before is closed. Throws fen::SqliteError when the file cannot be opened. `before` gets which
    // companions were there before the open. A save opened ahead in the same folder is taken, waited for if need be:
    // its warnings are logged and its failure thrown here.
    static fen::SqliteDatabase& Open(const std::filesystem::path& folder, std::string_view fileName = kFileName,
                                     fen::SqliteDatabase::Access access = fen::SqliteDatabase::Access::ReadWrite,
                                     Present* before = nullptr);
    // Makes or completes the save's nine tables in the database, atomically.
    static void CreateTables(fen::SqliteDatabase& db);
    // A ready save file holding the nine tables and no rows (WAL mode): a new save starts as a copy of it.
    static std::string_view EmptyImage();
    // The quick check of the open save (SqliteDatabase::QuickCheck), made once: beside the boot when the save was
    // opened ahead, else now. Throws fen::SqliteError as the check does.
    static std::string QuickCheck();
    // The process's save database; null until Open.
    static fen::SqliteDatabase* Current();
    // Closes the save database: an open transaction is rolled back and the write-ahead log is moved into the file,
    // so the file alone holds the save. False (logged) when the log stays beside it. Nothing when none is open. A
    // save still opened ahead is closed without writing, and what its open made removed.
    static bool Close();
    // Counts the opens and closes so far: a manager bound at one count must not use the database at another (the
    // one it was bound to may be gone).
    static std::uint64_t Generation();
};
