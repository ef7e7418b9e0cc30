// One connection: opening, durability settings, queries into rows, writes by key, bound parameters, errors.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/SqliteDatabase.h"
#include "platform/storage/SqliteTransaction.h"
#include "support/TempDir.h"

namespace {

using fen::Column;
using fen::PrimaryKey;
using fen::SqliteDatabase;
using fen::SqliteError;
using fen::TableDescriptor;

// Drives the database wrapper through its public calls, on real files in temporary folders. The
// small structs are its rows: Describe ties a table's columns to members, and creating, writing
// and reading rows all work from that description. The SqliteOpen tests make their own databases
// and look at files, journal and sync settings, and at how a stored table or image is taken over.
// The fixture tests start from one open connection with the Hero and OwnedMap tables in place.
// Failures are expected as SqliteError, whose code and text are compared with SQLite's own or the
// wrapper's.
struct Hero {
    std::string ID;
    int LEVEL = 0;
    bool EMPLOYED = false;
    std::int64_t GOLD = 0;
    // Not 0, so a member that a query left alone, still 7, can be told from a NULL that was read
    // as 0.
    int UNSELECTED = 7;  // not a column of every query below

    static const TableDescriptor<Hero>& Describe() {
        static const auto* table =
            new TableDescriptor<Hero>("Hero", {Column("ID", &Hero::ID, PrimaryKey), Column("LEVEL", &Hero::LEVEL),
                                               Column("EMPLOYED", &Hero::EMPLOYED), Column("GOLD", &Hero::GOLD),
                                               Column("UNSELECTED", &Hero::UNSELECTED)});
        return *table;
    }
};

// A key and nothing else, like the owned maps.
struct OwnedMap {
    int MAP_ID = 0;

    static const TableDescriptor<OwnedMap>& Describe() {
        static const auto* table =
            new TableDescriptor<OwnedMap>("OwnedMap", {Column("MAP_ID", &OwnedMap::MAP_ID, PrimaryKey)});
        return *table;
    }
};

// Serves as the row of one-column queries aliased to value, and as a real table in the checkpoint
// test.
struct Text {
    std::string value;

    static const TableDescriptor<Text>& Describe() {
        static const auto* table = new TableDescriptor<Text>("Text", {Column("value", &Text::value, PrimaryKey)});
        return *table;
    }
};

// Only a result row, for queries whose one column is aliased to value; no table of this name is
// created.
struct Number {
    std::int64_t value = 0;

    static const TableDescriptor<Number>& Describe() {
        static const auto* table = new TableDescriptor<Number>("Number", {Column("value", &Number::value, PrimaryKey)});
        return *table;
    }
};

class SqliteDatabaseTest : public ::testing::Test {
  protected:
    SqliteDatabaseTest() : m_db(m_dir.Path(), "save.db") {
        m_db.CreateTable<Hero>();
        m_db.CreateTable<OwnedMap>();
    }

    // Sorted by key, so a test can index the result whatever the order of its inserts.
    std::vector<Hero> Heroes() { return m_db.Query<Hero>("SELECT * FROM Hero ORDER BY ID"); }

    // Must stay declared before m_db: the folder has to exist when the database opens, and members
    // are destroyed in reverse order, so the connection goes first.
    fen::test::TempDir m_dir;
    SqliteDatabase m_db;
};

TEST(SqliteOpen, CreatesTheFolderAndSyncsEveryCommit) {
    fen::test::TempDir dir;
    // Neither data nor inner exists yet, so opening has to create both levels.
    SqliteDatabase db(dir / "data" / "inner", "save.db");
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "inner" / "save.db"));
    EXPECT_EQ(db.Path(), dir / "data" / "inner" / "save.db");
    EXPECT_EQ(db.First<Text>("SELECT journal_mode AS value FROM pragma_journal_mode")->value, "wal");
    // In WAL mode the lower level NORMAL does not sync the log at each commit, so a power loss
    // could take back the latest ones.
    EXPECT_EQ(db.First<Number>("SELECT synchronous AS value FROM pragma_synchronous")->value, 2);  // FULL
}

TEST(SqliteOpen, OnlyAMissingOrEmptyFileStartsFromTheImage) {
    fen::test::TempDir dir;
    {
        // The scope ends the connection before the file is read. Until then the new table may
        // exist only in the log, and the bytes of image.db would be incomplete.
        SqliteDatabase made(dir.Path(), "image.db");
        made.CreateTable<OwnedMap>();
    }
    const std::string image = fen::test::ReadFile(dir / "image.db");
    fen::test::WriteFile(dir / "empty.db", "");
    for (const char* name : {"missing.db", "empty.db"}) {
        SqliteDatabase db(dir.Path(), name, SqliteDatabase::Access::ReadWrite, image);
        EXPECT_EQ(db.First<Text>("SELECT journal_mode AS value FROM pragma_journal_mode")->value, "wal") << name;
        // No CreateTable came before this, so the insert works only because the table arrived with
        // the image.
        db.Insert(OwnedMap{1});
        EXPECT_EQ(db.Query<OwnedMap>("SELECT * FROM OwnedMap").size(), 1u) << name;
    }
    // Only the database and SQLite's companions: no scratch copy left beside them.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().filename().string().find("-new"), std::string::npos) << entry.path();
    }

    // A stored save, and a log beside a missing file, are never laid over.
    {
        SqliteDatabase other(dir.Path(), "other.db");
        other.CreateTable<Hero>();
        other.Insert(Hero{"kept", 1, true, 0});
    }
    const std::string stored = fen::test::ReadFile(dir / "other.db");
    {
        SqliteDatabase db(dir.Path(), "other.db", SqliteDatabase::Access::ReadWrite, image);
        EXPECT_EQ(db.Query<Hero>("SELECT * FROM Hero").size(), 1u);
    }
    // Compared after the second connection has closed, when a change waiting in its log would have
    // reached the file.
    EXPECT_EQ(fen::test::ReadFile(dir / "other.db"), stored);
    // orphan.db itself is missing, yet the log beside it rules the image out: the database opened
    // next has no OwnedMap table.
    fen::test::WriteFile(dir / "orphan.db-wal", std::string(100, 'x'));
    {
        SqliteDatabase db(dir.Path(), "orphan.db", SqliteDatabase::Access::ReadWrite, image);
        EXPECT_FALSE(db.First<Text>("SELECT name AS value FROM sqlite_schema WHERE name = 'OwnedMap'"));
    }

    // A folder that cannot take the copy fails as it would without an image.
    try {
        // empty.db is a regular file, so no folder can exist at that path and neither the copy nor
        // save.db can be created in it.
        SqliteDatabase db(dir / "empty.db", "save.db", SqliteDatabase::Access::ReadWrite, image);
        FAIL() << "opened a database below a file";
    } catch (const SqliteError& error) {
        // Extended result codes keep the primary code in the low byte. SQLITE_CANTOPEN_ISDIR, for
        // example, is 526, and 526 & 0xff gives 14, which is SQLITE_CANTOPEN.
        EXPECT_EQ(error.Code() & 0xff, SQLITE_CANTOPEN);
    }
}

// A copy of the image is fresh until its first commit; commit syncing can be turned off and on between
// transactions only.
TEST(SqliteOpen, AFreshCopyOfTheImageLastsUntilItsFirstCommit) {
    fen::test::TempDir dir;
    {
        SqliteDatabase made(dir.Path(), "image.db");
        made.CreateTable<OwnedMap>();
    }
    const std::string image = fen::test::ReadFile(dir / "image.db");
    const auto synchronous = [](SqliteDatabase& db) {
        return db.First<Number>("SELECT synchronous AS value FROM pragma_synchronous")->value;
    };
    {
        SqliteDatabase db(dir.Path(), "save.db", SqliteDatabase::Access::ReadWrite, image);
        EXPECT_TRUE(db.IsFreshImage());
        db.SetCommitsSynced(false);
        // 0 is OFF: SQLite hands its writes to the operating system and does not wait for the
        // disk.
        EXPECT_EQ(synchronous(db), 0);
        {
            fen::SqliteTransaction rolledBack(db);
            db.Insert(OwnedMap{1});
            // SQLite does not change the synchronous level inside a transaction, and the caller
            // must learn that the setting did not take effect.
            EXPECT_THROW(db.SetCommitsSynced(true), SqliteError);
        }
        // The scope ended without Commit, so the insert was rolled back and the copy still counts
        // as fresh.
        EXPECT_TRUE(db.IsFreshImage());
        {
            fen::SqliteTransaction transaction(db);
            db.Insert(OwnedMap{2});
            transaction.Commit();
        }
        EXPECT_FALSE(db.IsFreshImage());
        db.SetCommitsSynced(true);
        EXPECT_EQ(synchronous(db), 2);
    }
    // The same image is offered again, but save.db now has content and is opened as stored. Its
    // one row is the committed 2; the rolled back 1 is gone.
    SqliteDatabase reopened(dir.Path(), "save.db", SqliteDatabase::Access::ReadWrite, image);
    EXPECT_FALSE(reopened.IsFreshImage());
    EXPECT_EQ(reopened.Query<OwnedMap>("SELECT * FROM OwnedMap").size(), 1u);
    SqliteDatabase plain(dir.Path(), "plain.db");
    EXPECT_FALSE(plain.IsFreshImage());
    SqliteDatabase written(dir.Path(), "written.db", SqliteDatabase::Access::ReadWrite, image);
    // Outside a transaction an insert commits by itself, which ends the freshness just as Commit
    // does.
    written.Insert(OwnedMap{3});
    EXPECT_FALSE(written.IsFreshImage());
}

// A log long enough for a checkpoint is moved into the file only by a synced commit: an unsynced one would copy it
// without a sync, and the next commit could then write over the log before the file is on disk.
TEST(SqliteOpen, OnlySyncedCommitsMoveTheLogIntoTheFile) {
    fen::test::TempDir dir;
    SqliteDatabase db(dir.Path(), "save.db");
    db.CreateTable<Text>();
    const auto fileSize = [&] { return std::filesystem::file_size(dir / "save.db"); };
    const std::uintmax_t before = fileSize();
    db.SetCommitsSynced(false);
    {
        // About 1200 pages of 4 KB: past the 1000 pages at which a commit checkpoints.
        fen::SqliteTransaction transaction(db);
        for (int i = 0; i < 1200; ++i) {
            // The number in front keeps the keys distinct; 4000 equal characters alone would
            // violate the primary key at the second insert.
            db.Insert(Text{std::to_string(i) + std::string(4000, 'x')});
        }
        transaction.Commit();
    }
    // The rows are committed but sit in the log, so the size of the file itself has not moved.
    EXPECT_EQ(fileSize(), before);
    db.SetCommitsSynced(true);
    // One small row is enough: the length of the whole log decides about the checkpoint, not the
    // size of the commit that triggers it.
    db.Insert(Text{"last"});
    // The 1200 rows hold at least 1200 * 4000 = 4,800,000 bytes of text, so a file that took them
    // in has grown by more than the 4,096,000 asked for here.
    EXPECT_GT(fileSize(), before + 1000u * 4096u);
    EXPECT_EQ(db.Query<Text>("SELECT * FROM Text").size(), 1201u);
}

// A stored Hero table as a damaged or older save may hold it: completed, kept as it is, or refused with SQLite's
// message. Columns that the table lists for SQLite but cannot be written (a generated one) or a view in its place
// are refused as a missing column would be added to them.
TEST(SqliteOpen, AStoredTableIsCompletedOrRefusedByWhatItHolds) {
    struct Case {
        const char* name;
        const char* schema;
        const char* error;  // empty: the table ends up complete
    };
    // SQLite compares table and column names without regard to case, so hero with Level counts as
    // Hero with LEVEL. A column that Hero does not describe, such as the one named "was as", stays
    // in the table and is not filled.
    const Case cases[] = {
        {"complete", "CREATE TABLE Hero (ID TEXT PRIMARY KEY, LEVEL, EMPLOYED, GOLD, UNSELECTED)", ""},
        {"other case", "CREATE TABLE hero (id TEXT PRIMARY KEY, Level, employed, GOLD, unselected)", ""},
        {"a column missing", "CREATE TABLE Hero (ID TEXT PRIMARY KEY, LEVEL, EMPLOYED, UNSELECTED)", ""},
        {"\"as\" in a name", "CREATE TABLE Hero (ID TEXT PRIMARY KEY, LEVEL, EMPLOYED, GOLD, UNSELECTED, \"was as\")",
         ""},
        {"a generated column",
         "CREATE TABLE Hero (ID TEXT PRIMARY KEY, LEVEL, EMPLOYED, GOLD INTEGER GENERATED ALWAYS AS (LEVEL * 2), "
         "UNSELECTED)",
         "duplicate column name: GOLD"},
        {"a view", "CREATE TABLE Base (ID, LEVEL); CREATE VIEW Hero AS SELECT ID, LEVEL FROM Base",
         "Cannot add a column to a view"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fen::test::TempDir dir;
        {
            // Made with SQLite's own API, so the stored schema is exactly the text of the case,
            // before the wrapper has opened the file.
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open((dir / "save.db").c_str(), &raw), SQLITE_OK);
            // sqlite3_exec runs all statements in the string. The view case needs that, as it
            // holds two, while Execute takes one at a time.
            EXPECT_EQ(sqlite3_exec(raw, c.schema, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(raw);
        }
        SqliteDatabase db(dir.Path(), "save.db");
        if (std::string(c.error).empty()) {
            db.CreateTable<Hero>();
            // The values that come back include GOLD, so in the case without that column
            // CreateTable must have added it to the existing table.
            db.Insert(Hero{"h", 2, true, 30, 4});
            const auto heroes = db.Query<Hero>("SELECT * FROM Hero");
            ASSERT_EQ(heroes.size(), 1u);
            EXPECT_EQ(heroes[0].GOLD, 30);
            EXPECT_EQ(heroes[0].UNSELECTED, 4);
        } else {
            try {
                // The open above lies outside this try: a table that does not fit is refused by
                // CreateTable, not by opening the database.
                db.CreateTable<Hero>();
                ADD_FAILURE() << "not refused";
            } catch (const SqliteError& error) {
                EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
            }
        }
    }
}

TEST(SqliteOpen, FailuresCarrySqlitesMessage) {
    fen::test::TempDir dir;
    fen::test::WriteFile(dir / "file", "not a folder");
    // Has content, but not the header of a database. An empty file would not do here, since SQLite
    // opens that as a new database.
    fen::test::WriteFile(dir / "garbage.db", std::string(4096, 'x'));
    try {
        SqliteDatabase db(dir / "file", "save.db");
        FAIL() << "opened a database below a file";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.Code() & 0xff, SQLITE_CANTOPEN);
        // A failed open adds the full path to SQLite's text; the garbage file below yields the
        // text alone.
        EXPECT_EQ(std::string(error.what()), "unable to open database file: " + (dir / "file" / "save.db").string());
    }
    try {
        SqliteDatabase db(dir.Path(), "garbage.db");
        FAIL() << "opened a file that is no database";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.Code(), SQLITE_NOTADB);
        EXPECT_EQ(std::string(error.what()), "file is not a database");
    }
}

TEST_F(SqliteDatabaseTest, ClosingLeavesOneFileThatHoldsEveryCommit) {
    m_db.Insert(Hero{"kept", 3, true, 30});
    // Still open when Close is called. Closing has to roll it back, or the row "open" would turn
    // up in the copy below.
    m_db.BeginTransaction();
    m_db.Insert(Hero{"open", 1, true, 0});
    const std::string file = (m_dir / "save.db").string();
    // Shows that there is a log while the connection is open; without this the later check for its
    // absence would prove little.
    ASSERT_TRUE(std::filesystem::exists(file + "-wal"));
    EXPECT_TRUE(m_db.Close());
    EXPECT_FALSE(m_db.IsOpen());
    EXPECT_FALSE(m_db.IsInTransaction());
    // Closing the last connection moves the log into the database and removes both companions, so
    // save.db can be copied alone.
    EXPECT_FALSE(std::filesystem::exists(file + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(file + "-shm"));
    EXPECT_TRUE(m_db.Close());  // again: nothing
    // A closed database does not reopen itself on use; each later call fails with an error.
    EXPECT_THROW(m_db.Insert(Hero{"late", 1, true, 0}), SqliteError);
    EXPECT_THROW(m_db.BeginTransaction(), SqliteError);

    fen::test::TempDir elsewhere;
    // Only the one file is copied, so a commit left behind in a log would be missing from what the
    // copy reads.
    std::filesystem::copy_file(file, elsewhere / "copy.db");
    SqliteDatabase copy(elsewhere.Path(), "copy.db", SqliteDatabase::Access::ReadOnly);
    const auto heroes = copy.Query<Hero>("SELECT * FROM Hero");
    ASSERT_EQ(heroes.size(), 1u);  // the open transaction was rolled back
    EXPECT_EQ(heroes[0].ID, "kept");
}

TEST(SqliteOpen, AReadOnlyOpenRefusesEveryWrite) {
    fen::test::TempDir dir;
    {
        SqliteDatabase made(dir.Path(), "save.db");
        made.CreateTable<OwnedMap>();
        made.Insert(OwnedMap{1});
    }
    const std::string before = fen::test::ReadFile(dir / "save.db");
    SqliteDatabase db(dir.Path(), "save.db", SqliteDatabase::Access::ReadOnly);
    EXPECT_EQ(db.Query<OwnedMap>("SELECT * FROM OwnedMap").size(), 1u);
    try {
        db.Insert(OwnedMap{2});
        FAIL() << "wrote through a read-only open";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.Code() & 0xff, SQLITE_READONLY);
        EXPECT_EQ(std::string(error.what()), "attempt to write a readonly database");
    }
    EXPECT_THROW(db.WriteHeader(), SqliteError);
    EXPECT_TRUE(db.Close());
    // Neither the refused insert nor the refused header write nor the close may have altered a
    // byte.
    EXPECT_EQ(fen::test::ReadFile(dir / "save.db"), before);

    // A writable file takes the header write: it reaches the log even though nothing changes.
    SqliteDatabase writable(dir.Path(), "save.db");
    writable.WriteHeader();
    EXPECT_GT(std::filesystem::file_size(dir / "save.db-wal"), 0u);
    // Makes one write fail although the file is writable, so the error has to come out of
    // WriteHeader itself.
    writable.FailNextWrites(1);
    EXPECT_THROW(writable.WriteHeader(), SqliteError);
    // ReadOnly does not create what is missing: the open throws and leaves no empty file behind.
    EXPECT_THROW(SqliteDatabase(dir.Path(), "missing.db", SqliteDatabase::Access::ReadOnly), SqliteError);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.db"));
}

TEST_F(SqliteDatabaseTest, WritesByKeyReturnTheAffectedRows) {
    EXPECT_EQ(m_db.Insert(Hero{"a", 1, true, 10}), 1);
    EXPECT_EQ(m_db.Insert(Hero{"b", 2, false, 20}), 1);

    // Update writes all columns besides the key, so members left at their defaults would overwrite
    // stored values too.
    EXPECT_EQ(m_db.Update(Hero{"a", 5, false, 99, 3}), 1);
    // An unknown key changes nothing and is not inserted; the 0 is the only sign of it.
    EXPECT_EQ(m_db.Update(Hero{"missing", 5}), 0);
    // Only the key takes part. The stored b has LEVEL 2 and GOLD 20 while the argument holds
    // zeros, and the row is still deleted.
    EXPECT_EQ(m_db.Delete(Hero{"b"}), 1);
    EXPECT_EQ(m_db.Delete(Hero{"b"}), 0);

    const auto heroes = Heroes();
    ASSERT_EQ(heroes.size(), 1u);
    EXPECT_EQ(heroes[0].ID, "a");
    EXPECT_EQ(heroes[0].LEVEL, 5);
    EXPECT_FALSE(heroes[0].EMPLOYED);
    EXPECT_EQ(heroes[0].GOLD, 99);
    EXPECT_EQ(heroes[0].UNSELECTED, 3);

    // A key-only row has nothing to write, but the count still tells whether it is stored.
    EXPECT_EQ(m_db.Insert(OwnedMap{1}), 1);
    EXPECT_EQ(m_db.Update(OwnedMap{1}), 1);
    EXPECT_EQ(m_db.Update(OwnedMap{2}), 0);

    EXPECT_EQ(m_db.Insert(Hero{"c"}), 1);
    // The rows a and c are left at this point, which makes two.
    EXPECT_EQ(m_db.Execute("DELETE FROM \"Hero\""), 2);
    // sqlite3_changes keeps the count of the last insert, update or delete, here 2, so it must not
    // be passed on for a statement of another kind.
    EXPECT_EQ(m_db.Execute("DROP TABLE IF EXISTS \"OwnedMap\""), 0);
}

TEST_F(SqliteDatabaseTest, InsertingAnExistingKeyFailsAndKeepsTheStoredRow) {
    m_db.Insert(Hero{"a", 1});
    try {
        m_db.Insert(Hero{"a", 2});
        FAIL() << "second insert of a key";
    } catch (const SqliteError& error) {
        // The extended code, compared without a mask: plain SQLITE_CONSTRAINT would not tell a
        // duplicate key from other violated constraints.
        EXPECT_EQ(error.Code(), SQLITE_CONSTRAINT_PRIMARYKEY);
        EXPECT_EQ(std::string(error.what()), "UNIQUE constraint failed: Hero.ID");
    }
    m_db.Insert(OwnedMap{4});
    EXPECT_THROW(m_db.Insert(OwnedMap{4}), SqliteError);
    ASSERT_EQ(Heroes().size(), 1u);
    EXPECT_EQ(Heroes()[0].LEVEL, 1);
}

TEST_F(SqliteDatabaseTest, NullReadsAsZeroAndOnlyOneIsTrue) {
    m_db.Execute("INSERT INTO Hero (ID) VALUES ('null')");
    m_db.Execute("INSERT INTO Hero (ID, EMPLOYED) VALUES ('two', 2)");
    m_db.Execute("INSERT INTO Hero (ID, EMPLOYED) VALUES ('one', 1)");
    // nullptr binds an SQL NULL, so this row names its NULLs explicitly where the rows above leave
    // columns out.
    m_db.Execute("INSERT INTO Hero (ID, LEVEL, EMPLOYED, GOLD, UNSELECTED) VALUES (?, ?, ?, ?, ?)", "nulls", nullptr,
                 nullptr, nullptr, nullptr);

    const auto heroes = Heroes();
    ASSERT_EQ(heroes.size(), 4u);
    for (const auto& hero : heroes) {
        SCOPED_TRACE(hero.ID);
        EXPECT_EQ(hero.LEVEL, 0);
        EXPECT_EQ(hero.GOLD, 0);
        // 0 and not the default 7: a selected NULL is written to the member, whereas a column
        // absent from the query leaves it alone.
        EXPECT_EQ(hero.UNSELECTED, 0);
        // The row "two" stores 2, which C++ would convert to true; here only a stored 1 counts.
        EXPECT_EQ(hero.EMPLOYED, hero.ID == "one");
    }
    // A NULL key reads as empty text.
    EXPECT_EQ(m_db.First<Hero>("SELECT NULL AS ID, 3 AS LEVEL")->ID, "");
}

TEST_F(SqliteDatabaseTest, QueriesMatchColumnsByNameInAnyOrderAndCase) {
    m_db.Insert(Hero{"a", 4, true, 40, 1});
    m_db.Insert(Hero{"b", 6, false, 60, 1});

    // Reordered, lower case, an unknown column and a missing one.
    const auto heroes =
        m_db.Query<Hero>("SELECT gold, 'x' AS UNKNOWN, level AS Level, id FROM Hero WHERE LEVEL > ? ORDER BY id", 3);
    // Levels 4 and 6 both exceed the bound 3, and sorting by id puts b second.
    ASSERT_EQ(heroes.size(), 2u);
    EXPECT_EQ(heroes[1].ID, "b");
    EXPECT_EQ(heroes[1].LEVEL, 6);
    EXPECT_EQ(heroes[1].GOLD, 60);
    EXPECT_FALSE(heroes[1].EMPLOYED);
    EXPECT_EQ(heroes[1].UNSELECTED, 7);  // as Row{} has it

    // First returns the first row of the ordered result, b with level 6 ahead of a with level 4.
    EXPECT_EQ(m_db.First<Hero>("SELECT * FROM Hero ORDER BY LEVEL DESC")->ID, "b");
    EXPECT_FALSE(m_db.First<Hero>("SELECT * FROM Hero WHERE ID = ?", "none").has_value());
    EXPECT_TRUE(m_db.Query<Hero>("SELECT * FROM Hero WHERE ID = ?", "none").empty());
}

TEST_F(SqliteDatabaseTest, ManyDistinctStatementsKeepWorking) {
    // More statements than stay prepared: old ones are dropped and prepared again when they come back.
    m_db.Insert(Hero{"a", 1});
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 150; ++i) {
            // The number is part of the text instead of a parameter, which makes 150 different
            // statements. The second round asks for the same ones again and has to get the same
            // answers.
            const auto hero = m_db.First<Hero>("SELECT ID, LEVEL + " + std::to_string(i) + " AS LEVEL FROM Hero");
            ASSERT_TRUE(hero.has_value());
            EXPECT_EQ(hero->LEVEL, 1 + i);
        }
        EXPECT_EQ(m_db.Update(Hero{"a", 1}), 1);
    }
}

TEST_F(SqliteDatabaseTest, BoundTextIsStoredVerbatim) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL and the text after it; a plain literal would be cut off at "nul"
    // when converted to a string.
    const std::vector<std::string> texts = {
        "O'Brien",      "\"quoted\"",  "'); DROP TABLE Hero; --", "x' OR '1'='1", "?", "?1 :name @p $v",
        "%s %d \\n \\", "semi; colon", "한국어 텍스트",           "nul\0inside"s, "",
    };
    int level = 0;
    for (const auto& text : texts) {
        // Each text goes in twice, as a parameter and as a member of a row, and the prefix below
        // keeps the two keys apart. Both rows get the same level, the text's index plus 1, so a
        // lookup that hit another text's row would show.
        m_db.Execute("INSERT INTO Hero (ID, LEVEL) VALUES (?, ?)", text, ++level);
        m_db.Insert(Hero{"row " + text, level});
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const auto byParameter = m_db.First<Hero>("SELECT * FROM Hero WHERE ID = ?", texts[i]);
        ASSERT_TRUE(byParameter.has_value());
        EXPECT_EQ(byParameter->ID, texts[i]);
        EXPECT_EQ(byParameter->LEVEL, static_cast<int>(i) + 1);
        const auto byRow = m_db.First<Hero>("SELECT * FROM Hero WHERE ID = ?", "row " + texts[i]);
        ASSERT_TRUE(byRow.has_value());
        EXPECT_EQ(byRow->LEVEL, static_cast<int>(i) + 1);
    }
    // The table still exists and has two rows for each text, so none of them was run as SQL.
    EXPECT_EQ(Heroes().size(), texts.size() * 2);
}

TEST_F(SqliteDatabaseTest, MisusedStatementsFailWithAMessageAndRunNothing) {
    struct Case {
        const char* name;
        std::function<void()> run;
        int code;
        std::string message;
    };
    // SQLite alone would accept some of these: a parameter without a value counts as NULL, and
    // preparing a string compiles only its first statement. The wrapper has to refuse them before
    // anything runs. BEGIN and COMMIT are caught in lower case and after blanks as well.
    const std::vector<Case> cases = {
        {"syntax", [&] { m_db.Execute("INSERT INT Hero VALUES (1)"); }, SQLITE_ERROR, "near \"INT\": syntax error"},
        {"no table", [&] { m_db.Query<Hero>("SELECT * FROM Nowhere"); }, SQLITE_ERROR, "no such table: Nowhere"},
        {"too few", [&] { m_db.Execute("INSERT INTO Hero (ID, LEVEL) VALUES (?, ?)", "a"); }, SQLITE_RANGE,
         "the statement takes 2 parameters, 1 were given"},
        {"too many", [&] { m_db.Execute("DELETE FROM Hero WHERE ID = ?", "a", 2); }, SQLITE_RANGE,
         "the statement takes 1 parameters, 2 were given"},
        {"two statements", [&] { m_db.Execute("INSERT INTO Hero (ID) VALUES ('a'); DELETE FROM Hero"); }, SQLITE_MISUSE,
         "one statement at a time: DELETE FROM Hero"},
        {"empty", [&] { m_db.Execute("  "); }, SQLITE_MISUSE, "empty statement"},
        {"begin", [&] { m_db.Execute("BEGIN"); }, SQLITE_MISUSE,
         "transactions go through BeginTransaction, Commit and Rollback"},
        {"commit", [&] { m_db.Execute(" commit"); }, SQLITE_MISUSE,
         "transactions go through BeginTransaction, Commit and Rollback"},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.name << " did not fail";
        } catch (const SqliteError& error) {
            EXPECT_EQ(error.Code(), c.code) << c.name;
            EXPECT_EQ(std::string(error.what()), c.message) << c.name;
        }
    }
    // Also covers the case of two statements: its first one is a valid insert, and had it run, the
    // row 'a' would be here.
    EXPECT_TRUE(Heroes().empty());
    EXPECT_FALSE(m_db.IsInTransaction());
    // The connection is still fine afterwards, and a trailing semicolon is one statement.
    EXPECT_EQ(m_db.Execute("INSERT INTO Hero (ID) VALUES ('ok');"), 1);
}

TEST_F(SqliteDatabaseTest, ReopeningReadsBackEverythingCommitted) {
    m_db.Insert(Hero{"outside", 1, true, 5});
    {
        fen::SqliteTransaction transaction(m_db);
        m_db.Insert(Hero{"inside", 2, false, -5});
        m_db.Update(Hero{"outside", 3, true, 6});
        transaction.Commit();
    }
    {
        // Leaves its scope without Commit, so "never" is rolled back and must be absent below.
        fen::SqliteTransaction transaction(m_db);
        m_db.Insert(Hero{"never", 9});
    }
    m_db.Insert(OwnedMap{8});

    // m_db is still connected. The second connection has no share in its state and sees only what
    // was committed to the database and its log.
    SqliteDatabase reopened(m_dir.Path(), "save.db");
    const auto heroes = reopened.Query<Hero>("SELECT * FROM Hero ORDER BY ID");
    ASSERT_EQ(heroes.size(), 2u);
    EXPECT_EQ(heroes[0].ID, "inside");
    EXPECT_EQ(heroes[0].GOLD, -5);
    EXPECT_EQ(heroes[1].ID, "outside");
    EXPECT_EQ(heroes[1].LEVEL, 3);
    EXPECT_EQ(heroes[1].GOLD, 6);
    EXPECT_TRUE(heroes[1].EMPLOYED);
    EXPECT_EQ(reopened.Query<OwnedMap>("SELECT * FROM OwnedMap").size(), 1u);
}

}  // namespace
