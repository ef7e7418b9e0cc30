// A writer killed in the middle of a burst of commits: the database stays sound and keeps every reported commit.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/storage/SqliteDatabase.h"
#include "platform/storage/SqliteTransaction.h"
#include "support/TempDir.h"

namespace {

using fen::Column;
using fen::PrimaryKey;
using fen::TableDescriptor;

// Forks a child that commits item after item and sends each id through a pipe once its commit has
// returned. The parent kills it with SIGKILL after enough reports, reopens the database and
// compares it with the last id received. Ids run 1, 2, 3 without gaps, so that one number says
// what must be stored. Each transaction also sets a counter row to the same id, which exposes a
// transaction applied by halves.
struct BurstItem {
    int ID = 0;
    std::string PAYLOAD;

    static const TableDescriptor<BurstItem>& Describe() {
        // Built on the first call and never deleted, so the reference stays valid until the
        // process ends.
        static const auto* table = new TableDescriptor<BurstItem>(
            "BurstItem", {Column("ID", &BurstItem::ID, PrimaryKey), Column("PAYLOAD", &BurstItem::PAYLOAD)});
        return *table;
    }
};

// Written in the same transaction as each item: after the crash it must agree with the item count.
struct BurstCounter {
    int ID = 0;
    int COMMITTED = 0;

    static const TableDescriptor<BurstCounter>& Describe() {
        static const auto* table = new TableDescriptor<BurstCounter>(
            "BurstCounter",
            {Column("ID", &BurstCounter::ID, PrimaryKey), Column("COMMITTED", &BurstCounter::COMMITTED)});
        return *table;
    }
};

// Receives the row of the aggregate query; no such table is created, and the SQL aliases match the
// column names.
struct Count {
    std::int64_t n = 0;
    std::int64_t low = 0;
    std::int64_t high = 0;

    static const TableDescriptor<Count>& Describe() {
        static const auto* table = new TableDescriptor<Count>(
            "Count", {Column("n", &Count::n, PrimaryKey), Column("low", &Count::low), Column("high", &Count::high)});
        return *table;
    }
};

struct Integrity {
    std::string integrity_check;

    static const TableDescriptor<Integrity>& Describe() {
        static const auto* table = new TableDescriptor<Integrity>(
            "Integrity", {Column("integrity_check", &Integrity::integrity_check, PrimaryKey)});
        return *table;
    }
};

constexpr int kReportsBeforeKill = 150;
// Far above the kill threshold: a child that got this far would exit by itself and fail the
// WIFSIGNALED check.
constexpr int kBurstLimit = 1000000;

// The child: commits item after item, reporting each id once its commit has returned. Never returns.
[[noreturn]] void WriteBurst(const std::filesystem::path& folder, int reportFd) {
    int status = 0;
    try {
        // Opened after the fork, because an SQLite connection must not be carried into another
        // process.
        fen::SqliteDatabase db(folder, "burst.db");
        db.CreateTable<BurstItem>();
        db.CreateTable<BurstCounter>();
        db.Insert(BurstCounter{1, 0});
        for (int id = 1; id <= kBurstLimit; ++id) {
            fen::SqliteTransaction transaction(db);
            db.Insert(BurstItem{id, std::string(200, static_cast<char>('a' + id % 26))});
            db.Update(BurstCounter{1, id});
            transaction.Commit();
            // Sent only after Commit has returned: an id sent earlier might belong to a commit
            // that the kill still undoes.
            if (::write(reportFd, &id, sizeof id) != static_cast<ssize_t>(sizeof id)) {
                break;
            }
        }
    } catch (...) {
        // An exception must not unwind into the forked copy of the test runner, so it becomes an
        // exit status.
        status = 1;
    }
    ::_exit(status);
}

// The next reported id, or 0 at the end of the pipe.
int ReadReport(int fd) {
    int id = 0;
    std::size_t got = 0;
    while (got < sizeof id) {
        const ssize_t n = ::read(fd, reinterpret_cast<char*>(&id) + got, sizeof id - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of the pipe or a read error. 0 is free to mean this because real ids start at 1.
        if (n <= 0) {
            return 0;
        }
        got += static_cast<std::size_t>(n);
    }
    return id;
}

TEST(SqliteCrash, AKilledWriterLosesNoReportedCommit) {
    fen::test::TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        WriteBurst(dir.Path(), pipeFds[1]);
    }
    ::close(pipeFds[1]);

    int reported = 0;
    int id = 0;
    while (reported < kReportsBeforeKill && (id = ReadReport(pipeFds[0])) != 0) {
        ASSERT_EQ(id, reported + 1);
        reported = id;
    }
    ::kill(child, SIGKILL);
    // Ids still in the pipe outlive the child and count as reported. The parent has closed its own
    // write end, so the child's death leaves no writer and the loop ends.
    while ((id = ReadReport(pipeFds[0])) != 0) {
        ASSERT_EQ(id, reported + 1);
        reported = id;
    }
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended before the kill: " << status;
    ASSERT_GE(reported, kReportsBeforeKill);

    fen::SqliteDatabase db(dir.Path(), "burst.db");
    EXPECT_EQ(db.First<Integrity>("PRAGMA integrity_check")->integrity_check, "ok");
    const auto items = db.First<Count>("SELECT count(*) AS n, min(ID) AS low, max(ID) AS high FROM BurstItem");
    ASSERT_TRUE(items.has_value());
    // Every reported commit is there; at most the one commit that returned just before the kill is extra.
    EXPECT_EQ(items->low, 1);
    // Ids are distinct and start at 1, so a count equal to the highest id means no gap: 1, 2 and 4
    // would give n 3 but high 4.
    EXPECT_EQ(items->n, items->high);
    EXPECT_GE(items->n, reported);
    EXPECT_LE(items->n, reported + 1);
    const auto counter = db.First<BurstCounter>("SELECT * FROM BurstCounter");
    ASSERT_TRUE(counter.has_value());
    EXPECT_EQ(counter->COMMITTED, items->n);
    EXPECT_EQ(db.Query<BurstItem>("SELECT * FROM BurstItem WHERE length(PAYLOAD) <> 200").size(), 0u);
}

}  // namespace
