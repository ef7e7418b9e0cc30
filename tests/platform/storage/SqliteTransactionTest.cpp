// Transactions nesting by depth, the rollback guard, and injected write and commit faults.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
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
using fen::SqliteTransaction;
using fen::TableDescriptor;

// Drives one SqliteDatabase through nested transactions, the SqliteTransaction guard and armed
// faults, then checks what reached the file. The fixture creates both tables before each test, and
// a second connection reads back what was committed. Begin raises a depth and Commit lowers it;
// only the outermost Commit writes. An inner rollback dooms the whole, which the outermost Commit
// reports as SQLITE_ABORT. Armed faults are used up by the writes or commits they fail.
struct Item {
    int ID = 0;
    int VALUE = 0;

    static const TableDescriptor<Item>& Describe() {
        static const auto* table =
            new TableDescriptor<Item>("Item", {Column("ID", &Item::ID, PrimaryKey), Column("VALUE", &Item::VALUE)});
        return *table;
    }
};

// A second table, so that a fault aimed at one table can be shown to pass over the other.
struct Other {
    int ID = 0;

    static const TableDescriptor<Other>& Describe() {
        static const auto* table = new TableDescriptor<Other>("Other", {Column("ID", &Other::ID, PrimaryKey)});
        return *table;
    }
};

class SqliteTransactionTest : public ::testing::Test {
  protected:
    SqliteTransactionTest() : m_db(m_dir.Path(), "save.db") {
        m_db.CreateTable<Item>();
        m_db.CreateTable<Other>();
    }

    // What a second connection sees: only what was committed.
    std::vector<int> CommittedIds() {
        // Opened anew on each call, so it shares no transaction with m_db and cannot see its
        // uncommitted rows.
        SqliteDatabase observer(m_dir.Path(), "save.db");
        std::vector<int> ids;
        for (const auto& item : observer.Query<Item>("SELECT * FROM Item ORDER BY ID")) {
            ids.push_back(item.ID);
        }
        return ids;
    }

    // Compares the exact code, extended part included. An exception of another type is not caught
    // here and fails the test by itself.
    static void ExpectFailure(const std::function<void()>& run, int code) {
        try {
            run();
            ADD_FAILURE() << "did not fail";
        } catch (const SqliteError& error) {
            EXPECT_EQ(error.Code(), code) << error.what();
        }
    }

    // Must be declared before m_db, which is opened on its path. Members are destroyed in reverse
    // order, so the database closes before the directory object goes.
    fen::test::TempDir m_dir;
    SqliteDatabase m_db;
};

TEST_F(SqliteTransactionTest, OnlyTheOutermostCommitCommits) {
    EXPECT_FALSE(m_db.IsInTransaction());
    m_db.BeginTransaction();
    m_db.Insert(Item{1});
    m_db.BeginTransaction();
    m_db.Insert(Item{2});
    m_db.BeginTransaction();
    m_db.Insert(Item{3});
    // Two commits bring the depth from three to one, so the transaction is still open and the
    // observer sees nothing.
    m_db.Commit();
    m_db.Commit();
    EXPECT_TRUE(m_db.IsInTransaction());
    EXPECT_TRUE(CommittedIds().empty());
    m_db.Commit();
    EXPECT_FALSE(m_db.IsInTransaction());
    EXPECT_EQ(CommittedIds(), (std::vector<int>{1, 2, 3}));
}

TEST_F(SqliteTransactionTest, AnInnerRollbackUndoesTheWholeAndFailsTheOutermostCommit) {
    m_db.Insert(Item{1});
    m_db.BeginTransaction();
    m_db.Insert(Item{2});
    m_db.BeginTransaction();
    // Changes a row committed before the transaction, to show that the rollback restores old
    // values as well as removing new rows.
    m_db.Update(Item{1, 5});
    m_db.Rollback();

    // Still open until the outer level ends; reads work, writes are refused instead of escaping the transaction.
    EXPECT_TRUE(m_db.IsInTransaction());
    EXPECT_EQ(m_db.Query<Item>("SELECT * FROM Item").size(), 1u);
    ExpectFailure([&] { m_db.Insert(Item{3}); }, SQLITE_ABORT);
    ExpectFailure([&] { m_db.Execute("DELETE FROM Item"); }, SQLITE_ABORT);
    // A nested pair inside the doomed transaction is still counted and does not throw; the failure
    // is kept for the outermost commit.
    m_db.BeginTransaction();
    m_db.Commit();
    ExpectFailure([&] { m_db.Commit(); }, SQLITE_ABORT);

    EXPECT_FALSE(m_db.IsInTransaction());
    // Item 1 was committed before the transaction began, so it remains.
    EXPECT_EQ(CommittedIds(), (std::vector<int>{1}));
    EXPECT_EQ(m_db.First<Item>("SELECT * FROM Item")->VALUE, 0);

    // The next transaction is a fresh one.
    m_db.BeginTransaction();
    m_db.Insert(Item{4});
    m_db.Commit();
    EXPECT_EQ(CommittedIds(), (std::vector<int>{1, 4}));
}

TEST_F(SqliteTransactionTest, OuterRollbackDiscardsAndEndsWithNothingOpen) {
    m_db.BeginTransaction();
    m_db.Insert(Item{1});
    m_db.Rollback();
    EXPECT_FALSE(m_db.IsInTransaction());
    EXPECT_TRUE(CommittedIds().empty());

    // With nothing open, commit and rollback do nothing.
    m_db.Commit();
    m_db.Rollback();
    EXPECT_FALSE(m_db.IsInTransaction());
    m_db.Insert(Item{2});
    EXPECT_EQ(CommittedIds(), (std::vector<int>{2}));
}

TEST_F(SqliteTransactionTest, AFailedWriteInsideLeavesTheTransactionUsable) {
    m_db.Insert(Item{1});
    m_db.BeginTransaction();
    m_db.Insert(Item{2});
    // The duplicate key undoes only its own statement. Item 2, written just before, stays in the
    // transaction and is committed below.
    ExpectFailure([&] { m_db.Insert(Item{1}); }, SQLITE_CONSTRAINT_PRIMARYKEY);
    EXPECT_TRUE(m_db.IsInTransaction());
    m_db.Insert(Item{3});
    m_db.Commit();
    EXPECT_EQ(CommittedIds(), (std::vector<int>{1, 2, 3}));
}

TEST_F(SqliteTransactionTest, TheGuardRollsBackUnlessCommitted) {
    {
        SqliteTransaction transaction(m_db);
        m_db.Insert(Item{1});
        transaction.Commit();
        transaction.Commit();  // once only
    }
    {
        // Leaves the scope without a commit, so the guard's destructor rolls item 2 back.
        SqliteTransaction transaction(m_db);
        m_db.Insert(Item{2});
    }
    EXPECT_THROW(
        {
            SqliteTransaction transaction(m_db);
            m_db.Insert(Item{3});
            throw std::runtime_error("caller failed");
        },
        std::runtime_error);
    {
        SqliteTransaction transaction(m_db);
        m_db.Insert(Item{4});
        // Ends the transaction at once; the destructor that follows must not roll back a second
        // time.
        transaction.Rollback();
        EXPECT_FALSE(m_db.IsInTransaction());
    }
    EXPECT_FALSE(m_db.IsInTransaction());
    EXPECT_EQ(CommittedIds(), (std::vector<int>{1}));
}

TEST_F(SqliteTransactionTest, AnUncommittedInnerGuardFailsTheOuterCommit) {
    SqliteTransaction outer(m_db);
    m_db.Insert(Item{1});
    try {
        // The failing insert skips inner.Commit, and unwinding destroys the guard before the catch
        // runs. The inner level is therefore already rolled back when the error is swallowed.
        SqliteTransaction inner(m_db);
        m_db.Insert(Item{1});  // fails: the key is taken
        inner.Commit();
    } catch (const SqliteError&) {
    }
    EXPECT_TRUE(m_db.IsInTransaction());
    // Though the caller swallowed the error, the outer commit refuses to store half of the work.
    ExpectFailure([&] { outer.Commit(); }, SQLITE_ABORT);
    EXPECT_FALSE(m_db.IsInTransaction());
    EXPECT_TRUE(CommittedIds().empty());
}

TEST_F(SqliteTransactionTest, CreatingATableJoinsTheOpenTransaction) {
    struct Late {
        int ID = 0;
        static const TableDescriptor<Late>& Describe() {
            static const auto* table = new TableDescriptor<Late>("Late", {Column("ID", &Late::ID, PrimaryKey)});
            return *table;
        }
    };
    m_db.BeginTransaction();
    m_db.CreateTable<Late>();
    m_db.Insert(Late{1});
    m_db.Rollback();
    // The rollback removed the table itself, so even a read fails.
    EXPECT_THROW(m_db.Query<Late>("SELECT * FROM Late"), SqliteError);

    // A failure inside it rolls the caller's transaction back too.
    m_db.BeginTransaction();
    m_db.Insert(Item{1});
    m_db.FailNextWrites(1, "Late");
    EXPECT_THROW(m_db.CreateTable<Late>(), SqliteError);
    // The failed creation counts as an inner rollback, so item 1 is lost and the commit says so.
    ExpectFailure([&] { m_db.Commit(); }, SQLITE_ABORT);
    EXPECT_TRUE(CommittedIds().empty());
}

TEST_F(SqliteTransactionTest, InjectedWriteFaultsFailTheNextWritesOnly) {
    m_db.Insert(Item{1});
    // Two writes are armed: the insert of 2 and the update use them up, and the insert of 3
    // succeeds.
    m_db.FailNextWrites(2);
    try {
        m_db.Insert(Item{2});
        ADD_FAILURE() << "the first armed write succeeded";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.Code(), SQLITE_IOERR);
        // The injected error carries SQLite's own text for this code, so callers see what a real
        // failure would show.
        EXPECT_EQ(std::string(error.what()), "disk I/O error");
    }
    EXPECT_EQ(m_db.Query<Item>("SELECT * FROM Item").size(), 1u);  // reads never fail
    ExpectFailure([&] { m_db.Update(Item{1, 9}); }, SQLITE_IOERR);
    m_db.Insert(Item{3});
    EXPECT_EQ(m_db.First<Item>("SELECT * FROM Item WHERE ID = 1")->VALUE, 0);
    EXPECT_EQ(CommittedIds(), (std::vector<int>{1, 3}));
}

TEST_F(SqliteTransactionTest, InjectedFaultsCanAimAtOneTable) {
    m_db.FailNextWrites(1, "other");  // names match without regard to case
    m_db.Insert(Item{1});
    // Neither write to Item uses up the fault, which waits for the first write to Other.
    m_db.Execute("UPDATE Item SET VALUE = 2");
    ExpectFailure([&] { m_db.Execute("DELETE FROM \"Other\""); }, SQLITE_IOERR);
    m_db.Insert(Other{1});

    // Faults for different tables wait side by side. Item fails first although it was armed last,
    // because each is matched by table and not by order.
    m_db.FailNextWrites(1, "Other");
    m_db.FailNextWrites(1, "Item");
    ExpectFailure([&] { m_db.Delete(Item{1}); }, SQLITE_IOERR);
    ExpectFailure([&] { m_db.Insert(Other{2}); }, SQLITE_IOERR);
    // Armed for any table and then cleared, so the next insert must succeed.
    m_db.FailNextWrites(5);
    m_db.ClearFaults();
    m_db.Insert(Other{3});

    EXPECT_EQ(CommittedIds(), (std::vector<int>{1}));
    // Rows 1 and 3 are there; row 2 met the fault.
    EXPECT_EQ(m_db.Query<Other>("SELECT * FROM Other").size(), 2u);
}

TEST_F(SqliteTransactionTest, AFaultInsideATransactionLeavesItOpen) {
    SqliteTransaction transaction(m_db);
    m_db.Insert(Item{1});
    m_db.FailNextWrites(1);
    // An injected fault acts like a failed statement: the transaction stays open, and items 1 and
    // 3 commit without 2.
    ExpectFailure([&] { m_db.Insert(Item{2}); }, SQLITE_IOERR);
    EXPECT_TRUE(m_db.IsInTransaction());
    m_db.Insert(Item{3});
    transaction.Commit();
    EXPECT_EQ(CommittedIds(), (std::vector<int>{1, 3}));
}

TEST_F(SqliteTransactionTest, AnInjectedCommitFaultRollsBack) {
    // Armed before the transaction starts. The inner commit does not use it up, so it strikes the
    // outermost one.
    m_db.FailNextCommits(1);
    m_db.BeginTransaction();
    m_db.Insert(Item{1});
    m_db.BeginTransaction();
    m_db.Commit();  // inner commits only count, and never fail
    ExpectFailure([&] { m_db.Commit(); }, SQLITE_IOERR);
    // A failed commit also closes the transaction, so the caller has nothing left to roll back.
    EXPECT_FALSE(m_db.IsInTransaction());
    EXPECT_TRUE(CommittedIds().empty());

    // The single fault is spent, so the same work now goes through.
    SqliteTransaction transaction(m_db);
    m_db.Insert(Item{2});
    transaction.Commit();
    EXPECT_EQ(CommittedIds(), (std::vector<int>{2}));
}

TEST_F(SqliteTransactionTest, CreatingATableUnderAFaultCreatesNothing) {
    struct Fresh {
        int ID = 0;
        static const TableDescriptor<Fresh>& Describe() {
            static const auto* table = new TableDescriptor<Fresh>("Fresh", {Column("ID", &Fresh::ID, PrimaryKey)});
            return *table;
        }
    };
    m_db.FailNextWrites(1);
    ExpectFailure([&] { m_db.CreateTable<Fresh>(); }, SQLITE_IOERR);
    // The call opened no transaction of the caller's, so none may be left behind after the
    // failure.
    EXPECT_FALSE(m_db.IsInTransaction());
    EXPECT_THROW(m_db.Query<Fresh>("SELECT * FROM Fresh"), SqliteError);
    // The failed attempt must not be remembered as done, or this call would skip the creation and
    // the insert would fail.
    m_db.CreateTable<Fresh>();
    EXPECT_EQ(m_db.Insert(Fresh{1}), 1);
}

}  // namespace
