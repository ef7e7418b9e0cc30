/*
 * Forwards parameter binding and column reading to SQLite's C API for one prepared statement.
 * Binds pass their result code through Check, which throws on failure, while the column getters
 * report no error and read NULL as zero or empty text. The handle is borrowed: nothing here steps,
 * resets or finalizes it.
 */
#include "platform/storage/SqliteStatement.h"

#include <sqlite3.h>

#include "platform/storage/SqliteError.h"

namespace fen {

void SqliteStatement::Check(int rc) const {
    if (rc != SQLITE_OK) {
        // The message belongs to the connection and a later call on it may replace it, so it is
        // copied into the error at once.
        throw SqliteError(rc, sqlite3_errmsg(sqlite3_db_handle(m_statement)));
    }
}

void SqliteStatement::BindNull(int index) {
    Check(sqlite3_bind_null(m_statement, index));
}

void SqliteStatement::BindInt64(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(m_statement, index, value));
}

void SqliteStatement::BindDouble(int index, double value) {
    Check(sqlite3_bind_double(m_statement, index, value));
}

void SqliteStatement::BindText(int index, std::string_view value) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL.
    const char* data = value.data() != nullptr ? value.data() : "";
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text; the explicit length
    // means the view needs no terminating zero.
    Check(sqlite3_bind_text64(m_statement, index, data, value.size(), SQLITE_STATIC, SQLITE_UTF8));
}

int SqliteStatement::ParameterCount() const {
    return sqlite3_bind_parameter_count(m_statement);
}

int SqliteStatement::ColumnCount() const {
    return sqlite3_column_count(m_statement);
}

std::string_view SqliteStatement::ColumnName(int column) const {
    const char* name = sqlite3_column_name(m_statement, column);
    return name != nullptr ? std::string_view(name) : std::string_view();
}

bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::ColumnInt64(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(m_statement, column);
}

std::string_view SqliteStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (text == nullptr) {
        return {};
    }
    // The length is asked for after the text, because sqlite3_column_text may convert the value
    // and the count must match the converted bytes.
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))};
}

}  // namespace fen
