// The save database's per-frame flush, a whole reincarnation and a new save's tables, each beside the same SQL run
// straight through the SQLite C API (same file settings: WAL, synchronous=FULL, prepared statements), and a first
// start beside a later one. The paired benchmarks time both sides in each iteration and report their ratio as a
// counter.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "platform/core/ProcessState.h"
#include "platform/runtime/Guid.h"
#include "platform/storage/SqliteTransaction.h"
#include "support/BenchGoals.h"
#include "support/BenchSupport.h"

namespace {

// Times the save managers on disk files and, for comparison, the same work done by hand. Save
// opens a database for the process-wide managers. RawSave lets the managers write a filled file,
// closes it and reopens it through a bare sqlite3 handle, and RawReincarnation borrows its
// statements from there. The reincarnation benchmarks alternate a fill, which is not measured,
// with a reset, which is. The paired benchmarks read the clock themselves and hand their totals to
// ReportRatio.
constexpr int kHeroes = 9;
// Nine heroes with 12 slots each give 108 soldier rows per fill, beside the 150 stage rows.
constexpr int kSoldiersPerHero = 12;
constexpr int kStages = 150;

// A loaded save in a fresh folder.
struct Save {
    // Members are destroyed after the destructor's body, so ResetAll runs while the folder object
    // still exists.
    fen::bench::BenchFolder dir;
    Save() {
        // Managers are shared by the whole process, so what an earlier benchmark left is reset
        // before the new file is opened and loaded.
        fen::ProcessState::ResetAll();
        LocalDatabase::Open(dir.Path());
        LocalDBInfoManager::Instance().LoadLocalDBInfo();
    }
    ~Save() { fen::ProcessState::ResetAll(); }
};

// Heroes with full squads and every stage cleared, as at the end of a long run.
void FillProgress() {
    // One commit for the whole set-up, as the C API side does.
    fen::SqliteTransaction transaction(*LocalDatabase::Current());
    auto& heroes = LocalDBHeroManager::Instance();
    auto& soldiers = LocalDBSoldierManager::Instance();
    for (int kind = 1; kind <= kHeroes; ++kind) {
        heroes.InsertHeroInfo(kind, kind);
        // Positions count from 0: kind 1 gets 0 and kind 9 gets 8, the same values
        // RawReincarnation::Fill gives its rows.
        heroes.UpdateUIPosIdx(kind, kind - 1, true);
        for (int slot = 0; slot < kSoldiersPerHero; ++slot) {
            // The military id equals the hero's kind, and the slot serves as both positions; the
            // by-hand fill inserts the same values.
            soldiers.InsertSoldierInfo(kind, 3, slot, slot);
        }
    }
    for (int stage = 1; stage <= kStages; ++stage) {
        LocalDBStageInfo::Instance().UpdateClearStageInfo(stage, 3);
    }
    LocalDBPlayerInfo::Instance().UpdateGold(1000);
    LocalDBPlayerInfo::Instance().UpdateClearStage(kStages);
    // Update flushes what the managers still hold as changed, so it has to come before Commit to
    // land in the same transaction.
    LocalDBInfoManager::Instance().Update();
    transaction.Commit();
}

// Nothing changes between the calls, so this is the price of the flush on an idle frame.
void BM_FrameWithoutChange(benchmark::State& state) {
    Save save;
    for (auto _ : state) {
        LocalDBInfoManager::Instance().Update();
    }
}
BENCHMARK(BM_FrameWithoutChange);

// The gem change gives Update a player row to write in each pass; without it the loop would time
// the idle frame again.
void BM_FrameWithOneGemChange(benchmark::State& state) {
    Save save;
    for (auto _ : state) {
        LocalDBPlayerInfo::Instance().UpdateGem(1);
        LocalDBInfoManager::Instance().Update();
    }
}
BENCHMARK(BM_FrameWithOneGemChange)->Unit(benchmark::kMicrosecond);

void BM_Reincarnation(benchmark::State& state) {
    Save save;
    for (auto _ : state) {
        // A reincarnation wipes the progress it is measured on, so each pass needs a refill, made
        // with the timer stopped.
        state.PauseTiming();
        FillProgress();
        state.ResumeTiming();
        if (!LocalDBInfoManager::Instance().OnReinCarnation()) {
            state.SkipWithError("the reincarnation failed");
            return;
        }
    }
}
BENCHMARK(BM_Reincarnation)->Unit(benchmark::kMicrosecond);

// The same statements by hand.
class RawSave {
  public:
    // The managers fill raw.db and close it before sqlite3_open, so the handle works on their own
    // schema and hero rows and no second connection holds the file.
    RawSave() {
        // The tables as the managers made them.
        { Save made; }
        const std::string path = (m_dir.Path() / "raw.db").string();
        fen::ProcessState::ResetAll();
        LocalDatabase::Open(m_dir.Path(), "raw.db");
        LocalDBInfoManager::Instance().LoadLocalDBInfo();
        FillProgress();
        LocalDatabase::Close();
        sqlite3_open(path.c_str(), &m_db);
        Exec("PRAGMA journal_mode=WAL");
        // Unlike WAL mode, which is stored in the file, synchronous belongs to the connection and
        // has to be set after each open.
        Exec("PRAGMA synchronous=FULL");
    }
    // The order matters: sqlite3_close refuses to close a connection that still has unfinalized
    // statements.
    ~RawSave() {
        for (auto* statement : m_statements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(m_db);
        fen::ProcessState::ResetAll();
    }
    void Exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    // The list owns the statement, so callers must not finalize it. A failed prepare puts null in
    // the list, which sqlite3_finalize accepts and ignores.
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        m_statements.push_back(statement);
        return statement;
    }
    // One step completes the statements passed here, as they return no rows. The reset readies the
    // statement for its next run and keeps its bindings, so only changed parameters need binding
    // again.
    static void Run(sqlite3_stmt* statement) {
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    // The stored heroes' keys, by kind.
    std::vector<std::string> HeroIds() {
        std::vector<std::string> ids;
        // The order lets RawReincarnation take kind 3 from index 2, which holds only while the
        // stored kinds run from 1 without gaps or duplicates.
        sqlite3_stmt* query = Prepare("SELECT HERO_UNIQUE_ID FROM DBTableHeroInfo ORDER BY HERO_KIND");
        while (sqlite3_step(query) == SQLITE_ROW) {
            // SQLite's text pointer is good only until the next step or reset, so the key is
            // copied into a string at once.
            ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        }
        sqlite3_reset(query);
        return ids;
    }

  private:
    // Declared first and so destroyed last, after the destructor has closed the database inside
    // it.
    fen::bench::BenchFolder m_dir;
    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
};

// Ten columns are set and the eleventh placeholder picks the row. BindPlayer fills them by
// position, so the column order here and its value list must change together.
constexpr const char* kPlayerUpdate =
    "UPDATE \"DBTablePlayerInfo\" SET \"USER_GEM\" = ?, \"USER_GOLD\" = ?, \"LAST_CLEAR_STAGE\" = ?, "
    "\"TREASURE_STORAGE_LEVEL\" = ?, \"TREASURE_STORAGE_ACCUM_GEM\" = ?, \"TREASURE_STOARGE_ACCUM_TIME\" = ?, "
    "\"USER_MAP_IDX\" = ?, \"IS_SHOW_TUTORIAL\" = ?, \"MAXIMUM_CLEAR_STAGE\" = ?, \"IS_PLAY_ADVERTISE\" = ? "
    "WHERE \"USER_PRIMARY_KEY\" = ?";

void BindPlayer(sqlite3_stmt* update, std::int64_t gems) {
    // In kPlayerUpdate's order: after the gems, gold and last cleared stage are 0, the maximum
    // cleared stage is 150, and the final 1 is the row's key.
    const std::int64_t values[] = {gems, 0, 0, 1, 0, 0, 1, 1, kStages, 1, 1};
    for (int i = 0; i < 11; ++i) {
        // SQLite counts parameters from 1: values[0], the gems, goes to parameter 1 and
        // values[10], the key, to parameter 11.
        sqlite3_bind_int64(update, i + 1, values[i]);
    }
}

void BM_FrameWithOneGemChange_CApi(benchmark::State& state) {
    RawSave raw;
    sqlite3_stmt* begin = raw.Prepare("BEGIN");
    sqlite3_stmt* commit = raw.Prepare("COMMIT");
    sqlite3_stmt* update = raw.Prepare(kPlayerUpdate);
    std::int64_t gems = 1500;
    for (auto _ : state) {
        // Each pass has its own transaction, so with synchronous=FULL it pays for its own sync, as
        // a frame with a change does.
        RawSave::Run(begin);
        // The first pass stores 1501, and each later one a new value, so the row really changes
        // every time.
        BindPlayer(update, ++gems);
        RawSave::Run(update);
        RawSave::Run(commit);
    }
}
BENCHMARK(BM_FrameWithOneGemChange_CApi)->Unit(benchmark::kMicrosecond);

// The reincarnation's statements by hand, with the rows a long run leaves to refill between resets. The rows are
// also held in memory as the game must hold them (each on the heap, found by its key, the soldiers by military
// too), and the reset forgets or changes them once committed: the same work the managers do, in plain containers.
class RawReincarnation {
  public:
    // The statements are borrowed from raw, which finalizes them, so raw must outlive this object.
    // Preparing them once here leaves Fill and Reset only binding and stepping to pay for.
    explicit RawReincarnation(RawSave& raw)
        : m_begin(raw.Prepare("BEGIN")),
          m_commit(raw.Prepare("COMMIT")),
          m_player(raw.Prepare(kPlayerUpdate)),
          m_stages(raw.Prepare("delete from \"DBTableStageInfo\"")),
          m_soldiers(raw.Prepare("delete from \"DBTableSoldierInfo\"")),
          m_hero(
              raw.Prepare("UPDATE \"DBTableHeroInfo\" SET \"MILITARY_ID\" = ?, \"HERO_KIND\" = ?, \"HERO_LEVEL\" = ?, "
                          "\"HERO_UI_POS_IDX\" = ?, \"IS_RELIC_EXPLORE\" = ?, \"RELIC_EXPLORE_REMAIN_COUNT\" = ?, "
                          "\"IS_PROMOTION_EXPLORE\" = ?, \"PROMOTION_EXPLORE_REMAIN_COUNT\" = ?, \"IS_EMPLOYED\" = ? "
                          "WHERE \"HERO_UNIQUE_ID\" = ?")),
          m_stageInsert(raw.Prepare("INSERT INTO \"DBTableStageInfo\" VALUES (?, 3)")),
          m_soldierInsert(raw.Prepare("INSERT INTO \"DBTableSoldierInfo\" VALUES (?, ?, ?, 3, ?)")),
          m_heroIds(raw.HeroIds()) {
        // Hero rows are updated but not deleted between rounds, so one row per kind, built once
        // with its stored key, serves every round.
        for (int kind = 1; kind <= kHeroes; ++kind) {
            DBTableHeroInfo hero;
            hero.HERO_UNIQUE_ID = m_heroIds[static_cast<std::size_t>(kind - 1)];
            hero.MILITARY_ID = kind;
            hero.HERO_KIND = kind;
            hero.HERO_LEVEL = 1;
            m_heroRows.push_back(hero);
        }
    }

    // Adds the stages and soldiers to the file and to memory in one transaction. A Reset has to
    // come before the next Fill: the stage numbers repeat, and emplace keeps an old entry rather
    // than replacing it.
    void Fill() {
        RawSave::Run(m_begin);
        for (int stage = 1; stage <= kStages; ++stage) {
            sqlite3_bind_int(m_stageInsert, 1, stage);
            RawSave::Run(m_stageInsert);
            m_heldStages.emplace(stage, std::make_unique<DBTableStageInfo>(DBTableStageInfo{stage, 3}));
        }
        for (int kind = 1; kind <= kHeroes; ++kind) {
            for (int slot = 0; slot < kSoldiersPerHero; ++slot) {
                auto soldier = std::make_unique<DBTableSoldierInfo>();
                soldier->SOLDIER_UNIQUE_ID = fen::NewGuidText();
                soldier->MILITARY_ID = kind;
                soldier->MILITARY_POS_IDX = slot;
                soldier->SOL_KIND = 3;
                soldier->MILITARY_BATTLE_POS_IDX = slot;
                // SQLITE_STATIC makes SQLite keep the pointer without copying, so the soldier has
                // to live until Run has stepped the statement.
                sqlite3_bind_text(m_soldierInsert, 1, soldier->SOLDIER_UNIQUE_ID.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_int(m_soldierInsert, 2, kind);
                sqlite3_bind_int(m_soldierInsert, 3, slot);
                sqlite3_bind_int(m_soldierInsert, 4, slot);
                RawSave::Run(m_soldierInsert);
                // Moving the unique_ptr below does not move the soldier itself, so this pointer
                // stays good until m_heldSoldiers is cleared.
                m_heldByMilitary[kind].push_back(soldier.get());
                // A separate copy of the key does not depend on the soldier being moved in the
                // same call.
                const std::string key = soldier->SOLDIER_UNIQUE_ID;
                m_heldSoldiers.emplace(key, std::move(soldier));
            }
        }
        // These changes are made in memory only; no hero statement runs in Fill.
        for (auto& hero : m_heroRows) {
            hero.IS_EMPLOYED = true;
            hero.HERO_UI_POS_IDX = static_cast<std::int32_t>(hero.HERO_KIND - 1);
        }
        RawSave::Run(m_commit);
    }

    void Reset() {
        // The changes go to a copy, so m_heroRows keeps its old values until the commit has run.
        std::vector<DBTableHeroInfo> heroes = m_heroRows;
        for (auto& hero : heroes) {
            hero.IS_EMPLOYED = false;
            // Lies outside the positions 0 to 8 that Fill gives out.
            hero.HERO_UI_POS_IDX = -1;
            hero.IS_RELIC_EXPLORE = false;
            hero.RELIC_EXPLORE_REMAIN_COUNT = 0;
            hero.IS_PROMOTION_EXPLORE = false;
            hero.PROMOTION_EXPLORE_REMAIN_COUNT = 0;
        }
        // One player update, two table-wide deletes and nine hero updates share a transaction, so
        // twelve statements cost one commit.
        RawSave::Run(m_begin);
        BindPlayer(m_player, 1500);
        RawSave::Run(m_player);
        RawSave::Run(m_stages);
        RawSave::Run(m_soldiers);
        for (const auto& hero : heroes) {
            // The values follow the SET columns of m_hero, with the key as parameter 10 after
            // them, so a new column has to be added in both places and the loop's 9 raised.
            const std::int64_t values[] = {hero.MILITARY_ID,
                                           hero.HERO_KIND,
                                           hero.HERO_LEVEL,
                                           hero.HERO_UI_POS_IDX,
                                           hero.IS_RELIC_EXPLORE ? 1 : 0,
                                           hero.RELIC_EXPLORE_REMAIN_COUNT,
                                           hero.IS_PROMOTION_EXPLORE ? 1 : 0,
                                           hero.PROMOTION_EXPLORE_REMAIN_COUNT,
                                           hero.IS_EMPLOYED ? 1 : 0};
            for (int i = 0; i < 9; ++i) {
                sqlite3_bind_int64(m_hero, i + 1, values[i]);
            }
            // The text belongs to heroes, which outlives the loop, so SQLite needs no copy of it.
            sqlite3_bind_text(m_hero, 10, hero.HERO_UNIQUE_ID.c_str(), -1, SQLITE_STATIC);
            RawSave::Run(m_hero);
        }
        RawSave::Run(m_commit);
        // Memory follows the commit, as in the game.
        m_heldStages.clear();
        // The plain pointers go before the soldiers they point to, so none is left dangling.
        m_heldByMilitary.clear();
        m_heldSoldiers.clear();
        m_heroRows = std::move(heroes);
    }

  private:
    sqlite3_stmt* m_begin;
    sqlite3_stmt* m_commit;
    sqlite3_stmt* m_player;
    sqlite3_stmt* m_stages;
    sqlite3_stmt* m_soldiers;
    sqlite3_stmt* m_hero;
    sqlite3_stmt* m_stageInsert;
    sqlite3_stmt* m_soldierInsert;
    std::vector<std::string> m_heroIds;
    std::vector<DBTableHeroInfo> m_heroRows;
    std::unordered_map<std::int32_t, std::unique_ptr<DBTableStageInfo>> m_heldStages;
    std::unordered_map<std::string, std::unique_ptr<DBTableSoldierInfo>> m_heldSoldiers;
    // Does not own its soldiers, m_heldSoldiers does; being declared after that map, it is
    // destroyed first.
    std::unordered_map<std::int64_t, std::vector<DBTableSoldierInfo*>> m_heldByMilitary;
};

void BM_Reincarnation_CApi(benchmark::State& state) {
    RawSave raw;
    RawReincarnation byHand(raw);
    for (auto _ : state) {
        state.PauseTiming();
        byHand.Fill();
        state.ResumeTiming();
        byHand.Reset();
    }
}
BENCHMARK(BM_Reincarnation_CApi)->Unit(benchmark::kMicrosecond);

using BenchClock = std::chrono::steady_clock;

double Seconds(BenchClock::time_point from, BenchClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Reports the measured side against its baseline: both per iteration in microseconds, and their ratio.
void ReportRatio(benchmark::State& state, double measured, double baseline, const char* measuredName,
                 const char* baselineName) {
    // Both inputs are totals in seconds. With 10 iterations, 0.003 s against 0.002 s gives 300 and
    // 200 microseconds and a ratio of 1.5. The floor of 1 avoids dividing by zero iterations, and
    // a zero baseline reports a ratio of 0.
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters[measuredName] = measured / iterations * 1e6;
    state.counters[baselineName] = baseline / iterations * 1e6;
    state.counters["ratio"] = baseline > 0 ? measured / baseline : 0;
}

// The save's load at start-up: opening the file and loading the nine tables, in a fresh folder (a first start)
// against the same folder's save once closed (a later start).
void BM_LoadFirstStartAgainstLaterStart(benchmark::State& state) {
    double fresh = 0;
    double later = 0;
    for (auto _ : state) {
        // A new folder for each pass, so that the first load finds no save there.
        fen::bench::BenchFolder dir;
        fen::ProcessState::ResetAll();
        const auto t0 = BenchClock::now();
        LocalDatabase::Open(dir.Path());
        const bool madeNew = LocalDBInfoManager::Instance().LoadLocalDBInfo();
        const auto t1 = BenchClock::now();
        // Closing and resetting between t1 and t2 stays out of both figures, and makes the second
        // load read the file instead of finding the managers already loaded.
        LocalDatabase::Close();
        fen::ProcessState::ResetAll();
        const auto t2 = BenchClock::now();
        LocalDatabase::Open(dir.Path());
        const bool loaded = LocalDBInfoManager::Instance().LoadLocalDBInfo();
        const auto t3 = BenchClock::now();
        LocalDatabase::Close();
        if (!madeNew || !loaded) {
            state.SkipWithError("the save did not load");
            return;
        }
        fresh += Seconds(t0, t1);
        later += Seconds(t2, t3);
        // Only the first start counts as the iteration's time; the later start shows in the
        // counters.
        state.SetIterationTime(Seconds(t0, t1));
    }
    // The last pass leaves the managers loaded, so they are reset for the next benchmark.
    fen::ProcessState::ResetAll();
    ReportRatio(state, fresh, later, "first_us", "later_us");
}
// With manual time the library uses what SetIterationTime was given, so making the folder and
// closing the save are not counted.
BENCHMARK(BM_LoadFirstStartAgainstLaterStart)->UseManualTime()->Unit(benchmark::kMicrosecond);
// At this limit a first start may take a fifth longer, such as 6 ms against 5 ms.
FEN_BENCH_GOALS(BM_LoadFirstStartAgainstLaterStart, "ratio at most 1.2");

// A new save's nine tables made through the layer against the same CREATE statements run as one script through
// the C API, each in a fresh file with the save's settings and one transaction. Their cost is SQLite's own; a first
// start spares it by copying the ready empty save instead.
void BM_NewSaveTablesAgainstCApi(benchmark::State& state) {
    std::string script = "BEGIN;";
    // The same nine types in the same order as in CreateTables below; a table added to one list
    // only would make the two sides do different work.
    const std::initializer_list<const fen::SqliteTableShape*> tables = {
        &DBTablePlayerInfo::Describe(),  &DBTableSoldierInfo::Describe(),         &DBTableHeroInfo::Describe(),
        &DBTableStageInfo::Describe(),   &DBTableStagePageRewardInfo::Describe(), &DBTableRelicInfo::Describe(),
        &DBTableUserMapInfo::Describe(), &DBTableHonorInfo::Describe(),           &DBTableKingBuffInfo::Describe()};
    for (const fen::SqliteTableShape* table : tables) {
        script += table->CreateSql() + ";";
    }
    script += "COMMIT;";
    double layer = 0;
    double capi = 0;
    for (auto _ : state) {
        fen::bench::BenchFolder dir;
        double made = 0;
        {
            fen::SqliteDatabase db(dir.Path(), "layer.db");
            // Opening the file is left out on both sides, while beginning and committing are
            // counted, as BEGIN and COMMIT are part of the script.
            const auto from = BenchClock::now();
            fen::SqliteTransaction transaction(db);
            db.CreateTables<DBTablePlayerInfo, DBTableSoldierInfo, DBTableHeroInfo, DBTableStageInfo,
                            DBTableStagePageRewardInfo, DBTableRelicInfo, DBTableUserMapInfo, DBTableHonorInfo,
                            DBTableKingBuffInfo>();
            transaction.Commit();
            // Read before the block ends, so closing the layer's database is not counted.
            made = Seconds(from, BenchClock::now());
        }
        sqlite3* raw = nullptr;
        sqlite3_open((dir.Path() / "raw.db").c_str(), &raw);
        sqlite3_exec(raw, "PRAGMA journal_mode=OFF; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr,
                     nullptr);
        const auto from = BenchClock::now();
        const int rc = sqlite3_exec(raw, script.c_str(), nullptr, nullptr, nullptr);
        capi += Seconds(from, BenchClock::now());
        sqlite3_close(raw);
        // Checked only after the close, so the error path leaves no connection open.
        if (rc != SQLITE_OK) {
            state.SkipWithError("the script failed");
            return;
        }
        layer += made;
        state.SetIterationTime(made);
    }
    ReportRatio(state, layer, capi, "layer_us", "capi_us");
}
BENCHMARK(BM_NewSaveTablesAgainstCApi)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The reincarnation through the managers against the same statements through the C API. Which goes first
// alternates, so neither always syncs right after the other's sync.
void BM_ReincarnationAgainstCApi(benchmark::State& state) {
    // RawSave's constructor resets the process-wide managers and closes their database, so it has
    // to run before save loads the ones timed here.
    RawSave raw;
    RawReincarnation byHand(raw);
    Save save;
    double layer = 0;
    double capi = 0;
    bool layerFirst = true;
    for (auto _ : state) {
        // Both sides are refilled before either is timed, so neither fill falls inside a
        // measurement.
        FillProgress();
        byHand.Fill();
        double layerTime = 0;
        const auto timeLayer = [&] {
            const auto from = BenchClock::now();
            const bool reset = LocalDBInfoManager::Instance().OnReinCarnation();
            // Kept apart from the total because the same figure becomes the iteration's time, and
            // a failed reincarnation must not be added.
            layerTime = Seconds(from, BenchClock::now());
            return reset;
        };
        const auto timeCApi = [&] {
            const auto from = BenchClock::now();
            byHand.Reset();
            capi += Seconds(from, BenchClock::now());
        };
        bool reset = false;
        if (layerFirst) {
            reset = timeLayer();
            timeCApi();
        } else {
            timeCApi();
            reset = timeLayer();
        }
        layerFirst = !layerFirst;
        if (!reset) {
            state.SkipWithError("the reincarnation failed");
            return;
        }
        layer += layerTime;
        state.SetIterationTime(layerTime);
    }
    ReportRatio(state, layer, capi, "layer_us", "capi_us");
}
BENCHMARK(BM_ReincarnationAgainstCApi)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
