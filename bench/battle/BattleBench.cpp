// The largest battle's target searches: the king and 8 heroes with 12 soldiers each (117 units) against 9 troops of
// 13 (117 units), all alive and in contact on one field. One frame's searches are every unit's four questions (the
// nearest foe by search range and by attack range, whether anything is seen, whether its target is still seen),
// asked after the world changed, as every frame with moving units does. The squad index is measured against the
// nested loops (the index switched off) in the same run, after both gave the same answers; "ratio" is index time
// over nested-loop time (goal at most 0.1).
//
// The same fixture with one squad a side (26 units) and nine (234): each unit's share of a frame beyond the empty
// map's, "per_unit_growth" the large battle's share over the small one's (goal at most 1.3). And stage 150 played
// from the lobby against the king and eight heroes with twelve soldiers each, as game seconds per wall second
// (goal at least 200).

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/ScriptStage.h"
#include "battle/BattleShellServices.h"
#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/ai/TargetSearchIndex.h"
#include "battle/map/MapManager.h"
#include "battle/units/BattleCharUser.h"
#include "battle/units/BattleMilitary_Enemy.h"
#include "battle/units/CharMoveProcessor.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/Define/Enums.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "gamedata/tables/TableTextSource.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"
#include "shell/Services/BattleServices.h"
#include "shell/Stage/StageChangeManager.h"
#include "support/BenchGoals.h"
#include "support/BenchSupport.h"
#include "support/SeenGuidance.h"
#include "support/StageUpdate.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMilitaries = 9;
constexpr int kSoldiers = 12;
// Nine shipped troops of a commander and twelve soldiers: shields, archers, spears, riders, a siege team.
constexpr std::int64_t kTroops[] = {9101, 9102, 9201, 9401, 9402, 10701, 11001, 11002, 11003};
// Enough hit points that nobody falls during a run.
constexpr std::int64_t kLastingHP = std::int64_t{1} << 40;

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The king (already saved) and heroes 2 up to the given count placed in the slots, each with twelve soldiers of the
// hero's first soldier kind; false when a hero has no soldier kind.
bool SaveArmy(int militaries) {
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    for (int kind = 2; kind <= militaries; ++kind) {
        heroes.InsertHeroInfo(kind, kind);
        heroes.UpdateUIPosIdx(kind, kind - 2, true);
    }
    for (int kind = 1; kind <= militaries; ++kind) {
        const TableHeroData* hero = TableHeroManager::Instance().GetHeroData(kind, 1);
        if (hero == nullptr || hero->iMilitarySolTypeList.empty()) {
            return false;
        }
        for (int i = 0; i < kSoldiers; ++i) {
            LocalDBSoldierManager::Instance().InsertSoldierInfo(kind, hero->iMilitarySolTypeList.front(), i, i);
        }
    }
    return true;
}

using fen::test::StageUpdate;

// A map with the castle and nine tiles 12 apart around it, the hero start points beside them.
std::string MapTemplate() {
    auto node = [](const std::string& name, float x, float z, const std::string& extra = "") {
        return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x) + ", 0, " +
               std::to_string(z) + "]}" + extra + "}";
    };
    auto children = [](const std::vector<std::string>& nodes) {
        std::string out = R"(, "children": [)";
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            out += (i == 0 ? "" : ", ") + nodes[i];
        }
        return out + "]";
    };
    std::vector<std::string> tiles;
    std::vector<std::string> points;
    for (int n = 0; n < 9; ++n) {
        const float x = 12.0f * static_cast<float>(n % 3 - 1);
        const float z = 12.0f * static_cast<float>(n / 3 - 1);
        tiles.push_back(node("Tile_" + std::to_string(n), x, z, R"(, "components": [{"type": "MeshRenderer"}])"));
        points.push_back(node("HERO_KIND_" + std::to_string(n + 1), x + 2.0f, z + 1.0f));
    }
    const std::string castle = node("Castle", 0, 0, children({node("MOVE_POS", 0, 0)}));
    return node("BenchField", 0, 0,
                children({node("BUILDING", 0, 0, children({castle})), node("TILE_CLICKED", 0, 0, children(tiles)),
                          node("SPAWN_POS", 0, 0, children(points))}));
}

// The largest battle on the bench map (nine squads a side), a smaller one with the first squads of each side, or
// the same map without a unit. The units are the game's own: the shipped tables, character templates (weapons,
// colliders, agents, animators) and full enemy troops of the shipped troop table, landed the way a ship lands them.
// Only their hit points are the fixture's, so nobody falls.
class BenchBattle {
  public:
    explicit BenchBattle(int squads = kMilitaries) {
        fen::ProcessState::ResetAll();
        fen::Log::ClearSinks();
        const std::filesystem::path assets = m_folder.Path() / "assets";
        const std::filesystem::path data = m_folder.Path() / "data";
        std::filesystem::create_directories(data);
        const std::filesystem::path shipped = std::filesystem::path(FEN_SOURCE_DIR) / "assets";
        std::filesystem::create_directories(assets);
        for (const char* folder :
             {"Animation", "Animator", "Character", "Character_Enemy", "Effect", "GameData", "Material", "Mesh"}) {
            std::filesystem::copy(shipped / folder, assets / folder, std::filesystem::copy_options::recursive);
        }
        DataTableManager::Instance().SetTextSource(MakeDirectoryTextSource(assets));
        m_ok = DataTableManager::Instance().LoadTable();
        // The bench map stands in for the player's map: its scene and template under the shipped row's name.
        const TableMapData* map = TableMapManager::Instance().GetData(1);
        m_ok = m_ok && map != nullptr;
        const std::string mapName = map != nullptr ? map->strPrefabPath.str() : std::string("BenchField");
        WriteFile(assets / "Scenes/BuildSettings.json", R"({"scenes": ["Main", ")" + mapName + R"("]})");
        WriteFile(assets / "Scenes/Main.json", R"({"name": "Main", "roots": []})");
        WriteFile(assets / ("Scenes/" + mapName + ".json"), R"({"name": ")" + mapName + R"(", "roots": [{"name":
            "Surface", "components": [{"type": "NavMeshSurface", "vertices": [-30, 0, -30, 30, 0, -30, 30, 0, 30,
            -30, 0, 30], "triangles": [0, 1, 2, 0, 2, 3]}]}]})");
        WriteFile(assets / ("Map/" + mapName + ".json"), MapTemplate());
        WriteFile(assets / "Material/Tile/TileMaterial_Base.mat", R"({"color": [1, 1, 1, 1], "blend": "alpha"})");
        for (int n = 1; n <= kMilitaries; ++n) {
            WriteFile(assets / ("Material/Tile/TileMaterial_Military_" + std::to_string(n) + ".mat"),
                      R"({"blend": "alpha", "color": [0.5, 0.2, 0.9, 1]})");
        }
        fen::EngineOptions options;
        options.headless = true;
        options.assetsRoot = assets;
        options.dataDir = data;
        m_engine = std::make_unique<fen::Engine>(std::move(options));
        fen::Resources::Install(*m_engine);
        fen::RenderSystem::Install(*m_engine);
        fen::InputSystem::Install(*m_engine);
        fen::NavigationSystem::Install(*m_engine);
        fen::SetBattleLayerMatrix(fen::PhysicsSystem::Install(*m_engine));
        fen::AnimationSystem::Install(*m_engine);
        BattleShellServices::InstallBattle();
        m_ok = m_ok && LocalDBInfoManager::Instance().LoadLocalDB(data);
        // Seeded, so a run fights the same fight: its counters tell a change of behaviour from a change of speed.
        fen::Random::SetDefault(std::make_unique<fen::Random>(7));

        fen::SceneManager::Get().LoadScene("Main");
        m_engine->RunFrames(1);
        fen::GameObject& root = m_engine->CreateObject("Stage");
        fen::DontDestroyOnLoad(&root);
        m_engine->SetUpdateFirst(&root);
        m_stage = &root.AddComponent<StageUpdate>();
        m_stage->work = [] {
            PlayerMilitaryManager::Instance().Update();
            EnemyMilitaryManager::Instance().Update();
        };
        m_stage->before = [this] { m_stage->StartCoroutine(MapManager::Instance().LoadMap()); };
        m_engine->RunFrames(1);
        m_stage->before = nullptr;
        for (int i = 1; i < 40 && !MapManager::Instance().IS_MAP_LOADED(); ++i) {
            m_engine->RunFrames(1);
        }
        m_ok = m_ok && MapManager::Instance().IS_MAP_LOADED();
        if (squads <= 0 || !m_ok) {
            return;
        }

        if (LocalDBHeroManager::Instance().GetHeroInfo(1) == nullptr) {
            LocalDBHeroManager::Instance().InsertHeroInfo(1, 1);
        }
        if (!SaveArmy(squads)) {
            m_ok = false;
            return;
        }
        m_stage->before = [] { BattleServices::Instance().InitMilitary(); };
        m_engine->RunFrames(1);
        m_stage->before = nullptr;
        for (int troop = 0; troop < squads; ++troop) {
            EnemyMilitaryManager::Instance().CreateEnemyMilitary(kTroops[troop], glm::vec3(0.0f, 0.0f, 20.0f));
        }
        m_engine->RunFrames(1);

        // Players in 9 rows of 13 on z < 0, enemies mirrored on z > 0: the front rows in reach of each other, the
        // rows behind walk up; every unit finds its own targets.
        for (const auto& [id, military] : *PlayerMilitaryManager::Instance().Militaries()) {
            for (BattleCharUser* unit : military->GetMilitaryObjList()) {
                m_players.push_back(unit);
            }
        }
        for (const auto& [id, military] : EnemyMilitaryManager::Instance().Militaries()) {
            for (BattleCharUser* unit : military->GetMilitaryObjList()) {
                m_enemies.push_back(unit);
            }
        }
        const std::size_t units = static_cast<std::size_t>(squads) * (kSoldiers + 1);
        m_ok = m_ok && m_players.size() == units && m_enemies.size() == units;
        for (std::size_t i = 0; i < m_players.size() && m_ok; ++i) {
            const float x = static_cast<float>(i % 13) - 6.0f;
            const float z = static_cast<float>(i / 13) * 0.9f + 0.5f;
            Place(m_players[i], {x, 0.0f, -z});
            Place(m_enemies[i], {x + 0.3f, 0.0f, z});
            Defender(i)->DEFENDER_INFO()->i64HP = kLastingHP;
            Enemy(i)->ENEMY_INFO()->i64HP = kLastingHP;
        }
    }
    ~BenchBattle() {
        m_players.clear();
        m_enemies.clear();
        m_engine.reset();
        fen::Random::SetDefault(nullptr);
        fen::ProcessState::ResetAll();
    }

    bool Ok() const { return m_ok; }
    std::size_t Units() const { return m_players.size() + m_enemies.size(); }
    // Runs one frame; its wall time.
    Clock::duration Frame() {
        const Clock::time_point start = Clock::now();
        m_engine->RunFrames(1);
        return Clock::now() - start;
    }
    // Runs one frame; the time this thread spent on it, so that a loaded host's waits between threads are not
    // counted in a frame of a few dozen microseconds.
    double CpuFrameSeconds() {
        const double start = ThreadSeconds();
        m_engine->RunFrames(1);
        return ThreadSeconds() - start;
    }

    // One frame's searches of every unit; the answers in a fixed order.
    std::vector<const void*> Searches() {
        TargetSearchIndex::OnWorldChanged();
        std::vector<const void*> answers;
        answers.reserve(4 * (m_players.size() + m_enemies.size()));
        auto flag = [](bool b) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b ? 1 : 0)); };
        for (std::size_t i = 0; i < m_players.size(); ++i) {
            const Defender::TargetSearchProcessor* search = Defender(i)->TARGET_SEARCH_PROCESSOR();
            answers.push_back(search->GetSearchAttackTargetNearEnemy());
            answers.push_back(search->GetNearEnemyByAttackRange());
            answers.push_back(flag(search->IsTargetInSearchRange()));
            answers.push_back(flag(search->IsCurrentTargetInSearchRange()));
        }
        for (std::size_t i = 0; i < m_enemies.size(); ++i) {
            const Enemy::TargetSearchProcessor* search = Enemy(i)->TARGET_SEARCH_PROCESSOR();
            answers.push_back(search->GetSearchAttackTargetNearTarget());
            answers.push_back(search->GetNearEnemyByAttackRange());
            answers.push_back(flag(search->IsTargetInSearchRange()));
            answers.push_back(flag(search->IsCurrentTargetInSearchRange()));
        }
        return answers;
    }

    // How the fight stands: hit points lost so far, units swinging or walking up, units down.
    struct Fight {
        std::int64_t playerLoss = 0;
        std::int64_t enemyLoss = 0;
        int attacking = 0;
        int approaching = 0;
        int down = 0;
    };
    Fight Look() {
        Fight fight;
        for (std::size_t i = 0; i < m_players.size(); ++i) {
            const DefenderProcessor* player = Defender(i);
            const AIProcessor* enemy = Enemy(i);
            fight.playerLoss += kLastingHP - player->DEFENDER_INFO()->i64HP;
            fight.enemyLoss += kLastingHP - enemy->ENEMY_INFO()->i64HP;
            fight.attacking +=
                (player->CURRENT_STATE() == DEFENDER_STATE::ATTACK) + (enemy->CURRENT_STATE() == ENEMY_STATE::ATTACK);
            fight.approaching += (player->CURRENT_STATE() == DEFENDER_STATE::MOVE_ATTACK_POS) +
                                 (enemy->CURRENT_STATE() == ENEMY_STATE::MOVE_ATTACK_POS);
            fight.down +=
                (player->CURRENT_STATE() == DEFENDER_STATE::DIE) + (enemy->CURRENT_STATE() == ENEMY_STATE::DIE);
        }
        return fight;
    }

  private:
    DefenderProcessor* Defender(std::size_t i) { return m_players[i]->OBJECT()->GetComponent<DefenderProcessor>(); }
    AIProcessor* Enemy(std::size_t i) { return m_enemies[i]->OBJECT()->GetComponent<AIProcessor>(); }

    // Moves a unit at once, agent and all.
    static void Place(BattleCharUser* unit, glm::vec3 at) {
        if (fen::NavMeshAgent* agent = unit->GetCharMoveProcessor()->NAV_MESH_AGENT()) {
            agent->Warp(at);
        }
        unit->OBJECT()->GetTransform().SetPosition(at);
    }

    fen::bench::BenchFolder m_folder;
    std::unique_ptr<fen::Engine> m_engine;
    StageUpdate* m_stage = nullptr;
    std::vector<BattleCharUser*> m_players;
    std::vector<BattleCharUser*> m_enemies;
    bool m_ok = false;
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A frame of the largest battle against an empty frame of the same map. Only one field can live at a time (the
// managers are the process's own), so the empty map's frames are timed first, then the battle's, in one run.
void BM_LargestBattleFrame(benchmark::State& state) {
    constexpr int kWarmUp = 30;
    constexpr int kEmptyFrames = 300;
    double emptySeconds = 0.0;
    {
        BenchBattle empty(0);
        if (!empty.Ok()) {
            state.SkipWithError("the empty map did not load");
            return;
        }
        for (int i = 0; i < kWarmUp; ++i) {
            empty.Frame();
        }
        for (int i = 0; i < kEmptyFrames; ++i) {
            emptySeconds += Seconds(empty.Frame());
        }
        emptySeconds /= kEmptyFrames;
    }
    BenchBattle battle;
    if (!battle.Ok()) {
        state.SkipWithError("the battle field did not build its 234 units");
        return;
    }
    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::STAGE_ING);
    for (int i = 0; i < kWarmUp; ++i) {
        battle.Frame();
    }
    const BenchBattle::Fight before = battle.Look();
    Clock::duration spent{};
    double attacking = 0.0;
    double approaching = 0.0;
    for (auto _ : state) {
        spent += battle.Frame();
        state.PauseTiming();
        const BenchBattle::Fight now = battle.Look();
        attacking += now.attacking;
        approaching += now.approaching;
        state.ResumeTiming();
    }
    const BenchBattle::Fight after = battle.Look();
    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::NONE);
    // A battle that does not come to blows would time an idle field.
    if (after.playerLoss == before.playerLoss || after.enemyLoss == before.enemyLoss || after.down > 0) {
        state.SkipWithError("the sides did not fight it out: no hits landed on one side, or a unit fell");
        return;
    }
    const double battleSeconds = Seconds(spent) / static_cast<double>(state.iterations());
    state.counters["battle_ms"] = battleSeconds * 1000.0;
    state.counters["empty_ms"] = emptySeconds * 1000.0;
    state.counters["ratio"] = emptySeconds > 0.0 ? battleSeconds / emptySeconds : 0.0;
    const double frames = static_cast<double>(state.iterations());
    state.counters["swinging"] = attacking / frames;
    state.counters["walking_up"] = approaching / frames;
    state.counters["player_hp_lost"] = static_cast<double>(after.playerLoss - before.playerLoss) / frames;
    state.counters["enemy_hp_lost"] = static_cast<double>(after.enemyLoss - before.enemyLoss) / frames;
}
BENCHMARK(BM_LargestBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(300);
FEN_BENCH_GOALS(BM_LargestBattleFrame, "battle_ms at most 1");

// Mean seconds of frames of a fight; false when the sides did not come to blows or a unit fell, which would time
// an idle or a thinning field.
bool TimeTheFight(BenchBattle& field, int frames, double& seconds) {
    constexpr int kWarmUp = 30;
    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::STAGE_ING);
    for (int i = 0; i < kWarmUp; ++i) {
        field.Frame();
    }
    const BenchBattle::Fight before = field.Look();
    double spent = 0.0;
    for (int i = 0; i < frames; ++i) {
        spent += field.CpuFrameSeconds();
    }
    const BenchBattle::Fight after = field.Look();
    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::NONE);
    seconds = spent / frames;
    return after.playerLoss != before.playerLoss && after.enemyLoss != before.enemyLoss && after.down == 0;
}

// One squad a side against nine, each unit's share of a frame beyond the empty map's frame (this thread's time),
// in one run:
// "per_unit_growth" (goal at most 1.3).
void BM_BattleCostPerUnitGrowth(benchmark::State& state) {
    constexpr int kEmptyFrames = 300;
    constexpr int kSmallFrames = 600;
    constexpr int kLargeFrames = 200;
    double empty = 0.0;
    double small = 0.0;
    double large = 0.0;
    std::size_t smallUnits = 0;
    std::size_t largeUnits = 0;
    for (auto _ : state) {
        {
            BenchBattle field(0);
            if (!field.Ok()) {
                state.SkipWithError("the empty map did not load");
                return;
            }
            for (int i = 0; i < 30; ++i) {
                field.Frame();
            }
            double spent = 0.0;
            for (int i = 0; i < kEmptyFrames; ++i) {
                spent += field.CpuFrameSeconds();
            }
            empty = spent / kEmptyFrames;
        }
        {
            BenchBattle field(1);
            smallUnits = field.Units();
            if (!field.Ok() || !TimeTheFight(field, kSmallFrames, small)) {
                state.SkipWithError("the one-squad battle did not build or did not fight it out");
                return;
            }
        }
        BenchBattle field(kMilitaries);
        largeUnits = field.Units();
        if (!field.Ok() || !TimeTheFight(field, kLargeFrames, large)) {
            state.SkipWithError("the nine-squad battle did not build or did not fight it out");
            return;
        }
    }
    const double smallShare = (small - empty) / static_cast<double>(smallUnits);
    const double largeShare = (large - empty) / static_cast<double>(largeUnits);
    state.counters["empty_us"] = empty * 1e6;
    state.counters["us_per_unit_26"] = smallShare * 1e6;
    state.counters["us_per_unit_234"] = largeShare * 1e6;
    state.counters["per_unit_growth"] = smallShare > 0.0 ? largeShare / smallShare : 0.0;
}
BENCHMARK(BM_BattleCostPerUnitGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);
FEN_BENCH_GOALS(BM_BattleCostPerUnitGrowth, "per_unit_growth at most 1.3");

void BM_TargetSearchFrame(benchmark::State& state) {
    BenchBattle field;
    if (!field.Ok()) {
        state.SkipWithError("the battle field did not build its 234 units");
        return;
    }
    TargetSearchIndex& index = TargetSearchIndex::Instance();
    index.SetEnabled(false);
    const std::vector<const void*> nested = field.Searches();
    index.SetEnabled(true);
    if (field.Searches() != nested) {
        state.SkipWithError("the index and the nested loops answered differently");
        return;
    }
    Clock::duration indexed{};
    Clock::duration loops{};
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Alternate which goes first so neither always finds the caches warm.
        ++frames;
        for (int pass = 0; pass < 2; ++pass) {
            const bool bIndex = (pass == 0) == (frames % 2 == 0);
            index.SetEnabled(bIndex);
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(field.Searches());
            (bIndex ? indexed : loops) += Clock::now() - start;
        }
    }
    index.SetEnabled(true);
    const double n = static_cast<double>(state.iterations());
    state.counters["index_us"] = Seconds(indexed) / n * 1e6;
    state.counters["loops_us"] = Seconds(loops) / n * 1e6;
    state.counters["ratio"] = loops.count() > 0 ? Seconds(indexed) / Seconds(loops) : 0.0;
}
BENCHMARK(BM_TargetSearchFrame)->Unit(benchmark::kMicrosecond);
FEN_BENCH_GOALS(BM_TargetSearchFrame, "ratio at most 0.1");

// A seeded stage from a fresh save, as the end-to-end tests play it: the battle's frames (start to its end) as game
// seconds per wall second, beside the same session's frames after the battle on the same map (ratio: a battle frame
// over an after-battle frame). Without an army the script starts the stage with the king alone; with one, the king
// and eight heroes with twelve soldiers each are placed once the lobby has settled and the stage is started then.
void RunStage(benchmark::State& state, int stage, bool bFullArmy, int maxFrames) {
    constexpr int kAfterFrames = 150;
    constexpr double kFrameSeconds = 1.0 / 30.0;
    Clock::duration battle{};
    Clock::duration after{};
    std::int64_t battleFrames = 0;
    std::int64_t victories = 0;
    std::int64_t deaths = 0;
    for (auto _ : state) {
        fen::bench::BenchFolder folder;
        WriteFile(folder.Path() / "script.txt",
                  bFullArmy ? std::string("60 press BtnGameStart\n")
                            : "60 press BtnGameStart\n61 stage " + std::to_string(stage) + "\n");
        fen::ProcessState::ResetAll();
        GameOptions options;
        options.dataDir = folder.Path() / "data";
        options.assetsDir = fen::bench::SourceAssetsDir();
        options.country = "US";
        options.scriptFile = folder.Path() / "script.txt";
        options.seed = 7;
        options.traceBattle = true;
        auto session = std::make_unique<GameSession>(std::move(options));
        if (!session->Boot()) {
            state.SkipWithError("the session did not boot");
            return;
        }
        // A device that has seen the story and the tutorial: the battle-start step would freeze the battle.
        fen::bench::MarkStoryAndTutorialPlayed();
        // The battle's trace tells a change of behaviour from a change of speed.
        auto trace = std::make_shared<fen::CaptureSink>();
        fen::Log::AddSink(trace);
        const BattleUtilManager& util = BattleUtilManager::Instance();
        int frame = 0;
        if (bFullArmy) {
            while (frame < maxFrames && !IsLobbyReadyForStage() && !session->Failed()) {
                frame += session->RunFrames(1);
            }
            if (!SaveArmy(kMilitaries)) {
                state.SkipWithError("a hero of the army has no soldier kind");
                return;
            }
            PlayerMilitaryManager::Instance().RefreshMilitary();
            if (!StartScriptStage(stage)) {
                state.SkipWithError("the lobby did not settle");
                return;
            }
        }
        while (frame < maxFrames && util.STAGE_STATE() != STAGE_STATE::STAGE_ING && !session->Failed()) {
            frame += session->RunFrames(1);
        }
        const Clock::time_point start = Clock::now();
        std::int64_t frames = 0;
        while (frame < maxFrames && util.STAGE_STATE() == STAGE_STATE::STAGE_ING && !session->Failed()) {
            frame += session->RunFrames(1);
            ++frames;
        }
        const Clock::time_point end = Clock::now();
        if (frame >= maxFrames || session->Failed() || frames == 0) {
            state.SkipWithError("the battle did not end within the frame budget");
            return;
        }
        session->RunFrames(kAfterFrames);
        after += Clock::now() - end;
        battle += end - start;
        battleFrames += frames;
        state.PauseTiming();
        fen::Log::RemoveSink(trace);
        victories += trace->Contains("battle end, VICTORY") ? 1 : 0;
        deaths += static_cast<std::int64_t>(trace->Count("unit died, "));
        session.reset();
        fen::ProcessState::ResetAll();
        state.ResumeTiming();
    }
    const double battleSeconds = Seconds(battle);
    const double afterFrames = static_cast<double>(kAfterFrames) * static_cast<double>(state.iterations());
    state.counters["battle_frames"] = static_cast<double>(battleFrames) / static_cast<double>(state.iterations());
    state.counters["victories"] = static_cast<double>(victories);
    state.counters["deaths"] = static_cast<double>(deaths) / static_cast<double>(state.iterations());
    state.counters["game_s_per_s"] =
        battleSeconds > 0.0 ? static_cast<double>(battleFrames) * kFrameSeconds / battleSeconds : 0.0;
    state.counters["battle_ms"] = battleSeconds * 1000.0 / static_cast<double>(battleFrames);
    state.counters["after_ms"] = Seconds(after) * 1000.0 / afterFrames;
    state.counters["ratio"] =
        after.count() > 0 ? (battleSeconds / static_cast<double>(battleFrames)) / (Seconds(after) / afterFrames) : 0.0;
}

// Stage 1, the king alone against the landed troop, to its victory: "game_s_per_s" (goal at least 200).
void BM_StageOneRun(benchmark::State& state) {
    RunStage(state, 1, false, 3000);
}
BENCHMARK(BM_StageOneRun)->Unit(benchmark::kMillisecond)->Iterations(3);
FEN_BENCH_GOALS(BM_StageOneRun, "game_s_per_s at least 200");

// Stage 150 against the full army, to its end: "game_s_per_s" (goal at least 200).
void BM_StageOneFiftyFullArmyRun(benchmark::State& state) {
    RunStage(state, 150, true, 40000);
}
BENCHMARK(BM_StageOneFiftyFullArmyRun)->Unit(benchmark::kMillisecond)->Iterations(3);
FEN_BENCH_GOALS(BM_StageOneFiftyFullArmyRun, "game_s_per_s at least 200");

// The process's resident memory in MiB after the allocator gave back what it could.
double ResidentMb() {
    ::malloc_trim(0);
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs frames until done() holds, at most `most`; whether it came to hold.
bool RunUntil(GameSession& session, const std::function<bool()>& done, int most) {
    for (int i = 0; i < most && !session.Failed(); ++i) {
        if (done()) {
            return true;
        }
        session.RunFrames(1);
    }
    return done();
}

// Stage 1 from the settled lobby: started as the stage list starts it, its first ship given time to land, won, and
// its victory confirmed back to the settled lobby.
bool PlayStageOne(GameSession& session) {
    constexpr int kLongest = 600;
    constexpr int kFightFrames = 60;
    const BattleUtilManager& util = BattleUtilManager::Instance();
    if (!RunUntil(session, IsLobbyReadyForStage, kLongest) || !StartScriptStage(1)) {
        return false;
    }
    if (!RunUntil(
            session,
            [&] {
                return util.STAGE_STATE() == STAGE_STATE::STAGE_ING && !StageChangeManager::Instance().IsChanging();
            },
            kLongest)) {
        return false;
    }
    session.RunFrames(kFightFrames);
    BattleUtilManager::Instance().OnStageEnd(STAGE_RESULT::VICTORY);
    session.RunFrames(1);
    StageChangeManager::Instance().OnStageEnd();
    return RunUntil(session, IsLobbyReadyForStage, kLongest);
}

// 1,000 stage-1 battles in one session, as a player replaying the stage would: the resident memory's growth from
// battle 200 (caches warm) to battle 1,000 (goal at most 2 MiB), beside the resident memory at battle 200 (ratio:
// growth over that).
void BM_BattleRepeatedMemory(benchmark::State& state) {
    constexpr int kWarm = 200;
    constexpr int kBattles = 1000;
    double growth = 0.0;
    double warm = 0.0;
    for (auto _ : state) {
        fen::bench::BenchFolder folder;
        fen::ProcessState::ResetAll();
        fen::Log::ClearSinks();
        GameOptions options;
        options.dataDir = folder.Path() / "data";
        options.assetsDir = fen::bench::SourceAssetsDir();
        options.country = "US";
        options.seed = 7;
        auto session = std::make_unique<GameSession>(std::move(options));
        if (!session->Boot()) {
            state.SkipWithError("the session did not boot");
            return;
        }
        fen::bench::MarkStoryAndTutorialPlayed();
        session->RunFrames(60);
        StageChangeManager::Instance().OnGameStart();
        for (int battle = 1; battle <= kBattles; ++battle) {
            if (!PlayStageOne(*session)) {
                state.SkipWithError(("battle " + std::to_string(battle) + " did not come back to the lobby").c_str());
                return;
            }
            if (battle == kWarm) {
                warm = ResidentMb();
            }
        }
        growth = ResidentMb() - warm;
        state.PauseTiming();
        session.reset();
        fen::ProcessState::ResetAll();
        state.ResumeTiming();
    }
    state.counters["rss_mb_at_200"] = warm;
    state.counters["rss_growth_mb"] = growth;
    state.counters["ratio"] = warm > 0.0 ? growth / warm : 0.0;
}
BENCHMARK(BM_BattleRepeatedMemory)->Unit(benchmark::kSecond)->Iterations(1);
FEN_BENCH_GOALS(BM_BattleRepeatedMemory, "rss_growth_mb at most 2");

}  // namespace
