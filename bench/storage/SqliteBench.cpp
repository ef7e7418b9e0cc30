// The SQLite layer beside the same statements run straight through the C API, on the same settings
// (WAL, synchronous=FULL), so the layer's own cost shows.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/storage/SqliteDatabase.h"
#include "platform/storage/SqliteTransaction.h"
#include "support/BenchSupport.h"

namespace {

using fen::Column;
using fen::Default;
using fen::PrimaryKey;
using fen::TableDescriptor;

// Rows are brace-initialised by position in this file, so moving or inserting a field silently
// shifts the values in each PlayerRow{...} list.
struct PlayerRow {
    int KEY = 0;
    std::int64_t GEM = 0;
    std::int64_t GOLD = 0;
    int LAST_STAGE = 0;
    int STORAGE_LEVEL = 0;
    std::int64_t STORAGE_GEM = 0;
    std::int64_t STORAGE_TIME = 0;
    int MAP = 0;
    bool TUTORIAL = false;
    int MAX_STAGE = 0;
    bool ADVERTS = false;

    static const TableDescriptor<PlayerRow>& Describe() {
        using R = PlayerRow;
        // Built once, on the first call, and never deleted, so the returned reference stays valid
        // until the process ends, even during static destruction.
        static const auto* table = new TableDescriptor<R>(
            "PlayerRow", {Column("KEY", &R::KEY, PrimaryKey), Column("GEM", &R::GEM), Column("GOLD", &R::GOLD),
                          Column("LAST_STAGE", &R::LAST_STAGE), Column("STORAGE_LEVEL", &R::STORAGE_LEVEL, Default(1)),
                          Column("STORAGE_GEM", &R::STORAGE_GEM, Default(0)), Column("STORAGE_TIME", &R::STORAGE_TIME),
                          Column("MAP", &R::MAP, Default(1)), Column("TUTORIAL", &R::TUTORIAL),
                          Column("MAX_STAGE", &R::MAX_STAGE), Column("ADVERTS", &R::ADVERTS, Default(true))});
        return *table;
    }
};

struct HeroRow {
    std::string ID;
    std::int64_t MILITARY = 0;
    std::int64_t KIND = 0;
    int LEVEL = 0;
    int SLOT = 0;
    bool RELIC = false;
    int RELIC_LEFT = 0;
    bool PROMOTION = false;
    int PROMOTION_LEFT = 0;
    bool EMPLOYED = false;

    static const TableDescriptor<HeroRow>& Describe() {
        using R = HeroRow;
        static const auto* table = new TableDescriptor<R>(
            "HeroRow", {Column("ID", &R::ID, PrimaryKey), Column("MILITARY", &R::MILITARY), Column("KIND", &R::KIND),
                        Column("LEVEL", &R::LEVEL), Column("SLOT", &R::SLOT), Column("RELIC", &R::RELIC),
                        Column("RELIC_LEFT", &R::RELIC_LEFT), Column("PROMOTION", &R::PROMOTION),
                        Column("PROMOTION_LEFT", &R::PROMOTION_LEFT), Column("EMPLOYED", &R::EMPLOYED)});
        return *table;
    }
};

// Both sides write this many hero rows. The figure is also spelled out in the names of the
// transaction benchmarks, so change them together.
constexpr int kTransactionRows = 200;

// The large base keeps the last group at twelve digits whatever the index: 7 gives a tail of
// 100000000007. Every ID therefore has the same length, and both databases get the same keys.
std::string HeroId(int i) {
    return "00000000-0000-4000-8000-" + std::to_string(100000000000 + i);
}

using fen::bench::BenchFolder;

// The layer's database with one player row and kTransactionRows hero rows.
struct LayerSave {
    // Must stay above db, whose initialiser reads its path. Members are destroyed in reverse
    // order, so the database goes before the folder.
    BenchFolder folder;
    fen::SqliteDatabase db{folder.Path(), "bench.db"};
    // Copies of the stored rows, which the transaction benchmark changes and writes back by ID.
    std::vector<HeroRow> heroes;

    LayerSave() {
        db.CreateTable<PlayerRow>();
        db.CreateTable<HeroRow>();
        // Same values as the C API side's INSERT: key 1, 1500 gems, storage level 1, map 1, both
        // flags true.
        db.Insert(PlayerRow{1, 1500, 0, 0, 1, 0, 0, 1, true, 0, true});
        // One transaction around the inserts, so the set-up pays for a single commit instead of
        // one per hero.
        fen::SqliteTransaction transaction(db);
        for (int i = 0; i < kTransactionRows; ++i) {
            heroes.push_back(HeroRow{HeroId(i), i, i, 1, -1, false, 0, false, 0, true});
            db.Insert(heroes.back());
        }
        transaction.Commit();
    }
};

// The same database through the C API, statements prepared once.
class CApiSave {
  public:
    CApiSave() {
        const auto path = (m_folder.Path() / "bench.db").string();
        Check(sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        Exec(
            "CREATE TABLE PlayerRow (KEY integer primary key not null, GEM bigint, GOLD bigint, LAST_STAGE integer, "
            "STORAGE_LEVEL integer default 1, STORAGE_GEM bigint default 0, STORAGE_TIME bigint, MAP integer "
            "default 1, TUTORIAL integer, MAX_STAGE integer, ADVERTS integer default 1)");
        Exec(
            "CREATE TABLE HeroRow (ID varchar(140) primary key not null, MILITARY bigint, KIND bigint, LEVEL "
            "integer, SLOT integer, RELIC integer, RELIC_LEFT integer, PROMOTION integer, PROMOTION_LEFT integer, "
            "EMPLOYED integer)");
        Exec("INSERT INTO PlayerRow VALUES (1, 1500, 0, 0, 1, 0, 0, 1, 1, 0, 1)");
        // Parameters count from 1 in the order of the question marks, so 1 to 10 are the new
        // values and 11 is the key. UpdatePlayer binds by these numbers.
        m_updatePlayer = Prepare(
            "UPDATE PlayerRow SET GEM = ?, GOLD = ?, LAST_STAGE = ?, STORAGE_LEVEL = ?, STORAGE_GEM = ?, "
            "STORAGE_TIME = ?, MAP = ?, TUTORIAL = ?, MAX_STAGE = ?, ADVERTS = ? WHERE KEY = ?");
        // Here the ID comes last, as parameter 10, after nine values.
        m_updateHero = Prepare(
            "UPDATE HeroRow SET MILITARY = ?, KIND = ?, LEVEL = ?, SLOT = ?, RELIC = ?, RELIC_LEFT = ?, PROMOTION = "
            "?, PROMOTION_LEFT = ?, EMPLOYED = ? WHERE ID = ?");
        // Prepared too, so the timed transactions do not parse SQL text again for their start and
        // end.
        m_begin = Prepare("BEGIN");
        m_commit = Prepare("COMMIT");
        Exec("BEGIN");
        // Used only for this fill, so it is finalised below instead of being kept as a member. The
        // literals match the level, slot and flags that LayerSave gives its heroes.
        sqlite3_stmt* insert = Prepare("INSERT INTO HeroRow VALUES (?, ?, ?, 1, -1, 0, 0, 0, 0, 1)");
        for (int i = 0; i < kTransactionRows; ++i) {
            m_ids.push_back(HeroId(i));
            // SQLITE_STATIC makes SQLite keep the pointer without copying the text. The row is
            // stepped before the next push_back can move the strings, and the next bind replaces
            // the pointer.
            sqlite3_bind_text(insert, 1, m_ids.back().c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 2, i);
            sqlite3_bind_int64(insert, 3, i);
            StepDone(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
    }
    ~CApiSave() {
        // Statements go before the connection, since sqlite3_close_v2 puts off the real close
        // while any are left. Finalising a null statement does nothing.
        for (sqlite3_stmt* statement : {m_updatePlayer, m_updateHero, m_begin, m_commit}) {
            sqlite3_finalize(statement);
        }
        sqlite3_close_v2(m_db);
    }
    // A copy would finalise the same statements and close the same connection a second time.
    CApiSave(const CApiSave&) = delete;
    CApiSave& operator=(const CApiSave&) = delete;

    // Only the gems vary; the other values repeat what the layer benchmarks keep in their
    // PlayerRow, so both sides store the same data.
    void UpdatePlayer(std::int64_t gem) {
        sqlite3_bind_int64(m_updatePlayer, 1, gem);
        sqlite3_bind_int64(m_updatePlayer, 2, 0);
        sqlite3_bind_int64(m_updatePlayer, 3, 0);
        sqlite3_bind_int64(m_updatePlayer, 4, 1);
        sqlite3_bind_int64(m_updatePlayer, 5, 0);
        sqlite3_bind_int64(m_updatePlayer, 6, 0);
        sqlite3_bind_int64(m_updatePlayer, 7, 1);
        sqlite3_bind_int64(m_updatePlayer, 8, 1);
        sqlite3_bind_int64(m_updatePlayer, 9, 0);
        sqlite3_bind_int64(m_updatePlayer, 10, 1);
        sqlite3_bind_int64(m_updatePlayer, 11, 1);
        StepDone(m_updatePlayer);
        // An UPDATE whose key matches nothing still ends with SQLITE_DONE, so only the change
        // count shows that a row was really written.
        if (sqlite3_changes(m_db) != 1) {
            throw std::runtime_error("player row missing");
        }
    }

    // Opens and commits its own transaction, so it must not be called between Begin and CommitNow:
    // SQLite refuses a BEGIN inside a transaction.
    void UpdateHeroes(int level) {
        StepDone(m_begin);
        for (int i = 0; i < kTransactionRows; ++i) {
            sqlite3_bind_int64(m_updateHero, 1, i);
            sqlite3_bind_int64(m_updateHero, 2, i);
            sqlite3_bind_int(m_updateHero, 3, level);
            sqlite3_bind_int(m_updateHero, 4, -1);
            sqlite3_bind_int(m_updateHero, 5, 0);
            sqlite3_bind_int(m_updateHero, 6, 0);
            sqlite3_bind_int(m_updateHero, 7, 0);
            sqlite3_bind_int(m_updateHero, 8, 0);
            sqlite3_bind_int(m_updateHero, 9, 1);
            // Binding without a copy is sound here because m_ids is not changed after the
            // constructor.
            sqlite3_bind_text(m_updateHero, 10, m_ids[static_cast<std::size_t>(i)].c_str(), -1, SQLITE_STATIC);
            StepDone(m_updateHero);
        }
        StepDone(m_commit);
    }

    // Lets a caller hold one transaction over many UpdatePlayer calls; CommitNow must follow to
    // store them.
    void Begin() { StepDone(m_begin); }
    void CommitNow() { StepDone(m_commit); }

  private:
    // Fits calls that report success as SQLITE_OK. A finished step reports SQLITE_DONE instead and
    // goes through StepDone.
    void Check(int rc) {
        if (rc != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(m_db));
        }
    }
    void Exec(const char* sql) { Check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr)); }
    // The caller owns the result and must finalise it. The persistent flag tells SQLite that the
    // statement will be kept and reused many times.
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        Check(sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr));
        return statement;
    }
    // For statements that return no rows, as SQLITE_ROW counts as a failure too. The reset comes
    // before the check, so the statement can run again even after an error; its bindings survive
    // the reset.
    void StepDone(sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(m_db));
        }
    }

    // Declared first and so destroyed last, after the destructor body has closed the database
    // inside it.
    BenchFolder m_folder;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_updatePlayer = nullptr;
    sqlite3_stmt* m_updateHero = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    std::vector<std::string> m_ids;
};

// One row by key, committed and synced on its own: what a per-frame player flush costs.
void BM_UpdateOneRow_Layer(benchmark::State& state) {
    LayerSave save;
    PlayerRow row{1, 1500, 0, 0, 1, 0, 0, 1, true, 0, true};
    for (auto _ : state) {
        // Raised before the write, so the first update stores 1501 over 1500 and each later one
        // changes the row again. The raw case counts the same way.
        ++row.GEM;
        benchmark::DoNotOptimize(save.db.Update(row));
    }
}
BENCHMARK(BM_UpdateOneRow_Layer)->Unit(benchmark::kMicrosecond);

void BM_UpdateOneRow_Raw(benchmark::State& state) {
    CApiSave save;
    std::int64_t gem = 1500;
    for (auto _ : state) {
        save.UpdatePlayer(++gem);
    }
}
BENCHMARK(BM_UpdateOneRow_Raw)->Unit(benchmark::kMicrosecond);

// The same update inside one long transaction: no sync, so only the statement work (and the layer's) is timed.
void BM_UpdateOneRowUnsynced_Layer(benchmark::State& state) {
    LayerSave save;
    PlayerRow row{1, 1500, 0, 0, 1, 0, 0, 1, true, 0, true};
    // Opened before the loop and committed after it, so neither the BEGIN nor the synced commit
    // falls in the measured time.
    fen::SqliteTransaction transaction(save.db);
    for (auto _ : state) {
        ++row.GEM;
        benchmark::DoNotOptimize(save.db.Update(row));
    }
    transaction.Commit();
}
BENCHMARK(BM_UpdateOneRowUnsynced_Layer)->Unit(benchmark::kMicrosecond);

void BM_UpdateOneRowUnsynced_Raw(benchmark::State& state) {
    CApiSave save;
    std::int64_t gem = 1500;
    // Matches the layer case: the transaction's start and end stay outside the timed loop.
    save.Begin();
    for (auto _ : state) {
        save.UpdatePlayer(++gem);
    }
    save.CommitNow();
}
BENCHMARK(BM_UpdateOneRowUnsynced_Raw)->Unit(benchmark::kMicrosecond);

// 200 rows by key in one transaction, one sync at its commit: a reincarnation-sized write.
void BM_Transaction200Rows_Layer(benchmark::State& state) {
    LayerSave save;
    int level = 1;
    for (auto _ : state) {
        ++level;
        // Inside the loop on purpose: each iteration pays for its own begin, 200 updates and
        // commit, as UpdateHeroes does on the raw side.
        fen::SqliteTransaction transaction(save.db);
        for (auto& hero : save.heroes) {
            hero.LEVEL = level;
            save.db.Update(hero);
        }
        transaction.Commit();
    }
    // Counts rows, not transactions, so the reported rate is rows per second: 10 iterations give
    // 2000 items.
    state.SetItemsProcessed(state.iterations() * kTransactionRows);
}
BENCHMARK(BM_Transaction200Rows_Layer)->Unit(benchmark::kMicrosecond);

void BM_Transaction200Rows_Raw(benchmark::State& state) {
    CApiSave save;
    int level = 1;
    for (auto _ : state) {
        // The level starts at 2, as in the layer case, and rises each pass, so every transaction
        // changes all the rows.
        save.UpdateHeroes(++level);
    }
    state.SetItemsProcessed(state.iterations() * kTransactionRows);
}
BENCHMARK(BM_Transaction200Rows_Raw)->Unit(benchmark::kMicrosecond);

}  // namespace
