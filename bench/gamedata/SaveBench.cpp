// The save database's per-frame flush and a whole reincarnation, each beside the same SQL run straight through
// the SQLite C API (same file settings: WAL, synchronous=FULL, prepared statements).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "support/BenchSupport.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "platform/core/ProcessState.h"
#include "platform/storage/SqliteTransaction.h"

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

void BM_Reincarnation_CApi(benchmark::State& state) {
    RawSave raw;
    sqlite3_stmt* begin = raw.Prepare("BEGIN");
    sqlite3_stmt* commit = raw.Prepare("COMMIT");
    sqlite3_stmt* player = raw.Prepare(kPlayerUpdate);
    sqlite3_stmt* stages = raw.Prepare("delete from \"DBTableStageInfo\"");
    sqlite3_stmt* soldiers = raw.Prepare("delete from \"DBTableSoldierInfo\"");
    sqlite3_stmt* hero = raw.Prepare(
        "UPDATE \"DBTableHeroInfo\" SET \"MILITARY_ID\" = ?, \"HERO_KIND\" = ?, \"HERO_LEVEL\" = ?, "
        "\"HERO_UI_POS_IDX\" = ?, \"IS_RELIC_EXPLORE\" = ?, \"RELIC_EXPLORE_REMAIN_COUNT\" = ?, "
        "\"IS_PROMOTION_EXPLORE\" = ?, \"PROMOTION_EXPLORE_REMAIN_COUNT\" = ?, \"IS_EMPLOYED\" = ? "
        "WHERE \"HERO_KIND\" = ?");
    sqlite3_stmt* stageInsert = raw.Prepare("INSERT INTO \"DBTableStageInfo\" VALUES (?, 3)");
    sqlite3_stmt* soldierInsert = raw.Prepare("INSERT INTO \"DBTableSoldierInfo\" VALUES (?, ?, ?, 3, ?)");
    for (auto _ : state) {
        state.PauseTiming();
        RawSave::Run(begin);
        for (int stage = 1; stage <= kStages; ++stage) {
            sqlite3_bind_int(stageInsert, 1, stage);
            RawSave::Run(stageInsert);
        }
        for (int kind = 1; kind <= kHeroes; ++kind) {
            for (int slot = 0; slot < kSoldiersPerHero; ++slot) {
                const std::string id = std::to_string(kind) + "-" + std::to_string(slot);
                sqlite3_bind_text(soldierInsert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(soldierInsert, 2, kind);
                sqlite3_bind_int(soldierInsert, 3, slot);
                sqlite3_bind_int(soldierInsert, 4, slot);
                RawSave::Run(soldierInsert);
            }
        }
        RawSave::Run(commit);
        state.ResumeTiming();

        RawSave::Run(begin);
        BindPlayer(player, 1500);
        RawSave::Run(player);
        RawSave::Run(stages);
        RawSave::Run(soldiers);
        for (int kind = 1; kind <= kHeroes; ++kind) {
            const std::int64_t values[] = {kind, kind, 1, -1, 0, 0, 0, 0, 0, kind};
            for (int i = 0; i < 10; ++i) {
                sqlite3_bind_int64(hero, i + 1, values[i]);
            }
            RawSave::Run(hero);
        }
        RawSave::Run(commit);
    }
}
BENCHMARK(BM_Reincarnation_CApi)->Unit(benchmark::kMicrosecond);

}  // namespace
