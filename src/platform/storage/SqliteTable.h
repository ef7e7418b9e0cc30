#pragma once
// Row descriptors: how a C++ row type maps to one SQLite table.
//
//   struct DBTableStageInfo {
//       int CLEAR_STAGE_ID = 0;
//       int CLAER_STAR = 0;
//       static const fen::TableDescriptor<DBTableStageInfo>& Describe() {
//           static const auto* table = new fen::TableDescriptor<DBTableStageInfo>(
//               "DBTableStageInfo", {fen::Column("CLEAR_STAGE_ID", &DBTableStageInfo::CLEAR_STAGE_ID, fen::PrimaryKey),
//                                    fen::Column("CLAER_STAR", &DBTableStageInfo::CLAER_STAR)});
//           return *table;
//       }
//   };
//
// Columns keep their listed order; the first is the primary key and must say so, unless the descriptor is made
// with NoPrimaryKey (a log-like table whose rows may repeat: inserted and queried, never updated or deleted by
// key). Field types map to SQL types:
// bool and integers of up to 32 bits (and enums over them) "integer", 64-bit integers "bigint", float and double
// "real", std::string "varchar(140)".

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/storage/SqliteStatement.h"

namespace fen {

struct SqlitePrimaryKeyMarker {};
// Marks a column as the primary key ("primary key not null"); only the first column may carry it.
inline constexpr SqlitePrimaryKeyMarker PrimaryKey{};

struct SqliteNoKeyMarker {};
// Makes a descriptor for a table without a primary key (no column may then carry PrimaryKey).
inline constexpr SqliteNoKeyMarker NoPrimaryKey{};

template <typename V>
struct SqliteDefaultMarker {
    V value;
};
// Gives a column a "default <value>" clause: rows stored before the column existed read this value.
template <typename V>
constexpr SqliteDefaultMarker<V> Default(V value) {
    return {value};
}

namespace sqlite_detail {

template <typename T>
concept IntegerField = std::is_integral_v<T> && !std::is_same_v<T, bool> && !(sizeof(T) == 8 && std::is_unsigned_v<T>);

template <typename T>
concept EnumField = std::is_enum_v<T> && IntegerField<std::underlying_type_t<T>>;

template <typename T>
concept Field = std::is_same_v<T, bool> || IntegerField<T> || EnumField<T> || std::is_floating_point_v<T> ||
    std::is_same_v<T, std::string>;

template <Field T>
constexpr const char* SqlType() {
    if constexpr (std::is_same_v<T, bool>) {
        return "integer";
    } else if constexpr (IntegerField<T>) {
        return sizeof(T) == 8 ? "bigint" : "integer";
    } else if constexpr (EnumField<T>) {
        return SqlType<std::underlying_type_t<T>>();
    } else if constexpr (std::is_floating_point_v<T>) {
        return "real";
    } else {
        return "varchar(140)";
    }
}

template <Field T>
void BindField(SqliteStatement& statement, int index, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        statement.BindInt64(index, value ? 1 : 0);
    } else if constexpr (IntegerField<T>) {
        statement.BindInt64(index, static_cast<std::int64_t>(value));
    } else if constexpr (EnumField<T>) {
        statement.BindInt64(index, static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value)));
    } else if constexpr (std::is_floating_point_v<T>) {
        statement.BindDouble(index, static_cast<double>(value));
    } else {
        statement.BindText(index, value);
    }
}

// NULL reads as the zero value; a bool is true only for the stored integer 1.
template <Field T>
void ReadField(const SqliteStatement& statement, int column, T& value) {
    if (statement.IsNull(column)) {
        value = T{};
    } else if constexpr (std::is_same_v<T, bool>) {
        value = statement.ColumnInt64(column) == 1;
    } else if constexpr (IntegerField<T>) {
        value = static_cast<T>(statement.ColumnInt64(column));
    } else if constexpr (EnumField<T>) {
        value = static_cast<T>(static_cast<std::underlying_type_t<T>>(statement.ColumnInt64(column)));
    } else if constexpr (std::is_floating_point_v<T>) {
        value = static_cast<T>(statement.ColumnDouble(column));
    } else {
        value.assign(statement.ColumnText(column));
    }
}

// SQL literals for default clauses.
std::string IntegerLiteral(std::int64_t value);
std::string RealLiteral(double value);
std::string TextLiteral(std::string_view value);

// Renders a default value given for a field of type T, refusing values of another kind or out of range.
template <Field T, typename V>
std::string DefaultLiteral(const V& value) {
    if constexpr (std::is_same_v<T, bool>) {
        static_assert(std::is_same_v<V, bool>, "a bool column takes a bool default");
        return value ? "1" : "0";
    } else if constexpr (IntegerField<T>) {
        static_assert(IntegerField<V>, "an integer column takes an integer default");
        if (!std::in_range<T>(value)) {
            throw std::logic_error("default value out of range for its column");
        }
        return IntegerLiteral(static_cast<std::int64_t>(value));
    } else if constexpr (EnumField<T>) {
        static_assert(std::is_same_v<V, T>, "an enum column takes a default of its own enum");
        return IntegerLiteral(static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value)));
    } else if constexpr (std::is_floating_point_v<T>) {
        static_assert(std::is_arithmetic_v<V> && !std::is_same_v<V, bool>, "a real column takes a number default");
        return RealLiteral(static_cast<double>(value));
    } else {
        static_assert(std::is_convertible_v<const V&, std::string_view>, "a text column takes a text default");
        return TextLiteral(std::string_view(value));
    }
}

}  // namespace sqlite_detail

// The shape of one column, without its field.
struct SqliteColumnShape {
    std::string name;
    std::string type;
    bool primaryKey = false;
    std::optional<std::string> defaultLiteral;

    // The column's declaration as CREATE TABLE and ALTER TABLE ADD COLUMN take it.
    std::string Declaration() const;
};

// The table-level part of a descriptor: names, declarations and the statements built from them once.
class SqliteTableShape {
  public:
    // Throws std::logic_error when the name is empty, the list is empty, names repeat or the key is not first
    // (or, for a table made keyless, when a column is a key).
    SqliteTableShape(std::string name, std::vector<SqliteColumnShape> columns, bool keyless = false);

    const std::string& Name() const { return m_name; }
    bool HasKey() const { return !m_keyless; }
    const std::vector<SqliteColumnShape>& ColumnShapes() const { return m_shapes; }
    // The column index matching each result column by name (without regard to case), or -1.
    std::vector<int> MapColumns(const SqliteStatement& statement) const;

    const std::string& CreateSql() const { return m_createSql; }
    const std::string& InsertSql() const { return m_insertSql; }
    const std::string& UpdateSql() const { return m_updateSql; }
    const std::string& DeleteSql() const { return m_deleteSql; }

  private:
    std::string m_name;
    std::vector<SqliteColumnShape> m_shapes;
    bool m_keyless = false;
    std::string m_createSql;
    std::string m_insertSql;
    std::string m_updateSql;
    std::string m_deleteSql;
};

// One column of a row type: its shape and how to bind and read its field.
template <typename Row>
class SqliteColumn {
  public:
    using Binder = std::function<void(const Row&, SqliteStatement&, int)>;
    using Reader = std::function<void(Row&, const SqliteStatement&, int)>;

    SqliteColumn(SqliteColumnShape shape, Binder bind, Reader read)
        : m_shape(std::move(shape)), m_bind(std::move(bind)), m_read(std::move(read)) {}

    const SqliteColumnShape& Shape() const { return m_shape; }
    // Binds the row's field to parameter `index`.
    void Bind(const Row& row, SqliteStatement& statement, int index) const { m_bind(row, statement, index); }
    // Sets the row's field from result column `column`.
    void Read(Row& row, const SqliteStatement& statement, int column) const { m_read(row, statement, column); }

  private:
    SqliteColumnShape m_shape;
    Binder m_bind;
    Reader m_read;
};

namespace sqlite_detail {

template <Field T>
void ApplyMarker(SqliteColumnShape& shape, SqlitePrimaryKeyMarker) {
    shape.primaryKey = true;
}

template <Field T, typename V>
void ApplyMarker(SqliteColumnShape& shape, const SqliteDefaultMarker<V>& marker) {
    shape.defaultLiteral = DefaultLiteral<T>(marker.value);
}

}  // namespace sqlite_detail

// Describes the column `name` stored in `member`, with optional PrimaryKey and Default(value) markers.
template <typename Row, sqlite_detail::Field T, typename... Markers>
SqliteColumn<Row> Column(std::string name, T Row::*member, const Markers&... markers) {
    SqliteColumnShape shape{std::move(name), sqlite_detail::SqlType<T>(), false, std::nullopt};
    (sqlite_detail::ApplyMarker<T>(shape, markers), ...);
    return SqliteColumn<Row>(
        std::move(shape),
        [member](const Row& row, SqliteStatement& statement, int index) {
            sqlite_detail::BindField(statement, index, row.*member);
        },
        [member](Row& row, const SqliteStatement& statement, int column) {
            sqlite_detail::ReadField(statement, column, row.*member);
        });
}

// The table of row type Row: its name and columns in order.
template <typename Row>
class TableDescriptor : public SqliteTableShape {
  public:
    // Throws std::logic_error on a malformed list (see SqliteTableShape).
    TableDescriptor(std::string name, std::vector<SqliteColumn<Row>> columns)
        : SqliteTableShape(std::move(name), ShapesOf(columns)), m_columns(std::move(columns)) {}
    TableDescriptor(std::string name, std::vector<SqliteColumn<Row>> columns, SqliteNoKeyMarker)
        : SqliteTableShape(std::move(name), ShapesOf(columns), true), m_columns(std::move(columns)) {}

    const std::vector<SqliteColumn<Row>>& Columns() const { return m_columns; }

    // Binds every field in column order, from parameter 1 (the insert statement).
    void BindAll(const Row& row, SqliteStatement& statement) const {
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            m_columns[i].Bind(row, statement, static_cast<int>(i) + 1);
        }
    }
    // Binds the non-key fields, then the key (the update statement).
    void BindUpdate(const Row& row, SqliteStatement& statement) const {
        for (std::size_t i = 1; i < m_columns.size(); ++i) {
            m_columns[i].Bind(row, statement, static_cast<int>(i));
        }
        m_columns.front().Bind(row, statement, static_cast<int>(m_columns.size()));
    }
    // Binds the key alone to parameter 1 (the delete statement).
    void BindKey(const Row& row, SqliteStatement& statement) const { m_columns.front().Bind(row, statement, 1); }
    // Sets every field that `map` (from MapColumns) names from the current result row.
    void ReadRow(Row& row, const SqliteStatement& statement, const std::vector<int>& map) const {
        for (std::size_t column = 0; column < map.size(); ++column) {
            if (map[column] >= 0) {
                m_columns[static_cast<std::size_t>(map[column])].Read(row, statement, static_cast<int>(column));
            }
        }
    }

  private:
    static std::vector<SqliteColumnShape> ShapesOf(const std::vector<SqliteColumn<Row>>& columns) {
        std::vector<SqliteColumnShape> shapes;
        shapes.reserve(columns.size());
        for (const auto& column : columns) {
            shapes.push_back(column.Shape());
        }
        return shapes;
    }

    std::vector<SqliteColumn<Row>> m_columns;
};

// A row type the database can store: default-constructible, with a static Describe().
template <typename Row>
concept SqliteRow = std::default_initializable<Row> && std::movable<Row> && requires {
    { Row::Describe() } -> std::same_as<const TableDescriptor<Row>&>;
};

}  // namespace fen
