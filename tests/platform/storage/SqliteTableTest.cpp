// Schemas made from row descriptors: column order, SQL types, keys and defaults, and completing old tables.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/SqliteDatabase.h"
#include "platform/storage/SqliteText.h"
#include "support/TempDir.h"

namespace {

using fen::Column;
using fen::Default;
using fen::PrimaryKey;
using fen::TableDescriptor;

// The save's player row, spelled as the save stores it.
struct SavedPlayer {
    int USER_PRIMARY_KEY = 0;
    std::int64_t USER_GEM = 0;
    std::int64_t USER_GOLD = 0;
    int LAST_CLEAR_STAGE = 0;
    int TREASURE_STORAGE_LEVEL = 0;
    std::int64_t TREASURE_STORAGE_ACCUM_GEM = 0;
    // The spelling is part of the stored schema. Correcting it here and in Describe would make
    // CreateTable add a new column and leave the old values behind in the old one.
    std::int64_t TREASURE_STOARGE_ACCUM_TIME = 0;
    int USER_MAP_IDX = 0;
    bool IS_SHOW_TUTORIAL = false;
    int MAXIMUM_CLEAR_STAGE = 0;
    bool IS_PLAY_ADVERTISE = false;

    // The descriptor is built on the first call and not freed, so the returned reference stays
    // valid until the process ends, static destruction included.
    static const TableDescriptor<SavedPlayer>& Describe() {
        using R = SavedPlayer;
        // The order of this list is the order of the columns in a newly created table. A Default
        // belongs to the SQL schema and not to the struct: a SavedPlayer made in C++ starts with
        // TREASURE_STORAGE_LEVEL 0, while a stored row that was never given the column reads 1.
        static const auto* table = new TableDescriptor<R>(
            "DBTablePlayerInfo",
            {Column("USER_PRIMARY_KEY", &R::USER_PRIMARY_KEY, PrimaryKey), Column("USER_GEM", &R::USER_GEM),
             Column("USER_GOLD", &R::USER_GOLD), Column("LAST_CLEAR_STAGE", &R::LAST_CLEAR_STAGE),
             Column("TREASURE_STORAGE_LEVEL", &R::TREASURE_STORAGE_LEVEL, Default(1)),
             Column("TREASURE_STORAGE_ACCUM_GEM", &R::TREASURE_STORAGE_ACCUM_GEM, Default(0)),
             Column("TREASURE_STOARGE_ACCUM_TIME", &R::TREASURE_STOARGE_ACCUM_TIME),
             Column("USER_MAP_IDX", &R::USER_MAP_IDX, Default(1)), Column("IS_SHOW_TUTORIAL", &R::IS_SHOW_TUTORIAL),
             Column("MAXIMUM_CLEAR_STAGE", &R::MAXIMUM_CLEAR_STAGE),
             Column("IS_PLAY_ADVERTISE", &R::IS_PLAY_ADVERTISE, Default(true))});
        return *table;
    }
};

// Covers a text key, which is declared varchar(140) primary key not null, where the other saved
// rows have an integer key.
struct SavedHero {
    std::string HERO_UNIQUE_ID;
    std::int64_t MILITARY_ID = 0;
    int HERO_LEVEL = 0;
    bool IS_EMPLOYED = false;

    static const TableDescriptor<SavedHero>& Describe() {
        using R = SavedHero;
        static const auto* table = new TableDescriptor<R>(
            "DBTableHeroInfo",
            {Column("HERO_UNIQUE_ID", &R::HERO_UNIQUE_ID, PrimaryKey), Column("MILITARY_ID", &R::MILITARY_ID),
             Column("HERO_LEVEL", &R::HERO_LEVEL), Column("IS_EMPLOYED", &R::IS_EMPLOYED)});
        return *table;
    }
};

struct SavedStage {
    int CLEAR_STAGE_ID = 0;
    // Spelled as the stored column is, like the name in Describe.
    int CLAER_STAR = 0;

    static const TableDescriptor<SavedStage>& Describe() {
        using R = SavedStage;
        static const auto* table = new TableDescriptor<R>(
            "DBTableStageInfo",
            {Column("CLEAR_STAGE_ID", &R::CLEAR_STAGE_ID, PrimaryKey), Column("CLAER_STAR", &R::CLAER_STAR)});
        return *table;
    }
};

// An enum column takes its SQL type from the underlying type: this one becomes integer, while
// WideKind, based on a 64-bit type, becomes bigint.
enum class Kind : int { None = 0, Archer = 2, Knight = 5 };
// The value needs 41 bits, so it would be lost if the layer passed enums through a 32-bit int.
enum class WideKind : std::int64_t { Far = std::int64_t{1} << 40 };

// Every field kind the layer maps, with defaults of each kind.
struct Everything {
    int ID = 0;
    bool FLAG = false;
    std::int8_t SMALL = 0;
    std::uint32_t UNSIGNED = 0;
    std::int64_t WIDE = 0;
    Kind KIND = Kind::None;
    // No enumerator of WideKind is zero. The braces still give a valid zero value because the
    // underlying type is fixed, and it matches what a stored NULL reads as.
    WideKind WIDE_KIND = WideKind{};
    float SINGLE = 0;
    double DOUBLE = 0;
    std::string TEXT;

    static const TableDescriptor<Everything>& Describe() {
        using R = Everything;
        // The defaults are chosen to need conversion: an int given to a float column, a negative
        // number for a one-byte field, an enumerator, and text holding both kinds of quote.
        static const auto* table = new TableDescriptor<R>(
            "Everything",
            {Column("ID", &R::ID, PrimaryKey), Column("FLAG", &R::FLAG, Default(false)),
             Column("SMALL", &R::SMALL, Default(-1)), Column("UNSIGNED", &R::UNSIGNED), Column("WIDE", &R::WIDE),
             Column("KIND", &R::KIND, Default(Kind::Archer)), Column("WIDE_KIND", &R::WIDE_KIND),
             Column("SINGLE", &R::SINGLE, Default(2)), Column("DOUBLE", &R::DOUBLE, Default(0.25)),
             Column("TEXT", &R::TEXT, Default("it's \"here\""))});
        return *table;
    }

    // Compares every field exactly, so a field added to the struct joins the round-trip check
    // without further work. Exact comparison of the floating fields is sound here because SQLite
    // stores them as 8-byte reals.
    bool operator==(const Everything&) const = default;
};

// One row of PRAGMA table_info, read through the layer like any other row.
struct ColumnInfo {
    int cid = 0;
    std::string name;
    std::string type;
    bool notnull = false;
    std::string dflt_value;
    // Position within the primary key counted from 1, or 0 for a column outside it. With
    // single-column keys the value is 0 or 1.
    int pk = 0;

    static const TableDescriptor<ColumnInfo>& Describe() {
        using R = ColumnInfo;
        static const auto* table =
            new TableDescriptor<R>("pragma_table_info", {Column("cid", &R::cid, PrimaryKey), Column("name", &R::name),
                                                         Column("type", &R::type), Column("notnull", &R::notnull),
                                                         Column("dflt_value", &R::dflt_value), Column("pk", &R::pk)});
        return *table;
    }
};

// Receives any single text result. A query that computes its value has to name it sql, as the
// group_concat query below does with AS.
struct Sql {
    std::string sql;

    static const TableDescriptor<Sql>& Describe() {
        static const auto* table = new TableDescriptor<Sql>("sqlite_schema", {Column("sql", &Sql::sql, PrimaryKey)});
        return *table;
    }
};

// The default is written as SQL text, empty for none. One flag stands for both the key and NOT
// NULL, since the layer declares the two together.
struct Expected {
    std::string name;
    std::string type;
    std::string defaultValue;
    bool key;
};

// Checks a table's whole column list, in order. The ASSERT leaves only this function, so a calling
// test goes on after a wrong column count.
void ExpectColumns(fen::SqliteDatabase& db, const std::string& table, const std::vector<Expected>& expected) {
    const auto columns = db.Query<ColumnInfo>("SELECT * FROM pragma_table_info(?) ORDER BY cid", table);
    // Must stop here on a mismatch, because the loop indexes columns by the positions of expected.
    ASSERT_EQ(columns.size(), expected.size()) << table;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(table + "." + expected[i].name);
        EXPECT_EQ(columns[i].name, expected[i].name);
        // SQLite reports the type names it knows in upper case; the declarations themselves are checked below.
        EXPECT_TRUE(fen::EqualsIgnoreCase(columns[i].type, expected[i].type)) << columns[i].type;
        EXPECT_EQ(columns[i].dflt_value, expected[i].defaultValue);
        EXPECT_EQ(columns[i].pk, expected[i].key ? 1 : 0);
        // Only the key column is declared NOT NULL; the others accept NULL, which is what lets old
        // rows gain columns without a default.
        EXPECT_EQ(columns[i].notnull, expected[i].key);
    }
}

// The test that completes an old table picks entries 0 and 2 and everything from 3 on by index, so
// a reordering here has to be carried over there.
const std::vector<Expected> kPlayerColumns = {
    {"USER_PRIMARY_KEY", "integer", "", true},
    {"USER_GEM", "bigint", "", false},
    {"USER_GOLD", "bigint", "", false},
    {"LAST_CLEAR_STAGE", "integer", "", false},
    {"TREASURE_STORAGE_LEVEL", "integer", "1", false},
    {"TREASURE_STORAGE_ACCUM_GEM", "bigint", "0", false},
    {"TREASURE_STOARGE_ACCUM_TIME", "bigint", "", false},
    {"USER_MAP_IDX", "integer", "1", false},
    {"IS_SHOW_TUTORIAL", "integer", "", false},
    {"MAXIMUM_CLEAR_STAGE", "integer", "", false},
    {"IS_PLAY_ADVERTISE", "integer", "1", false},
};

// Looks at the schema from two sides: the columns as SQLite understands them, and the stored
// CREATE text for the two saved tables that old files share.
TEST(SqliteTable, CreatesEachColumnInOrderWithTypeKeyAndDefault) {
    fen::test::TempDir dir;
    fen::SqliteDatabase db(dir.Path(), "save.db");
    db.CreateTable<SavedPlayer>();
    db.CreateTable<SavedHero>();
    db.CreateTable<SavedStage>();
    db.CreateTable<Everything>();

    ExpectColumns(db, "DBTablePlayerInfo", kPlayerColumns);
    // The schema table keeps the text of the statement, so this pins the quoting, the lower-case
    // type names and the order of the clauses, which table_info does not show.
    EXPECT_EQ(
        db.First<Sql>("SELECT sql FROM sqlite_schema WHERE name = ?", "DBTablePlayerInfo")->sql,
        "CREATE TABLE \"DBTablePlayerInfo\" (\"USER_PRIMARY_KEY\" integer primary key not null, "
        "\"USER_GEM\" bigint, \"USER_GOLD\" bigint, \"LAST_CLEAR_STAGE\" integer, "
        "\"TREASURE_STORAGE_LEVEL\" integer default 1, \"TREASURE_STORAGE_ACCUM_GEM\" bigint default 0, "
        "\"TREASURE_STOARGE_ACCUM_TIME\" bigint, \"USER_MAP_IDX\" integer default 1, "
        "\"IS_SHOW_TUTORIAL\" integer, \"MAXIMUM_CLEAR_STAGE\" integer, \"IS_PLAY_ADVERTISE\" integer default 1)");
    EXPECT_EQ(db.First<Sql>("SELECT sql FROM sqlite_schema WHERE name = ?", "DBTableHeroInfo")->sql,
              "CREATE TABLE \"DBTableHeroInfo\" (\"HERO_UNIQUE_ID\" varchar(140) primary key not null, "
              "\"MILITARY_ID\" bigint, \"HERO_LEVEL\" integer, \"IS_EMPLOYED\" integer)");
    ExpectColumns(db, "DBTableHeroInfo",
                  {{"HERO_UNIQUE_ID", "varchar(140)", "", true},
                   {"MILITARY_ID", "bigint", "", false},
                   {"HERO_LEVEL", "integer", "", false},
                   {"IS_EMPLOYED", "integer", "", false}});
    ExpectColumns(db, "DBTableStageInfo",
                  {{"CLEAR_STAGE_ID", "integer", "", true}, {"CLAER_STAR", "integer", "", false}});
    // Traces each default into SQL: false becomes 0, Kind::Archer becomes 2, the int 2 on a float
    // column becomes 2.0, and the apostrophe in the text is doubled inside single quotes.
    ExpectColumns(db, "Everything",
                  {{"ID", "integer", "", true},
                   {"FLAG", "integer", "0", false},
                   {"SMALL", "integer", "-1", false},
                   {"UNSIGNED", "integer", "", false},
                   {"WIDE", "bigint", "", false},
                   {"KIND", "integer", "2", false},
                   {"WIDE_KIND", "bigint", "", false},
                   {"SINGLE", "real", "2.0", false},
                   {"DOUBLE", "real", "0.25", false},
                   {"TEXT", "varchar(140)", "'it''s \"here\"'", false}});
}

TEST(SqliteTable, CreatingAgainChangesNothing) {
    fen::test::TempDir dir;
    fen::SqliteDatabase db(dir.Path(), "save.db");
    db.CreateTable<SavedPlayer>();
    db.Insert(SavedPlayer{.USER_PRIMARY_KEY = 1, .USER_GEM = 1500});

    // Started after the first creation, so the records hold only what the second call logs. An
    // empty list shows that no column was added.
    fen::ScopedLogCapture capture;
    db.CreateTable<SavedPlayer>();

    EXPECT_TRUE(capture->Records().empty());
    ExpectColumns(db, "DBTablePlayerInfo", kPlayerColumns);
    const auto rows = db.Query<SavedPlayer>("SELECT * FROM DBTablePlayerInfo");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].USER_GEM, 1500);
}

TEST(SqliteTable, CompletesAnOldTableAndOldRowsReadTheDefaults) {
    fen::test::TempDir dir;
    {
        // A save from before most columns existed; one column of it is no longer described, and one is in
        // another case.
        fen::SqliteDatabase db(dir.Path(), "save.db");
        // Three of the eleven described columns are here, counting user_gem, whose name matches
        // without regard to case. That leaves eight to add.
        db.Execute(
            "CREATE TABLE DBTablePlayerInfo (USER_PRIMARY_KEY integer primary key not null, user_gem bigint, "
            "USER_GOLD bigint, OLD_COLUMN integer)");
        db.Execute("INSERT INTO DBTablePlayerInfo VALUES (1, 700, 30, 9)");
    }
    fen::SqliteDatabase db(dir.Path(), "save.db");
    fen::ScopedLogCapture capture;
    db.CreateTable<SavedPlayer>();

    // Existing columns keep their place and spelling, undescribed ones included. The missing ones
    // follow at the end in descriptor order, since SQLite appends an added column.
    std::vector<Expected> expected = {
        kPlayerColumns[0], {"user_gem", "bigint", "", false}, kPlayerColumns[2], {"OLD_COLUMN", "integer", "", false}};
    expected.insert(expected.end(), kPlayerColumns.begin() + 3, kPlayerColumns.end());
    ExpectColumns(db, "DBTablePlayerInfo", expected);
    EXPECT_TRUE(capture->Has("PLATFORM, SQLite added column TREASURE_STORAGE_LEVEL to DBTablePlayerInfo"));
    EXPECT_TRUE(capture->Has("PLATFORM, SQLite added column IS_PLAY_ADVERTISE to DBTablePlayerInfo"));
    EXPECT_EQ(capture->Count("PLATFORM, SQLite added column"), 8u);

    // OLD_COLUMN sits fourth and holds 9, where the descriptor has LAST_CLEAR_STAGE. Matching
    // fields by position would read 9 there instead of the 0 expected below, so this also checks
    // that values are matched by name.
    const auto row = db.First<SavedPlayer>("SELECT * FROM DBTablePlayerInfo");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->USER_PRIMARY_KEY, 1);
    EXPECT_EQ(row->USER_GEM, 700);
    EXPECT_EQ(row->USER_GOLD, 30);
    EXPECT_EQ(row->TREASURE_STORAGE_LEVEL, 1);
    EXPECT_EQ(row->TREASURE_STORAGE_ACCUM_GEM, 0);
    EXPECT_EQ(row->USER_MAP_IDX, 1);
    EXPECT_TRUE(row->IS_PLAY_ADVERTISE);
    // No default: the stored NULL reads as zero and false.
    EXPECT_EQ(row->LAST_CLEAR_STAGE, 0);
    EXPECT_EQ(row->TREASURE_STOARGE_ACCUM_TIME, 0);
    EXPECT_FALSE(row->IS_SHOW_TUTORIAL);
    // The undescribed column survived and can still be written; the result is the number of rows
    // changed.
    EXPECT_EQ(db.Execute("UPDATE DBTablePlayerInfo SET OLD_COLUMN = OLD_COLUMN + 1"), 1);
}

TEST(SqliteTable, CreatingSeveralAtOnceMakesTheMissingAndCompletesTheOld) {
    fen::test::TempDir dir;
    fen::SqliteDatabase db(dir.Path(), "save.db");
    // Two of the eleven player columns exist, so nine are added, and the stage table is missing
    // altogether.
    db.Execute("CREATE TABLE DBTablePlayerInfo (USER_PRIMARY_KEY integer primary key not null, USER_GEM bigint)");
    fen::ScopedLogCapture capture;
    db.CreateTables<SavedPlayer, SavedStage>();

    // Whatever transaction the call uses for the group must be closed again when it returns.
    EXPECT_FALSE(db.IsInTransaction());
    ExpectColumns(db, "DBTablePlayerInfo", kPlayerColumns);
    ExpectColumns(db, "DBTableStageInfo",
                  {{"CLEAR_STAGE_ID", "integer", "", true}, {"CLAER_STAR", "integer", "", false}});
    EXPECT_EQ(capture->Count("PLATFORM, SQLite added column"), 9u);
    // A table that did not exist is created whole, so its columns are not reported as added.
    EXPECT_FALSE(capture->Has("PLATFORM, SQLite added column CLAER_STAR to DBTableStageInfo"));

    // One failing table leaves every table as it was.
    fen::SqliteDatabase other(dir.Path(), "other.db");
    // Aimed at the second of the two tables, so a player table made before the failure has to be
    // undone as well.
    other.FailNextWrites(1, "DBTableStageInfo");
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_THROW((other.CreateTables<SavedPlayer, SavedStage>()), fen::SqliteError);
    // An aggregate without GROUP BY returns one row even when the schema is empty, so First has a
    // row to give. Its value is then NULL, which reads as an empty string.
    EXPECT_EQ(other.First<Sql>("SELECT group_concat(name) AS sql FROM sqlite_schema")->sql, "");
}

// A table once made is not looked at again, unless something undid it since.
TEST(SqliteTable, ATableUndoneSinceItWasMadeIsMadeAgain) {
    // Each undo first creates the table and then makes it vanish or lose a column by a different
    // route.
    struct Case {
        const char* name;
        std::function<void(fen::SqliteDatabase&)> undo;
    };
    const Case cases[] = {
        {"dropped",
         [](fen::SqliteDatabase& db) {
             db.CreateTable<SavedStage>();
             db.Execute("DROP TABLE \"DBTableStageInfo\"");
         }},
        {"column dropped",
         [](fen::SqliteDatabase& db) {
             db.CreateTable<SavedStage>();
             // Here the table still exists, so checking for its name alone would not notice that
             // it is incomplete.
             db.Execute("ALTER TABLE DBTableStageInfo DROP COLUMN CLAER_STAR");
         }},
        {"rolled back",
         [](fen::SqliteDatabase& db) {
             db.BeginTransaction();
             db.CreateTable<SavedStage>();
             db.Rollback();
         }},
        {"commit failed",
         [](fen::SqliteDatabase& db) {
             db.BeginTransaction();
             db.CreateTable<SavedStage>();
             // The failing commit rolls the transaction back, and the table created inside it goes
             // too.
             db.FailNextCommits(1);
             EXPECT_THROW(db.Commit(), fen::SqliteError);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fen::test::TempDir dir;
        fen::SqliteDatabase db(dir.Path(), "save.db");
        c.undo(db);
        // Runs on the same connection as the undo, so anything remembered from the first creation
        // is out of date by now.
        db.CreateTable<SavedStage>();
        ExpectColumns(db, "DBTableStageInfo",
                      {{"CLEAR_STAGE_ID", "integer", "", true}, {"CLAER_STAR", "integer", "", false}});
        // Proves the table by use as well as by schema: one row goes in.
        EXPECT_EQ(db.Insert(SavedStage{1, 3}), 1);
    }
}

TEST(SqliteTable, EveryFieldKindRoundTripsAndDefaultsReadBack) {
    using namespace std::string_literals;
    fen::test::TempDir dir;
    // Picks values at the edges of their types: the lowest int8_t and int64_t, the highest
    // uint32_t, and text with non-ASCII letters, both quotes and an embedded zero byte. The s
    // suffix is needed, as a plain literal would end at that zero.
    const Everything stored{.ID = 3,
                            .FLAG = true,
                            .SMALL = -128,
                            .UNSIGNED = std::numeric_limits<std::uint32_t>::max(),
                            .WIDE = std::numeric_limits<std::int64_t>::min(),
                            .KIND = Kind::Knight,
                            .WIDE_KIND = WideKind::Far,
                            .SINGLE = 1.5f,
                            .DOUBLE = 0.1,
                            .TEXT = "한국어 'q' \"d\" \0 end"s};
    {
        // Closed at the end of this block, so the rows below are read from the file by a new
        // connection.
        fen::SqliteDatabase db(dir.Path(), "save.db");
        db.CreateTable<Everything>();
        EXPECT_EQ(db.Insert(stored), 1);
        // Names only the key, so SQLite fills the other columns with their defaults, or with NULL
        // where there is none.
        db.Execute("INSERT INTO Everything (ID) VALUES (4)");
    }
    fen::SqliteDatabase db(dir.Path(), "save.db");
    const auto rows = db.Query<Everything>("SELECT * FROM Everything ORDER BY ID");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], stored);
    // Counted in bytes: nine for the three Korean letters, then fourteen for the rest, including
    // the zero byte. Text cut at the zero would have 18.
    EXPECT_EQ(rows[0].TEXT.size(), 23u);

    // UNSIGNED, WIDE and WIDE_KIND are left out because they have no default: their NULLs must
    // read as the zeros the struct starts with.
    const Everything defaults{.ID = 4,
                              .FLAG = false,
                              .SMALL = -1,
                              .KIND = Kind::Archer,
                              .SINGLE = 2.0f,
                              .DOUBLE = 0.25,
                              .TEXT = "it's \"here\""};
    EXPECT_EQ(rows[1], defaults);
}

// Has no Describe, since the test below builds its descriptors directly.
struct BadRow {
    int A = 0;
    int B = 0;
    std::int8_t C = 0;
    double D = 0;
};

// Descriptors are checked when built, with no database needed. A bad default is refused even
// earlier, by Column itself: 300 does not fit an int8_t, whose highest value is 127, and infinity
// is not accepted for a double.
TEST(SqliteTable, MalformedDescriptorsAreRefused) {
    using R = BadRow;
    using Make = std::function<void()>;
    // Each faulty descriptor is wrapped in a lambda so that it is built inside EXPECT_THROW and
    // not while this list is being filled.
    const std::vector<std::pair<const char*, Make>> cases = {
        {"no name", [] { TableDescriptor<R>("", {Column("A", &R::A, PrimaryKey)}); }},
        {"no columns", [] { TableDescriptor<R>("T", {}); }},
        {"no key",
         [] {
             TableDescriptor<R>("T", {Column("A", &R::A), Column("B", &R::B)});
         }},
        {"key not first",
         [] {
             TableDescriptor<R>("T", {Column("A", &R::A), Column("B", &R::B, PrimaryKey)});
         }},
        {"two keys",
         [] {
             TableDescriptor<R>("T", {Column("A", &R::A, PrimaryKey), Column("B", &R::B, PrimaryKey)});
         }},
        {"a key in a table made without one",
         [] {
             // NoPrimaryKey is a promise that no column is a key, not a way to skip the check.
             TableDescriptor<R>("T", {Column("A", &R::A, PrimaryKey), Column("B", &R::B)}, fen::NoPrimaryKey);
         }},
        {"repeated name",
         [] {
             // A and a count as the same name, because SQLite column names ignore case.
             TableDescriptor<R>("T", {Column("A", &R::A, PrimaryKey), Column("a", &R::B)});
         }},
        {"unnamed column",
         [] {
             TableDescriptor<R>("T", {Column("A", &R::A, PrimaryKey), Column("", &R::B)});
         }},
        {"default out of range", [] { Column("C", &R::C, Default(300)); }},
        {"default not finite", [] { Column("D", &R::D, Default(std::numeric_limits<double>::infinity())); }},
    };
    for (const auto& [name, make] : cases) {
        // Exceptions derived from std::logic_error pass too.
        EXPECT_THROW(make(), std::logic_error) << name;
    }
}

// A table without a key, whose rows may repeat.
struct LogRow {
    int Level = 0;
    int HP = 0;
    static const TableDescriptor<LogRow>& Describe() {
        // Without NoPrimaryKey this list would be refused for lacking a key.
        static const auto* table = new TableDescriptor<LogRow>(
            "LogRow", {Column("Level", &LogRow::Level), Column("HP", &LogRow::HP)}, fen::NoPrimaryKey);
        return *table;
    }
};

TEST(SqliteTable, AKeylessTableKeepsRepeatedRowsAndRefusesKeyedWrites) {
    fen::test::TempDir dir;
    fen::SqliteDatabase db(dir.Path(), "log.db");
    db.CreateTable<LogRow>();
    // Creating again has to be harmless for a keyless table too.
    db.CreateTable<LogRow>();
    EXPECT_EQ(db.Insert(LogRow{10, 20}), 1);
    // Writes the same values as the row above; with no key, both are kept.
    EXPECT_EQ(db.Execute("INSERT INTO LogRow (Level, HP) values (?, ?)", 10, 20), 1);
    const auto rows = db.Query<LogRow>("SELECT * FROM LogRow");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Level, 10);
    EXPECT_EQ(rows[1].HP, 20);
    // Update and Delete find their row by its key. Here they could not tell the two equal rows
    // apart, so they are refused as a misuse of the call, not reported as an SqliteError.
    EXPECT_THROW(db.Update(LogRow{10, 30}), std::logic_error);
    EXPECT_THROW(db.Delete(LogRow{10, 20}), std::logic_error);
    // The refused calls left both rows in place.
    EXPECT_EQ(db.Query<LogRow>("SELECT * FROM LogRow").size(), 2u);
}

}  // namespace
