// The save database's per-frame flush and a whole reincarnation, each beside the same SQL run straight through
// the SQLite C API (same file settings: WAL, synchronous=FULL, prepared statements), and a first start beside a
// later one. The paired benchmarks time both sides in each iteration and report their ratio as a counter.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "platform/core/ProcessState.h"
#include "platform/storage/SqliteTransaction.h"
#include "support/BenchSupport.h"

namespace {

constexpr int kHeroes = 9;
constexpr int kSoldiersPerHero = 12;
constexpr int kStages = 150;

// A loaded save in a fresh folder.
struct Save {
    fen::bench::BenchFolder dir;
    Save() {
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
        heroes.UpdateUIPosIdx(kind, kind - 1, true);
        for (int slot = 0; slot < kSoldiersPerHero; ++slot) {
            soldiers.InsertSoldierInfo(kind, 3, slot, slot);
        }
    }
    for (int stage = 1; stage <= kStages; ++stage) {
        LocalDBStageInfo::Instance().UpdateClearStageInfo(stage, 3);
    }
    LocalDBPlayerInfo::Instance().UpdateGold(1000);
    LocalDBPlayerInfo::Instance().UpdateClearStage(kStages);
    LocalDBInfoManager::Instance().Update();
    transaction.Commit();
}

void BM_FrameWithoutChange(benchmark::State& state) {
    Save save;
    for (auto _ : state) {
        LocalDBInfoManager::Instance().Update();
    }
}
BENCHMARK(BM_FrameWithoutChange);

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
        Exec("PRAGMA synchronous=FULL");
    }
    ~RawSave() {
        for (auto* statement : m_statements) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(m_db);
        fen::ProcessState::ResetAll();
    }
    void Exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        m_statements.push_back(statement);
        return statement;
    }
    static void Run(sqlite3_stmt* statement) {
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }

  private:
    fen::bench::BenchFolder m_dir;
    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
};

constexpr const char* kPlayerUpdate =
    "UPDATE \"DBTablePlayerInfo\" SET \"USER_GEM\" = ?, \"USER_GOLD\" = ?, \"LAST_CLEAR_STAGE\" = ?, "
    "\"TREASURE_STORAGE_LEVEL\" = ?, \"TREASURE_STORAGE_ACCUM_GEM\" = ?, \"TREASURE_STOARGE_ACCUM_TIME\" = ?, "
    "\"USER_MAP_IDX\" = ?, \"IS_SHOW_TUTORIAL\" = ?, \"MAXIMUM_CLEAR_STAGE\" = ?, \"IS_PLAY_ADVERTISE\" = ? "
    "WHERE \"USER_PRIMARY_KEY\" = ?";

void BindPlayer(sqlite3_stmt* update, std::int64_t gems) {
    const std::int64_t values[] = {gems, 0, 0, 1, 0, 0, 1, 1, kStages, 1, 1};
    for (int i = 0; i < 11; ++i) {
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
        RawSave::Run(begin);
        BindPlayer(update, ++gems);
        RawSave::Run(update);
        RawSave::Run(commit);
    }
}
BENCHMARK(BM_FrameWithOneGemChange_CApi)->Unit(benchmark::kMicrosecond);

// The reincarnation's statements by hand, with the rows a long run leaves to refill between resets.
class RawReincarnation {
  public:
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
                          "WHERE \"HERO_KIND\" = ?")),
          m_stageInsert(raw.Prepare("INSERT INTO \"DBTableStageInfo\" VALUES (?, 3)")),
          m_soldierInsert(raw.Prepare("INSERT INTO \"DBTableSoldierInfo\" VALUES (?, ?, ?, 3, ?)")) {}

    void Fill() {
        RawSave::Run(m_begin);
        for (int stage = 1; stage <= kStages; ++stage) {
            sqlite3_bind_int(m_stageInsert, 1, stage);
            RawSave::Run(m_stageInsert);
        }
        for (int kind = 1; kind <= kHeroes; ++kind) {
            for (int slot = 0; slot < kSoldiersPerHero; ++slot) {
                const std::string id = std::to_string(kind) + "-" + std::to_string(slot);
                sqlite3_bind_text(m_soldierInsert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(m_soldierInsert, 2, kind);
                sqlite3_bind_int(m_soldierInsert, 3, slot);
                sqlite3_bind_int(m_soldierInsert, 4, slot);
                RawSave::Run(m_soldierInsert);
            }
        }
        RawSave::Run(m_commit);
    }

    void Reset() {
        RawSave::Run(m_begin);
        BindPlayer(m_player, 1500);
        RawSave::Run(m_player);
        RawSave::Run(m_stages);
        RawSave::Run(m_soldiers);
        for (int kind = 1; kind <= kHeroes; ++kind) {
            const std::int64_t values[] = {kind, kind, 1, -1, 0, 0, 0, 0, 0, kind};
            for (int i = 0; i < 10; ++i) {
                sqlite3_bind_int64(m_hero, i + 1, values[i]);
            }
            RawSave::Run(m_hero);
        }
        RawSave::Run(m_commit);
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
        fen::bench::BenchFolder dir;
        fen::ProcessState::ResetAll();
        const auto t0 = BenchClock::now();
        LocalDatabase::Open(dir.Path());
        const bool madeNew = LocalDBInfoManager::Instance().LoadLocalDBInfo();
        const auto t1 = BenchClock::now();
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
        state.SetIterationTime(Seconds(t0, t1));
    }
    fen::ProcessState::ResetAll();
    ReportRatio(state, fresh, later, "first_us", "later_us");
}
BENCHMARK(BM_LoadFirstStartAgainstLaterStart)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The reincarnation through the managers against the same statements through the C API, alternating.
void BM_ReincarnationAgainstCApi(benchmark::State& state) {
    RawSave raw;
    RawReincarnation byHand(raw);
    Save save;
    double layer = 0;
    double capi = 0;
    for (auto _ : state) {
        FillProgress();
        byHand.Fill();
        const auto t0 = BenchClock::now();
        const bool reset = LocalDBInfoManager::Instance().OnReinCarnation();
        const auto t1 = BenchClock::now();
        byHand.Reset();
        const auto t2 = BenchClock::now();
        if (!reset) {
            state.SkipWithError("the reincarnation failed");
            return;
        }
        layer += Seconds(t0, t1);
        capi += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    ReportRatio(state, layer, capi, "layer_us", "capi_us");
}
BENCHMARK(BM_ReincarnationAgainstCApi)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
