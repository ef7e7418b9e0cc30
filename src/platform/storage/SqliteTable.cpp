/*
 * Builds the SQL text for a table from its column shapes, and matches result columns back to those
 * shapes by name. The literal helpers render default values, Declaration joins them into a
 * column's clause, and the SqliteTableShape constructor checks the list before composing the
 * statements, once. The order of the placeholders is a contract with TableDescriptor, whose
 * BindAll, BindUpdate and BindKey number their parameters to match. MapColumns yields the map that
 * ReadRow follows.
 */
#include "platform/storage/SqliteTable.h"

#include <charconv>
#include <cmath>

#include "platform/storage/SqliteText.h"

namespace fen {

namespace sqlite_detail {

std::string IntegerLiteral(std::int64_t value) {
    return std::to_string(value);
}

std::string RealLiteral(double value) {
    if (!std::isfinite(value)) {
        // NaN and the infinities have no SQL literal to be written as.
        throw std::logic_error("a real default must be finite");
    }
    // The longest shortest-form double takes 24 characters, as in -2.2250738585072014e-308, so 32
    // always suffice. to_chars writes no terminator; result.ptr marks the end.
    char buffer[32];
    // The shortest text that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // Keep it a real literal, so "default 1" on a real column reads back as 1.0 and not as an integer.
    if (text.find_first_of(".eE") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string TextLiteral(std::string_view value) {
    std::string text = "'";
    for (char c : value) {
        text += c;
        // A quote inside the text is doubled so that it doesn't end the literal: it's becomes
        // 'it''s'.
        if (c == '\'') {
            text += '\'';
        }
    }
    text += '\'';
    return text;
}

}  // namespace sqlite_detail

std::string SqliteColumnShape::Declaration() const {
    std::string text = QuoteIdentifier(name) + " " + type;
    if (primaryKey) {
        text += " primary key not null";
    }
    if (defaultLiteral) {
        text += " default " + *defaultLiteral;
    }
    return text;
}

// The body reads m_name and m_shapes, since both parameters have been moved from by then.
SqliteTableShape::SqliteTableShape(std::string name, std::vector<SqliteColumnShape> columns, bool keyless)
    : m_name(std::move(name)), m_shapes(std::move(columns)), m_keyless(keyless) {
    if (m_name.empty()) {
        throw std::logic_error("a table needs a name");
    }
    if (m_shapes.empty()) {
        throw std::logic_error("table " + m_name + " has no columns");
    }
    for (std::size_t i = 0; i < m_shapes.size(); ++i) {
        const auto& column = m_shapes[i];
        if (column.name.empty()) {
            throw std::logic_error("table " + m_name + " has a column without a name");
        }
        if (keyless && column.primaryKey) {
            throw std::logic_error("table " + m_name + " is made without a key, yet column " + column.name + " is one");
        }
        // The key has to sit at index 0 because the statements below, BindUpdate and BindKey all
        // take the front column as the key.
        if (!keyless && column.primaryKey != (i == 0)) {
            throw std::logic_error("table " + m_name + ": the first column, and only it, is the primary key");
        }
        for (std::size_t j = 0; j < i; ++j) {
            // Names that differ only in case, such as Id and ID, are one column to SQLite, so they
            // count as a repeat.
            if (EqualsIgnoreCase(m_shapes[j].name, column.name)) {
                throw std::logic_error("table " + m_name + " lists column " + column.name + " twice");
            }
        }
    }

    const std::string table = QuoteIdentifier(m_name);
    const std::string key = QuoteIdentifier(m_shapes.front().name);
    std::string declarations;
    std::string names;
    std::string placeholders;
    std::string assignments;
    for (std::size_t i = 0; i < m_shapes.size(); ++i) {
        const std::string separator = i == 0 ? "" : ", ";
        declarations += separator + m_shapes[i].Declaration();
        names += separator + QuoteIdentifier(m_shapes[i].name);
        placeholders += separator + "?";
        // The key is left out of SET and comes last in WHERE. Columns id, a, b give SET "a" = ?,
        // "b" = ? WHERE "id" = ?, so a and b are parameters 1 and 2 and the key is 3, as
        // BindUpdate binds them.
        if (i > 0) {
            assignments += (i == 1 ? "" : ", ") + QuoteIdentifier(m_shapes[i].name) + " = ?";
        }
    }
    // A key-only row has nothing to set; assigning the key to itself still matches (and counts) the row.
    if (assignments.empty()) {
        assignments = key + " = " + key;
    }
    m_createSql = "CREATE TABLE IF NOT EXISTS " + table + " (" + declarations + ")";
    m_insertSql = "INSERT INTO " + table + " (" + names + ") VALUES (" + placeholders + ")";
    // A keyless table keeps empty update and delete statements, so check HasKey before using them.
    if (!keyless) {
        m_updateSql = "UPDATE " + table + " SET " + assignments + " WHERE " + key + " = ?";
        m_deleteSql = "DELETE FROM " + table + " WHERE " + key + " = ?";
    }
}

// With columns id, star and a result of STAR, count(*), id, the map is {1, -1, 0}; ReadRow skips
// the -1, leaving fields without a result column untouched.
std::vector<int> SqliteTableShape::MapColumns(const SqliteStatement& statement) const {
    const int count = statement.ColumnCount();
    std::vector<int> map(static_cast<std::size_t>(count), -1);
    for (int column = 0; column < count; ++column) {
        const std::string_view name = statement.ColumnName(column);
        for (std::size_t i = 0; i < m_shapes.size(); ++i) {
            if (EqualsIgnoreCase(m_shapes[i].name, name)) {
                map[static_cast<std::size_t>(column)] = static_cast<int>(i);
                break;
            }
        }
    }
    return map;
}

}  // namespace fen
