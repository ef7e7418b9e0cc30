#include "platform/storage/SqliteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/core/Log.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/storage/SqliteText.h"

namespace fen {

namespace {

// Statements kept prepared at most; past it the idle ones are dropped and prepared again when needed.
constexpr std::size_t kStatementCacheLimit = 64;

// SQLite's own default: a commit that leaves this many pages in the log moves them into the file.
constexpr int kAutoCheckpointPages = 1000;

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0 || c == ';'; });
}

// BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT and RELEASE would bypass the depth count.
bool IsTransactionStatement(std::string_view sql) {
    std::size_t start = 0;
    while (start < sql.size() && std::isspace(static_cast<unsigned char>(sql[start])) != 0) {
        ++start;
    }
    std::size_t end = start;
    while (end < sql.size() && std::isalpha(static_cast<unsigned char>(sql[end])) != 0) {
        ++end;
    }
    const std::string_view word = sql.substr(start, end - start);
    for (std::string_view keyword : {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"}) {
        if (EqualsIgnoreCase(word, keyword)) {
            return true;
        }
    }
    return false;
}

// Whether a stored CREATE statement may declare a column that pragma_table_info does not list: anything but a plain
// CREATE TABLE, or one with an AS token (a generated column). Quoted text that holds "as" only costs the slow check.
bool MayHideColumns(std::string_view sql) {
    constexpr std::string_view plain = "CREATE TABLE ";
    if (sql.size() < plain.size() || !EqualsIgnoreCase(sql.substr(0, plain.size()), plain)) {
        return true;
    }
    const auto word = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) != 0 || c == '_' || c == '$' || u >= 0x80;
    };
    for (std::size_t i = 0; i + 1 < sql.size(); ++i) {
        if ((sql[i] == 'a' || sql[i] == 'A') && (sql[i + 1] == 's' || sql[i + 1] == 'S') &&
            (i == 0 || !word(sql[i - 1])) && (i + 2 == sql.size() || !word(sql[i + 2]))) {
            return true;
        }
    }
    return false;
}

// Whether a stored CREATE statement is exactly the one `createSql` (CREATE TABLE IF NOT EXISTS ...) made: SQLite
// stores it without the IF NOT EXISTS.
bool IsOwnStatement(std::string_view stored, std::string_view createSql) {
    constexpr std::string_view storedHead = "CREATE TABLE ";
    constexpr std::string_view ownHead = "CREATE TABLE IF NOT EXISTS ";
    return stored.starts_with(storedHead) && createSql.starts_with(ownHead) &&
           stored.substr(storedHead.size()) == createSql.substr(ownHead.size());
}

// SQLite's names for the row id, which its column lookup finds in any table.
bool IsRowIdName(std::string_view name) {
    return EqualsIgnoreCase(name, "rowid") || EqualsIgnoreCase(name, "oid") || EqualsIgnoreCase(name, "_rowid_");
}

// Puts the image in place of a missing or empty file: written beside it, then renamed over it, so a killed process
// leaves no half-written database. The copy is not synced here: it holds nothing yet, and the open file is synced
// before the first synced commit (the folder with the first sync of the write-ahead log SQLite makes in it). Gives
// that file, or -1 when any step failed; nothing is left behind then.
int PlaceImage(const std::filesystem::path& path, std::string_view image) {
    std::string temporary = path.string() + "-new-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const bool placed =
        ::fchmod(fd, 0644) == 0 && WriteAllToFile(fd, image) && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!placed) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return -1;
    }
    return fd;
}

}  // namespace

struct SqliteDatabase::CachedStatement {
    CachedStatement() = default;
    ~CachedStatement() { sqlite3_finalize(statement); }
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;

    // Collects the tables the statement being prepared writes, and whether it changes the schema. `user` is the
    // connection's slot of that statement, empty outside a prepare.
    static int Authorize(void* user, int action, const char* first, const char* second, const char*, const char*) {
        CachedStatement* preparing = *static_cast<CachedStatement**>(user);
        if (preparing == nullptr) {
            return SQLITE_OK;
        }
        auto& cached = *preparing;
        const char* table = nullptr;
        switch (action) {
            case SQLITE_CREATE_TABLE:
            case SQLITE_DROP_TABLE:
                cached.schema = true;
                table = first;
                break;
            case SQLITE_INSERT:
            case SQLITE_UPDATE:
            case SQLITE_DELETE:
                table = first;
                break;
            case SQLITE_ALTER_TABLE:
                cached.schema = true;
                table = second;
                break;
            case SQLITE_CREATE_TEMP_TABLE:
            case SQLITE_DROP_TEMP_TABLE:
                // A temporary table hides the stored one of its name.
                cached.schema = true;
                break;
            default:
                break;
        }
        if (table != nullptr && std::none_of(cached.tables.begin(), cached.tables.end(),
                                             [&](const std::string& t) { return EqualsIgnoreCase(t, table); })) {
            cached.tables.emplace_back(table);
        }
        return SQLITE_OK;
    }

    sqlite3_stmt* statement = nullptr;
    bool writes = false;
    bool transaction = false;
    bool schema = false;
    bool busy = false;
    std::vector<std::string> tables;
};

SqliteDatabase::SqliteDatabase(const std::filesystem::path& folder, std::string_view fileName, Access access,
                               std::string_view newFileImage, std::vector<std::string>* heldWarnings)
    : m_path(folder / fileName) {
    int flags = SQLITE_OPEN_READONLY;
    std::error_code ec;
    const auto size = std::filesystem::file_size(m_path, ec);
    bool empty = ec || size == 0;
    if (access == Access::ReadWrite) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        // A log left beside a missing or empty file is recovered by SQLite as it is, never laid over an image.
        std::error_code noLog;
        const auto logSize = std::filesystem::file_size(m_path.string() + "-wal", noLog);
        if (empty && !newFileImage.empty() && (noLog || logSize == 0)) {
            m_unsyncedImage = PlaceImage(m_path, newFileImage);
            if (m_unsyncedImage >= 0) {
                empty = false;
                m_freshImage = true;
            }
        }
    }
    const int rc = sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int code = m_db != nullptr ? sqlite3_extended_errcode(m_db) : rc;
        const std::string message = m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        Abandon();
        throw SqliteError(code, message + ": " + m_path.string());
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Installed once: setting an authorizer expires every prepared statement, so one set per prepare would make
    // SQLite prepare each kept statement again at its next run.
    sqlite3_set_authorizer(m_db, CachedStatement::Authorize, &m_preparing);
    try {
        // WAL: one sync per commit. Where the file system cannot share memory SQLite keeps its rollback journal,
        // which is just as safe with synchronous=FULL.
        std::string mode;
        if (empty && access == Access::ReadWrite) {
            // A new file holds nothing a torn first page could lose: the switch to WAL writes that page without
            // a rollback journal, one sync instead of four, so a first start costs about what a later one does.
            RunInternal("PRAGMA journal_mode=OFF");
        }
        {
            Use use(*this, "PRAGMA journal_mode=WAL", true);
            if (use.Step()) {
                mode = use.Statement().ColumnText(0);
            }
        }
        if (!EqualsIgnoreCase(mode, "wal")) {
            std::string warning = "SQLite journal mode " + mode + " (no WAL) for " + m_path.string();
            if (heldWarnings != nullptr) {
                heldWarnings->push_back(std::move(warning));
            } else {
                Log::Platform(LogLevel::Warning, warning);
            }
        }
        RunInternal("PRAGMA synchronous=FULL");
    } catch (...) {
        Abandon();
        throw;
    }
}

void SqliteDatabase::Abandon() noexcept {
    ForgetImage();
    m_statements.clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteDatabase::Discard() noexcept {
    if (m_db == nullptr) {
        return;
    }
    while (m_depth > 0) {
        Rollback();
    }
    // The last connection's close would move the log into the file.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Abandon();
}

void SqliteDatabase::ReadSchema() noexcept {
    if (m_db == nullptr) {
        return;
    }
    // Preparing any statement that names a table reads the schema; the statement itself is never run.
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v3(m_db, "SELECT 1 FROM sqlite_schema", -1, 0, &statement, nullptr);
    sqlite3_finalize(statement);
}

std::string SqliteDatabase::HeaderWriteSql() {
    std::int64_t version = 0;
    {
        Use use(*this, "PRAGMA user_version", true);
        if (use.Step()) {
            version = use.Statement().ColumnInt64(0);
        }
    }
    // The version is only read and written back, but SQLite writes the header page for it all the same.
    return "PRAGMA user_version = " + std::to_string(version);
}

void SqliteDatabase::PrepareAhead(const std::vector<std::string>& statements) noexcept {
    // Not the sync settings: SQLite applies those while preparing them, and prepares them again at every run.
    std::vector<std::string> all{"BEGIN", "COMMIT"};
    try {
        all.push_back(HeaderWriteSql());
    } catch (const std::exception&) {
        // WriteHeader meets it.
    }
    all.insert(all.end(), statements.begin(), statements.end());
    for (const std::string& sql : all) {
        try {
            Prepare(sql);
        } catch (const std::exception&) {
            // Met again, and reported, where the statement runs.
        }
    }
}

void SqliteDatabase::NoteCompleteTablesOf(std::initializer_list<const SqliteTableShape*> tables) noexcept {
    if (m_db == nullptr || m_depth > 0) {
        return;
    }
    try {
        AllComplete(std::vector<const SqliteTableShape*>(tables));
    } catch (const std::exception&) {
        // CreateTables looks for itself.
    }
}

SqliteDatabase::~SqliteDatabase() {
    Close();
}

bool SqliteDatabase::Close() noexcept {
    if (m_db == nullptr) {
        return true;
    }
    while (m_depth > 0) {
        Rollback();
    }
    m_rolledBack = false;
    // The last connection to close moves the log into the file and deletes it; the checkpoint first tells whether
    // that worked.
    bool moved = true;
    const bool writable = sqlite3_db_readonly(m_db, "main") == 0;
    const bool checkpointed = writable && m_logSynced && m_commitsSynced && CheckpointSyncedLog(moved);
    m_statements.clear();
    m_completeTables.clear();
    if (writable && !checkpointed) {
        int logFrames = 0;
        const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, nullptr);
        if (rc != SQLITE_OK) {
            moved = false;
            Log::Platform(LogLevel::Warning, "SQLite could not move the write-ahead log into " + m_path.string() +
                                                 ": " + sqlite3_errmsg(m_db));
        } else if (m_commitsSynced && logFrames > 0) {
            ForgetImage();  // the checkpoint synced the file, copied image and all
        }
    }
    if (m_unsyncedImage >= 0 && !SyncImage()) {
        Log::Platform(LogLevel::Warning, "the new save " + m_path.string() + " could not be synced to disk");
    }
    ForgetImage();
    if (sqlite3_close(m_db) != SQLITE_OK) {
        moved = false;
        Log::Platform(LogLevel::Warning, "SQLite could not close " + m_path.string() + ": " + sqlite3_errmsg(m_db));
        sqlite3_close_v2(m_db);
    }
    m_db = nullptr;
    return moved;
}

bool SqliteDatabase::CheckpointSyncedLog(bool& moved) noexcept {
    // Every commit in the log is on disk already, and SQLite's checkpoint would sync the log once more before copying
    // it. So the log is copied without SQLite's syncs, the file synced here, and only then is the log emptied.
    // Anything unusual (a reader holding frames back, a failure) leaves the rest to SQLite's own synced checkpoint.
    const auto keepLog = [&](const std::string& why) {
        // The log may count as copied, so the close would delete it: kept instead, the next open copies it again.
        int keep = 1;
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
        Log::Platform(LogLevel::Warning,
                      "SQLite could not move the write-ahead log into " + m_path.string() + ": " + why);
        moved = false;
        return true;
    };
    try {
        RunInternal("PRAGMA synchronous=OFF");
    } catch (const SqliteError&) {
        return false;
    }
    int logFrames = 0;
    int copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (rc != SQLITE_OK || copied != logFrames) {
        try {
            RunInternal("PRAGMA synchronous=FULL");
        } catch (const SqliteError& error) {
            return keepLog(error.what());
        }
        return false;
    }
    if (logFrames > 0) {
        sqlite3_file* file = nullptr;
        rc = sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
        if (rc == SQLITE_OK && (file == nullptr || file->pMethods == nullptr)) {
            rc = SQLITE_IOERR_FSYNC;
        }
        if (rc == SQLITE_OK) {
            rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
        }
        if (rc != SQLITE_OK) {
            return keepLog(sqlite3_errstr(rc));
        }
        ForgetImage();  // the copied image is synced with the file
    }
    // Nothing is left to copy, so this only empties the log.
    if (sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) {
        moved = false;
        Log::Platform(LogLevel::Warning, "SQLite could not move the write-ahead log into " + m_path.string() + ": " +
                                             sqlite3_errmsg(m_db));
    }
    return true;
}

sqlite3* SqliteDatabase::Handle() {
    if (m_db == nullptr) {
        throw SqliteError(SQLITE_MISUSE, "the database is closed: " + m_path.string());
    }
    return m_db;
}

std::unique_ptr<SqliteDatabase::CachedStatement> SqliteDatabase::PrepareFirst(std::string_view sql, unsigned flags,
                                                                              std::string_view& tail) {
    sqlite3* db = Handle();
    auto cached = std::make_unique<CachedStatement>();
    const char* end = nullptr;
    m_preparing = cached.get();
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &cached->statement, &end);
    m_preparing = nullptr;
    if (rc != SQLITE_OK) {
        ThrowLastError(rc);
    }
    tail = sql.substr(static_cast<std::size_t>(end - sql.data()));
    if (cached->statement != nullptr) {
        cached->writes = sqlite3_stmt_readonly(cached->statement) == 0;
        cached->transaction = IsTransactionStatement(sql);
    }
    return cached;
}

SqliteDatabase::CachedStatement& SqliteDatabase::Prepare(std::string_view sql) {
    if (auto found = m_statements.find(sql); found != m_statements.end()) {
        return *found->second;
    }
    if (m_statements.size() >= kStatementCacheLimit) {
        for (auto it = m_statements.begin(); it != m_statements.end();) {
            if (it->second->busy) {
                ++it;
            } else {
                it = m_statements.erase(it);
            }
        }
    }
    std::string_view rest;
    auto cached = PrepareFirst(sql, SQLITE_PREPARE_PERSISTENT, rest);
    if (cached->statement == nullptr) {
        throw SqliteError(SQLITE_MISUSE, "empty statement");
    }
    if (!IsBlank(rest)) {
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t\r\n"), rest.size()));
        throw SqliteError(SQLITE_MISUSE, "one statement at a time: " + std::string(rest));
    }
    auto& entry = m_statements[std::string(sql)];
    entry = std::move(cached);
    ++m_preparedCount;
    return *entry;
}

void SqliteDatabase::RunScript(std::string_view sql) {
    while (!IsBlank(sql)) {
        std::string_view rest;
        const auto cached = PrepareFirst(sql, 0, rest);
        sql = rest;
        if (cached->statement == nullptr) {
            continue;
        }
        BeforeFirstStep(*cached, false);
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW) {
            rc = sqlite3_step(cached->statement);
        }
        if (rc != SQLITE_DONE) {
            ThrowLastError(rc);
        }
    }
}

void SqliteDatabase::ThrowLastError(int rc) {
    const int code = sqlite3_extended_errcode(m_db);
    const std::string message = sqlite3_errmsg(m_db);
    // Some failures (a full disk, an I/O error) make SQLite roll the whole transaction back by itself.
    if (m_depth > 0 && sqlite3_get_autocommit(m_db) != 0) {
        m_rolledBack = true;
        m_completeTables.clear();
    }
    throw SqliteError(code != SQLITE_OK ? code : rc, message);
}

void SqliteDatabase::BeforeFirstStep(const CachedStatement& cached, bool internal) {
    if (internal) {
        return;
    }
    if (cached.transaction) {
        throw SqliteError(SQLITE_MISUSE, "transactions go through BeginTransaction, Commit and Rollback");
    }
    if (!cached.writes) {
        return;
    }
    if (cached.schema) {
        m_completeTables.clear();
    }
    if (m_depth > 0 && (m_rolledBack || sqlite3_get_autocommit(m_db) != 0)) {
        m_rolledBack = true;
        throw SqliteError(SQLITE_ABORT, "the transaction was rolled back; nothing is written until it ends");
    }
    for (auto& fault : m_writeFaults) {
        if (fault.remaining <= 0) {
            continue;
        }
        const bool matches = fault.table.empty() ||
                             std::any_of(cached.tables.begin(), cached.tables.end(), [&](const std::string& table) {
                                 return EqualsIgnoreCase(table, fault.table);
                             });
        if (matches) {
            --fault.remaining;
            throw SqliteError(fault.code, sqlite3_errstr(fault.code));
        }
    }
    if (m_depth == 0) {
        RequireImageSynced();
        m_freshImage = false;  // a write outside a transaction commits by itself
        m_logSynced = m_logSynced && m_commitsSynced;
    }
}

SqliteDatabase::Use::Use(SqliteDatabase& db, std::string_view sql, bool internal)
    : m_db(db), m_cached(&db.Prepare(sql)), m_statement(m_cached->statement), m_internal(internal) {
    if (m_cached->busy) {
        throw std::logic_error("statement already running: " + std::string(sql));
    }
    m_cached->busy = true;
}

SqliteDatabase::Use::~Use() {
    sqlite3_reset(m_cached->statement);
    sqlite3_clear_bindings(m_cached->statement);
    m_cached->busy = false;
}

void SqliteDatabase::Use::CheckParameterCount(int given) const {
    const int expected = m_statement.ParameterCount();
    if (given != expected) {
        throw SqliteError(SQLITE_RANGE, "the statement takes " + std::to_string(expected) + " parameters, " +
                                            std::to_string(given) + " were given");
    }
}

bool SqliteDatabase::Use::Step() {
    if (!m_started) {
        m_started = true;
        m_db.BeforeFirstStep(*m_cached, m_internal);
        m_changesBefore = sqlite3_total_changes64(m_db.m_db);
    }
    const int rc = sqlite3_step(m_cached->statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    m_db.ThrowLastError(rc);
}

void SqliteDatabase::Use::Run() {
    while (Step()) {
    }
}

int SqliteDatabase::Use::Changes() const {
    return static_cast<int>(sqlite3_total_changes64(m_db.m_db) - m_changesBefore);
}

void SqliteDatabase::RunInternal(std::string_view sql) {
    Use use(*this, sql, true);
    use.Run();
}

bool SqliteDatabase::AllComplete(const std::vector<const SqliteTableShape*>& tables) {
    // A stored table and its columns as SQLite already holds them after reading the schema, looked up without a
    // query per table. Anything unusual (a view, a virtual or generated column, a failure) is left to the full
    // check, which then gives the answer and the error it always gave.
    enum class Stored : std::uint8_t { Ours, Plain, MayHide };
    try {
        std::vector<std::pair<std::string, Stored>> stored;
        {
            Use use(*this, "SELECT name, sql FROM sqlite_schema WHERE type IN ('table', 'view')", true);
            while (use.Step()) {
                const std::string_view name = use.Statement().ColumnText(0);
                const std::string_view sql = use.Statement().ColumnText(1);
                const auto shape = std::find_if(tables.begin(), tables.end(), [&](const SqliteTableShape* table) {
                    return EqualsIgnoreCase(name, table->Name());
                });
                const Stored kind = shape != tables.end() && IsOwnStatement(sql, (*shape)->CreateSql()) ? Stored::Ours
                                    : MayHideColumns(sql) ? Stored::MayHide
                                                          : Stored::Plain;
                stored.emplace_back(name, kind);
            }
        }
        for (const SqliteTableShape* table : tables) {
            const auto found = std::find_if(stored.begin(), stored.end(), [&](const auto& entry) {
                return EqualsIgnoreCase(entry.first, table->Name());
            });
            if (found == stored.end() || found->second == Stored::MayHide) {
                return false;
            }
            if (found->second == Stored::Ours) {
                continue;  // made by our own statement: every column is there
            }
            for (const auto& column : table->ColumnShapes()) {
                if (IsRowIdName(column.name) ||
                    sqlite3_table_column_metadata(m_db, "main", found->first.c_str(), column.name.c_str(), nullptr,
                                                  nullptr, nullptr, nullptr, nullptr) != SQLITE_OK) {
                    return false;
                }
            }
        }
        for (const SqliteTableShape* table : tables) {
            m_completeTables.push_back(table->Name());
        }
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

void SqliteDatabase::CreateTablesOf(std::initializer_list<const SqliteTableShape*> tables) {
    const auto known = [&](const std::string& name) {
        return std::any_of(m_completeTables.begin(), m_completeTables.end(),
                           [&](const std::string& table) { return EqualsIgnoreCase(table, name); });
    };
    std::vector<const SqliteTableShape*> pending;
    for (const SqliteTableShape* table : tables) {
        if (!known(table->Name())) {
            pending.push_back(table);
        }
    }
    if (pending.empty()) {
        return;
    }
    if (AllComplete(pending)) {
        if (m_depth == 0) {
            m_freshImage = false;  // as the full check's own commit does
        }
        return;
    }
    std::vector<std::pair<const SqliteTableShape*, std::string>> added;
    BeginTransaction();
    try {
        // Every stored table's columns at once; a schema that never changed holds none (a new file).
        std::vector<std::pair<std::string, std::string>> stored;
        std::int64_t schemaVersion = 0;
        {
            Use use(*this, "PRAGMA schema_version", true);
            if (use.Step()) {
                schemaVersion = use.Statement().ColumnInt64(0);
            }
        }
        if (schemaVersion != 0) {
            Use use(*this,
                    "SELECT m.name, p.name FROM sqlite_schema AS m JOIN pragma_table_info(m.name) AS p "
                    "WHERE m.type IN ('table', 'view')");
            while (use.Step()) {
                stored.emplace_back(use.Statement().ColumnText(0), use.Statement().ColumnText(1));
            }
        }
        std::string script;
        for (const SqliteTableShape* table : pending) {
            bool exists = false;
            std::vector<std::string_view> columns;
            for (const auto& [storedTable, column] : stored) {
                if (EqualsIgnoreCase(storedTable, table->Name())) {
                    exists = true;
                    columns.push_back(column);
                }
            }
            if (!exists) {
                script += table->CreateSql();
                script += ";\n";
                continue;
            }
            for (const auto& column : table->ColumnShapes()) {
                const bool present = std::any_of(columns.begin(), columns.end(), [&](std::string_view name) {
                    return EqualsIgnoreCase(name, column.name);
                });
                if (!present) {
                    script += "ALTER TABLE " + QuoteIdentifier(table->Name()) + " ADD COLUMN " + column.Declaration();
                    script += ";\n";
                    added.emplace_back(table, column.name);
                }
            }
        }
        RunScript(script);
        Commit();
    } catch (...) {
        Rollback();
        throw;
    }
    for (const SqliteTableShape* table : pending) {
        m_completeTables.push_back(table->Name());
    }
    for (const auto& [table, name] : added) {
        Log::Platform(LogLevel::Information, "SQLite added column " + name + " to " + table->Name());
    }
}

std::string SqliteDatabase::QuickCheck() {
    Use use(*this, "PRAGMA quick_check(1)", true);
    const std::string first = use.Step() ? std::string(use.Statement().ColumnText(0)) : std::string("no answer");
    return first == "ok" ? std::string() : first;
}

void SqliteDatabase::WriteHeader() {
    Execute(HeaderWriteSql());
}

void SqliteDatabase::BeginTransaction() {
    if (m_depth == 0) {
        RunInternal("BEGIN");
        m_rolledBack = false;
    }
    ++m_depth;
}

void SqliteDatabase::Commit() {
    if (m_depth == 0) {
        return;
    }
    if (--m_depth > 0) {
        return;
    }
    if (m_rolledBack || sqlite3_get_autocommit(m_db) != 0) {
        m_rolledBack = false;
        RollbackConnection();
        throw SqliteError(SQLITE_ABORT, "the transaction was rolled back; nothing was committed");
    }
    if (m_commitFaults > 0) {
        --m_commitFaults;
        RollbackConnection();
        throw SqliteError(m_commitFaultCode, sqlite3_errstr(m_commitFaultCode));
    }
    try {
        RequireImageSynced();
        RunInternal("COMMIT");
    } catch (const SqliteError&) {
        // A commit that did not happen leaves nothing half-open behind it.
        RollbackConnection();
        throw;
    }
    // A synced commit syncs the whole log, the unsynced commits before it included.
    m_logSynced = m_commitsSynced;
    m_freshImage = false;
}

void SqliteDatabase::SetCommitsSynced(bool synced) {
    if (m_depth > 0) {
        throw SqliteError(SQLITE_MISUSE, "commit syncing cannot change inside a transaction: " + m_path.string());
    }
    RunInternal(synced ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    m_commitsSynced = synced;
    // An unsynced commit starts no checkpoint: one would copy the log into the file without a sync, and a later
    // commit could then write over the log before the file is on disk. The next synced commit checkpoints instead.
    sqlite3_wal_autocheckpoint(m_db, synced ? kAutoCheckpointPages : 0);
}

bool SqliteDatabase::SyncImage() noexcept {
    if (m_unsyncedImage < 0) {
        return true;
    }
    if (::fsync(m_unsyncedImage) != 0) {
        return false;
    }
    ForgetImage();
    return true;
}

void SqliteDatabase::RequireImageSynced() {
    // A synced commit lands in the log only; the copied file under it has to be on disk first.
    if (m_commitsSynced && !SyncImage()) {
        throw SqliteError(SQLITE_IOERR_FSYNC, "the new save could not be synced to disk: " + m_path.string());
    }
}

void SqliteDatabase::ForgetImage() noexcept {
    if (m_unsyncedImage >= 0) {
        ::close(m_unsyncedImage);
        m_unsyncedImage = -1;
    }
}

void SqliteDatabase::Rollback() noexcept {
    if (m_depth == 0) {
        return;
    }
    RollbackConnection();
    --m_depth;
    m_rolledBack = m_depth > 0;
}

void SqliteDatabase::RollbackConnection() noexcept {
    // What the transaction made or completed may be gone.
    m_completeTables.clear();
    if (m_db == nullptr || sqlite3_get_autocommit(m_db) != 0) {
        return;
    }
    try {
        RunInternal("ROLLBACK");
    } catch (const std::exception& error) {
        Log::Platform(LogLevel::Error, std::string("SQLite rollback failed: ") + error.what());
    }
}

void SqliteDatabase::FailNextWrites(int count, std::string_view table, int code) {
    if (count > 0) {
        m_writeFaults.push_back({std::string(table), count, code != 0 ? code : SQLITE_IOERR});
    }
}

void SqliteDatabase::FailNextCommits(int count, int code) {
    m_commitFaults += std::max(count, 0);
    m_commitFaultCode = code != 0 ? code : SQLITE_IOERR;
}

void SqliteDatabase::ClearFaults() {
    m_writeFaults.clear();
    m_commitFaults = 0;
}

}  // namespace fen
