#pragma once
// One SQLite connection to one database file, storing rows through their descriptors (SqliteTable.h).
//
// Every failure throws SqliteError with SQLite's message. Values always travel as bound parameters; statements
// are prepared once and kept. A commit that returned has been synced to disk (synchronous=FULL), so it survives
// a crash of the process or the machine (unless syncing was turned off, see SetCommitsSynced).
//
// Transactions nest by depth: an inner begin and commit only count, the outermost commit commits. Any rollback
// rolls back the whole transaction at once; until the outermost level ends, writes are refused, and the outermost
// commit then throws. A failed outermost commit leaves nothing written and no transaction open.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/storage/SqliteError.h"
#include "platform/storage/SqliteStatement.h"
#include "platform/storage/SqliteTable.h"

struct sqlite3;

namespace fen {

namespace sqlite_detail {

// Binds one statement parameter: null, a number, a bool, an enum or a text.
template <typename T>
void BindParameter(SqliteStatement& statement, int index, const T& value) {
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
        statement.BindNull(index);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        statement.BindText(index, std::string_view(value));
    } else {
        static_assert(Field<T>, "a parameter is null, a number, a bool, an enum or a text");
        BindField(statement, index, value);
    }
}

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace sqlite_detail

class SqliteDatabase {
  public:
    enum class Access : std::uint8_t {
        ReadWrite,  // creates the folder and the file when missing
        ReadOnly,   // the file must exist; every write fails with SQLITE_READONLY
    };

    // Opens the database file `fileName` in `folder`; throws SqliteError naming the file. With ReadWrite, a file
    // that is missing or empty (and no write-ahead log beside it) starts as a copy of `newFileImage` when one is
    // given: a ready database file, so a new file costs no table creation. When the copy cannot be made the file
    // is made as without an image. With `heldWarnings`, the warnings the open would log are kept there instead, in
    // order, for the caller to log where the open is taken (an open on another thread).
    SqliteDatabase(const std::filesystem::path& folder, std::string_view fileName, Access access = Access::ReadWrite,
                   std::string_view newFileImage = {}, std::vector<std::string>* heldWarnings = nullptr);
    // Closes the connection as Close does.
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    // Rolls back an open transaction, moves the write-ahead log into the file and closes the connection, so the
    // file alone holds every commit and its -wal and -shm are gone. False (logged) when the log could not be
    // moved; the commits are still safe in it. Later operations throw; closing again does nothing.
    bool Close() noexcept;
    bool IsOpen() const { return m_db != nullptr; }
    // Closes the connection without writing anything: no checkpoint, no sync, the log left as it is. For a
    // connection opened ahead that is never used.
    void Discard() noexcept;
    // Reads the stored schema now, so the first statement need not. A failure is left for that statement to meet.
    void ReadSchema() noexcept;
    // Work a connection opened ahead can do before its first use, changing nothing stored: each statement (and the
    // transactions' and WriteHeader's own) prepared and kept for when it runs (one that fails is
    // left to fail there), and the tables found stored with every column remembered, so that CreateTables need not
    // look again. Never throws.
    void PrepareAhead(const std::vector<std::string>& statements) noexcept;
    template <SqliteRow... Rows>
    void NoteCompleteTables() noexcept {
        NoteCompleteTablesOf({&Rows::Describe()...});
    }
    // Statements prepared since the open (not those found already prepared).
    std::size_t PreparedCount() const { return m_preparedCount; }

    // Creates Row's table when missing, else adds each of its columns the table lacks (matched by name, with its
    // declaration and default, so stored rows read the default). Never drops, renames or retypes. Atomic.
    // A table this connection has made or completed is not looked at again until a rollback or a statement that
    // creates, alters or drops a table.
    template <SqliteRow Row>
    void CreateTable() {
        CreateTablesOf({&Row::Describe()});
    }
    // CreateTable for each row type, atomic as a whole: one look at the stored schema, and the missing tables
    // made by one script.
    template <SqliteRow... Rows>
    void CreateTables() {
        CreateTablesOf({&Rows::Describe()...});
    }

    // Runs a query; each result row becomes a Row, columns matched to fields by name. NULL reads as 0, false or
    // empty text; fields without a result column keep the value of Row{}.
    template <SqliteRow Row, typename... Args>
    std::vector<Row> Query(std::string_view sql, const Args&... args) {
        Use use(*this, sql);
        use.Bind(args...);
        const TableDescriptor<Row>& table = Row::Describe();
        const std::vector<int> map = table.MapColumns(use.Statement());
        std::vector<Row> rows;
        while (use.Step()) {
            Row row{};
            table.ReadRow(row, use.Statement(), map);
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // Runs a query and gives its first row, or nothing when it has none.
    template <SqliteRow Row, typename... Args>
    std::optional<Row> First(std::string_view sql, const Args&... args) {
        Use use(*this, sql);
        use.Bind(args...);
        const TableDescriptor<Row>& table = Row::Describe();
        if (!use.Step()) {
            return std::nullopt;
        }
        Row row{};
        table.ReadRow(row, use.Statement(), table.MapColumns(use.Statement()));
        return row;
    }

    // Inserts the row with every column; returns 1. An existing key throws (a constraint error).
    template <SqliteRow Row>
    int Insert(const Row& row) {
        const TableDescriptor<Row>& table = Row::Describe();
        Use use(*this, table.InsertSql());
        table.BindAll(row, use.Statement());
        use.Run();
        return use.Changes();
    }

    // Writes every non-key column into the stored row with the row's key; returns 1, or 0 when no row has it.
    // A table without a key throws std::logic_error.
    template <SqliteRow Row>
    int Update(const Row& row) {
        const TableDescriptor<Row>& table = Row::Describe();
        RequireKey(table);
        Use use(*this, table.UpdateSql());
        table.BindUpdate(row, use.Statement());
        use.Run();
        return use.Changes();
    }

    // Deletes the stored row with the row's key; returns 1, or 0 when no row has it. A table without a key throws
    // std::logic_error.
    template <SqliteRow Row>
    int Delete(const Row& row) {
        const TableDescriptor<Row>& table = Row::Describe();
        RequireKey(table);
        Use use(*this, table.DeleteSql());
        table.BindKey(row, use.Statement());
        use.Run();
        return use.Changes();
    }

    // Runs one statement with its parameters bound in order (as many as it has "?"); returns the rows it
    // inserted, updated or deleted. Transaction statements are refused: use the operations below.
    template <typename... Args>
    int Execute(std::string_view sql, const Args&... args) {
        Use use(*this, sql);
        use.Bind(args...);
        use.Run();
        return use.Changes();
    }

    // SQLite's quick check of the whole file (every page's structure, no index contents): empty when sound, else
    // its first finding. Writes nothing. Throws SqliteError when the file cannot even be read that far.
    std::string QuickCheck();

    // Writes the file's header page back as it is (in the open transaction, or on its own): a write that always
    // reaches the file, so a file, folder or disk that cannot take one fails here. Throws SqliteError.
    void WriteHeader();

    // Opens a transaction, or counts one more level of the open one.
    void BeginTransaction();
    // Ends one level; the outermost commits, and throws when that fails or the transaction was rolled back.
    // Nothing when no transaction is open.
    void Commit();
    // Rolls the whole transaction back and ends one level. Nothing when none is open. Never throws.
    void Rollback() noexcept;
    // True while at least one level is open (also after an inner rollback, until the outermost level ends).
    bool IsInTransaction() const { return m_depth > 0; }

    // True from an open that made the file as a copy of the new-file image until the first commit (or write outside
    // a transaction).
    bool IsFreshImage() const { return m_freshImage; }
    // Whether commits are synced to disk, as they are by default. Unsynced, a commit survives a crash of the process
    // but may be lost whole (never torn: SQLite drops a log cut short) when the machine loses power; for writes a
    // later start makes again. A later synced commit syncs the unsynced ones before it too. Unsynced commits move
    // no log into the file (no checkpoint runs without a sync). Throws SqliteError inside a transaction.
    void SetCommitsSynced(bool synced);

    // Test faults: each of the next `count` writes (to `table`, or to any table when empty) fails with `code`
    // (SQLITE_IOERR by default) before it touches the database. Reads never fail. An open transaction stays open.
    void FailNextWrites(int count, std::string_view table = {}, int code = 0);
    // Each of the next `count` outermost commits fails with `code` (SQLITE_IOERR by default) and rolls the
    // transaction back.
    void FailNextCommits(int count, int code = 0);
    // Forgets every armed fault.
    void ClearFaults();

  private:
    static void RequireKey(const SqliteTableShape& table) {
        if (!table.HasKey()) {
            throw std::logic_error("table " + table.Name() + " has no key to find a row by");
        }
    }
    struct CachedStatement;

    // A prepared statement in use; resets it and clears its bindings when it ends.
    class Use {
      public:
        Use(SqliteDatabase& db, std::string_view sql, bool internal = false);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        SqliteStatement& Statement() { return m_statement; }
        template <typename... Args>
        void Bind(const Args&... args) {
            CheckParameterCount(static_cast<int>(sizeof...(Args)));
            [[maybe_unused]] int index = 0;
            (sqlite_detail::BindParameter(m_statement, ++index, args), ...);
        }
        // True while a result row is ready; throws SqliteError on failure.
        bool Step();
        // Steps to the end, ignoring any result rows.
        void Run();
        // Rows changed since the first step.
        int Changes() const;

      private:
        void CheckParameterCount(int given) const;

        SqliteDatabase& m_db;
        CachedStatement* m_cached;
        SqliteStatement m_statement;
        bool m_internal;
        bool m_started = false;
        std::int64_t m_changesBefore = 0;
    };

    struct WriteFault {
        std::string table;
        int remaining = 0;
        int code = 0;
    };

    void CreateTablesOf(std::initializer_list<const SqliteTableShape*> tables);
    void NoteCompleteTablesOf(std::initializer_list<const SqliteTableShape*> tables) noexcept;
    // True, and the tables remembered as complete, when every table is stored with every column, as a plain table;
    // false when that needs the full check.
    bool AllComplete(const std::vector<const SqliteTableShape*>& tables);
    // Prepares the first statement of `sql`, the tables it writes collected; `tail` gets the rest of the text.
    std::unique_ptr<CachedStatement> PrepareFirst(std::string_view sql, unsigned flags, std::string_view& tail);
    CachedStatement& Prepare(std::string_view sql);
    // Runs every statement of a script of ours once, each checked as Execute checks it, none kept prepared.
    void RunScript(std::string_view sql);
    void BeforeFirstStep(const CachedStatement& cached, bool internal);
    [[noreturn]] void ThrowLastError(int rc);
    void RunInternal(std::string_view sql);
    // The statement that writes the header back: the stored user version, read now, set again.
    std::string HeaderWriteSql();
    void RollbackConnection() noexcept;
    sqlite3* Handle();
    // Closes a connection that never finished opening.
    void Abandon() noexcept;
    // Syncs the copied image to disk, once; false when the sync failed.
    bool SyncImage() noexcept;
    // Before a synced commit: the image under it synced, or SqliteError.
    void RequireImageSynced();
    void ForgetImage() noexcept;
    // The close's checkpoint when every commit in the log is on disk: true when done (`moved` false, logged, when the
    // log stays), false when SQLite's own checkpoint has to run.
    bool CheckpointSyncedLog(bool& moved) noexcept;

    std::filesystem::path m_path;
    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, std::unique_ptr<CachedStatement>, sqlite_detail::StringHash, std::equal_to<>>
        m_statements;
    int m_depth = 0;
    bool m_rolledBack = false;
    bool m_freshImage = false;
    bool m_commitsSynced = true;
    // Whether the log's last commit was synced (and with it every commit before it); unknown, so false, at the open.
    bool m_logSynced = false;
    // The file of a copied image not yet synced to disk, or -1.
    int m_unsyncedImage = -1;
    std::vector<WriteFault> m_writeFaults;
    int m_commitFaults = 0;
    int m_commitFaultCode = 0;
    // Tables made or completed by this connection, sparing a later CreateTable another look at the schema.
    std::vector<std::string> m_completeTables;
    std::size_t m_preparedCount = 0;
    // The statement being prepared, for the authorizer.
    CachedStatement* m_preparing = nullptr;
};

}  // namespace fen
