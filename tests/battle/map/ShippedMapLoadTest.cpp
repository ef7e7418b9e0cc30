// Every map the game ships, through the map routine on the shipped assets and tables: the frame timing, the nodes
// the battle looks up, and the points it walks to lying on the map's navigation mesh, with no error line.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "battle/map/BuildingBase.h"
#include "battle/map/TileBase.h"
#include "extras/effects/SceneEffects.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TableEnemyMilitaryManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "gamedata/tables/TableTextSource.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/TempDir.h"

namespace battle_test {
namespace {

// The load test looks this text up in the captured log to find the frame the load finished in and
// to check that it finished once, so a change of wording in the map routine must be made here too.
constexpr const char* kDone = "------ Done! LoadNavMeshScene... : ";

// A headless engine on the source tree's assets and tables with the game's modules, a fresh save choosing the
// given map.
class ShippedMapEngine {
  public:
    // Process-wide state is cleared first so the singletons hold nothing from the previous map.
    // The tables are read before the engine starts, and the save names its map before StartLoadMap
    // can run the routine.
    explicit ShippedMapEngine(std::int32_t userMap) {
        fen::ProcessState::ResetAll();
        DataTableManager::Instance().SetTextSource(MakeDirectoryTextSource(fen::test::SourceAssetsDir()));
        // The fatal ASSERT macros return from the function and cannot be used in a constructor, so
        // set-up failures are reported here and the set-up goes on.
        EXPECT_TRUE(DataTableManager::Instance().LoadTable()) << DataTableManager::Instance().LastError();

        fen::EngineOptions options;
        options.headless = true;
        options.assetsRoot = fen::test::SourceAssetsDir();
        options.dataDir = m_dir.Path();
        auto wall = std::make_unique<fen::ManualWallClock>();
        // A fixed clock gives code that reads the local time the same answer in each run.
        wall->SetLocal({2024, 1, 1, 12, 0, 0, 0});
        options.wallClock = std::move(wall);
        m_engine = std::make_unique<fen::Engine>(std::move(options));
        fen::Resources::Install(*m_engine);
        fen::RenderSystem::Install(*m_engine);
        fen::InputSystem::Install(*m_engine);
        fen::NavigationSystem::Install(*m_engine);
        fen::SetBattleLayerMatrix(fen::PhysicsSystem::Install(*m_engine));
        // The maps' scene effects play clips and are registered as the game registers them.
        fen::AnimationSystem::Install(*m_engine);
        extras::RegisterEffectComponents();
        EXPECT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_dir.Path()));
        // The choice goes into the save just loaded from the temporary directory, and must be
        // there before the map routine starts.
        LocalDBPlayerInfo::Instance().UpdateUserMapIdx(userMap);
        ORVO::Framework::CoTask::WaitSerialTasks::SetStepErrorHandler(
            [this](const std::string& step, const std::string& error, bool critical) {
                // Non-critical step errors are dropped here; one that also writes an error line is
                // still caught by the log check at the end of the test.
                if (critical) {
                    m_fatal.push_back(step + ": " + error);
                }
            });

        fen::SceneManager::Get().LoadScene("SceneEmpty");
        m_engine->RunFrames(1);
        fen::GameObject& root = m_engine->CreateObject("Root");
        // The map routine brings in another scene while its coroutine runs on this object, so the
        // object has to outlive the scene change.
        fen::DontDestroyOnLoad(&root);
        m_host = &root.AddComponent<OnUpdate>();
    }
    // The handler goes first because it captures this object. The engine is then destroyed by
    // hand, since members die after the body has run and the process state would otherwise be
    // reset under a living engine.
    ~ShippedMapEngine() {
        ORVO::Framework::CoTask::WaitSerialTasks::SetStepErrorHandler(nullptr);
        m_engine.reset();
        fen::ProcessState::ResetAll();
    }
    // The installed error handler holds this object's address, so the object must stay where it
    // was built.
    ShippedMapEngine(const ShippedMapEngine&) = delete;
    ShippedMapEngine& operator=(const ShippedMapEngine&) = delete;

    void Step() { m_engine->RunFrames(1); }
    std::int64_t Frame() const { return m_engine->GetTimeState().frameCount; }
    // Starts the map routine on the root object in a frame's Update; gives that frame's number.
    std::int64_t StartLoadMap() {
        std::int64_t started = 0;
        // The frame number is taken inside Update, in the same frame as the coroutine's start, so
        // the caller can count later frames from it.
        m_host->call = [&] {
            started = Frame();
            m_host->StartCoroutine(MapManager::Instance().LoadMap());
        };
        Step();
        // The callback refers to a local of this method and would start another load on the next
        // frame, so it is removed before returning.
        m_host->call = nullptr;
        return started;
    }
    fen::NavMesh* Mesh() const { return fen::NavigationSystem::Find(*m_engine)->ActiveMesh(); }
    const std::vector<std::string>& Fatal() const { return m_fatal; }
    fen::ScopedLogCapture& Log() { return m_log; }

  private:
    // Members are built in this order and destroyed in reverse: the log captures from before the
    // constructor's body until the engine is gone, and the directory outlasts the engine that uses
    // it.
    fen::ScopedLogCapture m_log;
    fen::test::TempDir m_dir;
    std::unique_ptr<fen::Engine> m_engine;
    // Borrowed from the root object, which the engine owns; it must not be used after the engine
    // is destroyed.
    OnUpdate* m_host = nullptr;
    std::vector<std::string> m_fatal;
};

// The shipped map rows, read once through the table loader.
std::vector<std::pair<std::int32_t, std::string>> ShippedMaps() {
    fen::ProcessState::ResetAll();
    DataTableManager::Instance().SetTextSource(MakeDirectoryTextSource(fen::test::SourceAssetsDir()));
    std::vector<std::pair<std::int32_t, std::string>> maps;
    // A failed load gives an empty list, which the caller's check on the number of maps reports.
    if (DataTableManager::Instance().LoadTable()) {
        for (const auto& [index, row] : TableMapManager::Instance().Rows()) {
            // The name is copied into a string of its own because the tables are reset before the
            // list is returned.
            maps.emplace_back(index, row->strPrefabPath);
        }
    }
    fen::ProcessState::ResetAll();
    return maps;
}

// On the mesh: the mesh point nearest p lies within a step of it across and a climb of it up or down.
void ExpectOnMesh(fen::NavMesh& mesh, glm::vec3 p, const std::string& what) {
    const std::optional<glm::vec3> nearest = mesh.NearestPoint(p);
    // A failure here leaves this helper but not the calling test, which goes on to its next point.
    ASSERT_TRUE(nearest.has_value()) << what << " has no mesh in its search box";
    // Height is left out by comparing x and z alone. For p = (3, 0.2, 4) and a nearest point of
    // (3.3, 0.5, 4.4) the distance across is 0.5 and passes; the height gap of 0.3 is judged
    // separately below.
    EXPECT_LT(glm::distance(glm::vec2(nearest->x, nearest->z), glm::vec2(p.x, p.z)), 0.6f)
        << what << " lies off the walkable surface";
    EXPECT_LT(std::abs(nearest->y - p.y), 0.6f) << what << " floats above or sinks below the surface";
}

// Reached from the castle's approach point without a partial path.
void ExpectReachable(fen::NavMesh& mesh, glm::vec3 from, glm::vec3 p, const std::string& what) {
    const std::optional<fen::NavPath> path = mesh.FindPath(from, p);
    // Two results count as failure: no path at all, which ends the helper here, and a path marked
    // partial, which stops short of the point.
    ASSERT_TRUE(path.has_value()) << what;
    EXPECT_FALSE(path->partial) << what << " cannot be reached from the castle";
}

TEST(ShippedMapLoad, EveryMapLoadsOnTimeWithEveryNodeTheBattleNeeds) {
    const auto maps = ShippedMaps();
    // This also keeps the loop from passing on an empty list; the number must follow the map table
    // when a map is added or removed.
    ASSERT_EQ(maps.size(), 3u);
    for (const auto& [index, name] : maps) {
        SCOPED_TRACE(name);
        // A new engine for each map; its destructor resets the shared state before the next pass.
        ShippedMapEngine e(index);
        // All timing is counted from this frame. If m is 5, the scene line must appear in frame 7
        // and the closing line in frame 8.
        const std::int64_t m = e.StartLoadMap();
        EXPECT_FALSE(MapManager::Instance().IS_MAP_LOADED());
        e.Step();
        e.Step();
        EXPECT_EQ(fen::SceneManager::Get().GetActiveScene().name, name);
        EXPECT_EQ(e.Log()->FrameOf("PLATFORM, Scene loaded: " + name), m + 2);
        // The scene is active by now, but the routine still needs one more frame before it reports
        // the map as loaded.
        EXPECT_FALSE(MapManager::Instance().IS_MAP_LOADED());
        e.Step();
        EXPECT_EQ(e.Log()->FrameOf(kDone), m + 3);
        EXPECT_EQ(e.Log()->Count(kDone), 1u);
        ASSERT_TRUE(MapManager::Instance().IS_MAP_LOADED());
        EXPECT_TRUE(e.Fatal().empty());

        MapManager& map = MapManager::Instance();
        ASSERT_NE(map.MAP(), nullptr);
        // The suffix marks an instance made from the prefab, so this tells the placed map from the
        // prefab itself.
        EXPECT_EQ(map.MAP()->Name(), name + "(Clone)");
        fen::NavMesh* mesh = e.Mesh();
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(map.LIGHT(), nullptr);
        ASSERT_NE(map.CASTLE(), nullptr);
        EXPECT_EQ(map.CASTLE()->Name(), "Castle");

        const auto buildings = map.BuildingList();
        ASSERT_EQ(buildings.size(), 3u);
        // The starting point of the reachability checks below; if it were cut off from the mesh,
        // they would fail together.
        const glm::vec3 home = map.GetBuildingMovePos(map.CASTLE());
        for (fen::GameObject* building : buildings) {
            SCOPED_TRACE(building->Name());
            ASSERT_NE(building->GetComponent<BuildingBase>(), nullptr);
            EXPECT_NE(building->GetComponent<BuildingBase>()->FireEffect(), nullptr);
            fen::Transform* points = building->GetTransform().Find("MOVE_POS");
            ASSERT_NE(points, nullptr);
            // Without this an empty group would skip the loop and pass unchecked.
            ASSERT_GT(points->ChildCount(), 0u);
            for (std::size_t i = 0; i < points->ChildCount(); ++i) {
                const glm::vec3 p = points->GetChild(i)->Position();
                ExpectOnMesh(*mesh, p, building->Name() + " approach point " + std::to_string(i));
                ExpectReachable(*mesh, home, p, building->Name() + " approach point " + std::to_string(i));
            }
        }

        const auto tiles = map.TileList();
        // A lower bound, so a map may have more tiles.
        EXPECT_GE(tiles.size(), 12u);
        for (fen::GameObject* tile : tiles) {
            EXPECT_NE(tile->GetComponent<TileBase>(), nullptr) << tile->Name();
            ExpectOnMesh(*mesh, tile->GetTransform().Position(), tile->Name());
            ExpectReachable(*mesh, home, tile->GetTransform().Position(), tile->Name());
        }

        fen::Transform* routes = map.MAP()->GetTransform().Find("SPAWN_SHIP_POS");
        ASSERT_NE(routes, nullptr);
        ASSERT_GT(routes->ChildCount(), 0u);
        for (std::size_t i = 0; i < routes->ChildCount(); ++i) {
            fen::Transform* route = routes->GetChild(i);
            // The routes must still be switched off when the map has just loaded.
            EXPECT_FALSE(route->GetGameObject().ActiveSelf()) << route->GetGameObject().Name();
            for (const char* point : {"START", "END", "SPAWN_TILE"}) {
                EXPECT_NE(route->Find(point), nullptr) << route->GetGameObject().Name() << " has no " << point;
            }
            // A missing node has already been reported above; the test only avoids using the null
            // pointer.
            if (fen::Transform* landing = route->Find("SPAWN_TILE")) {
                ExpectOnMesh(*mesh, landing->Position(), route->GetGameObject().Name() + "/SPAWN_TILE");
                ExpectReachable(*mesh, home, landing->Position(), route->GetGameObject().Name() + "/SPAWN_TILE");
            }
        }
        // The pick is random, so nothing is asked of it except that there is one.
        EXPECT_NE(map.GetShipSpawnRootRand(), nullptr);

        for (int n = 0; n <= 9; ++n) {
            const std::string path = "SPAWN_POS/HERO_KIND_" + std::to_string(n);
            fen::Transform* point = map.MAP()->GetTransform().Find(path);
            ASSERT_NE(point, nullptr) << path;
            ExpectOnMesh(*mesh, point->Position(), path);
            ExpectReachable(*mesh, home, point->Position(), path);
        }
        fen::Transform* enemies = map.MAP()->GetTransform().Find("SPAWN_ENEMY_POS");
        ASSERT_NE(enemies, nullptr);
        ASSERT_GT(enemies->ChildCount(), 0u);
        for (std::size_t i = 0; i < enemies->ChildCount(); ++i) {
            ExpectOnMesh(*mesh, enemies->GetChild(i)->Position(), enemies->GetChild(i)->GetGameObject().Name());
            ExpectReachable(*mesh, home, enemies->GetChild(i)->Position(),
                            enemies->GetChild(i)->GetGameObject().Name());
        }

        for (const fen::LogRecord& record : e.Log()->Records()) {
            EXPECT_NE(record.level, fen::LogLevel::Error) << record.text;
            // Catches messages that say ERROR but were logged at a milder level; the match is
            // case-sensitive.
            EXPECT_EQ(record.text.find("ERROR"), std::string::npos) << record.text;
        }
    }
}

// Stage 1's troops fall to the king alone before they can kill him: he outlives all of them attacking him at once and
// never blocked, while he cuts them down one swing at a time, their blocks costing him swings at their rates.
TEST(ShippedMapLoad, StageOnesTroopsFallToTheKingAloneBeforeTheyCanKillHim) {
    fen::ProcessState::ResetAll();
    DataTableManager::Instance().SetTextSource(MakeDirectoryTextSource(fen::test::SourceAssetsDir()));
    ASSERT_TRUE(DataTableManager::Instance().LoadTable()) << DataTableManager::Instance().LastError();
    const TableHeroData* king = TableHeroManager::Instance().GetHeroData(1, 1);
    ASSERT_NE(king, nullptr);
    const auto* ships = TableStageSpawnManager::Instance().GetStageSpawnData(1);
    ASSERT_NE(ships, nullptr);
    float swings = 0.0f;
    float damagePerKingSwing = 0.0f;
    for (const StageSpawnData* ship : *ships) {
        const EnemyMilitaryData* troop =
            TableEnemyMilitaryManager::Instance().GetMilitaryData(ship->i64SpawnEnemyMilitaryID);
        ASSERT_NE(troop, nullptr);
        // A copy, so the commander can be added to the soldiers without changing the table row.
        std::vector<std::int64_t> kinds = troop->i64ArrSolID;
        kinds.push_back(troop->i64CommanderID);
        for (std::int64_t kind : kinds) {
            // An id of zero or less is not looked up, and a kind with no row is passed over as
            // well.
            const TableSoldierEnemyData* enemy =
                kind > 0 ? TableSoldierEnemyManager::Instance().GetSoldierData(kind) : nullptr;
            if (enemy == nullptr) {
                continue;
            }
            // Whole-number division rounded up: 250 health against 100 attack gives 349 / 100 = 3
            // hits, and exactly 200 health gives 299 / 100 = 2. The king's attack must not be
            // zero.
            const auto hits = static_cast<float>((enemy->i64HP + king->i64Attack - 1) / king->i64Attack);
            // The block rate is a percentage: 3 hits at a rate of 25 cost 3 / 0.75 = 4 swings. A
            // rate of 100 would divide by zero.
            swings += hits / (1.0f - enemy->fBlockRate / 100.0f);
            // Attack speeds are used as rates, so their ratio is the enemy's attacks per king's
            // swing: attack 10 at speed 1.5 against a king at speed 2 adds 7.5 damage a swing.
            damagePerKingSwing += static_cast<float>(enemy->i64Attack) * enemy->fAttackSpeed / king->fAttackSpeed;
        }
    }
    // Guards against a stage whose troops were all passed over, which would meet the next check
    // with zero damage.
    EXPECT_GT(swings, 0.0f);
    // The full damage is charged for the whole fight, although fallen enemies would stop hitting,
    // so this is a stricter bound than the real fight. With 40 swings at 7.5 damage the king would
    // need more than 300 health.
    EXPECT_LT(swings * damagePerKingSwing, static_cast<float>(king->i64HP))
        << swings << " swings against " << damagePerKingSwing << " damage a swing";
    fen::ProcessState::ResetAll();
}

}  // namespace
}  // namespace battle_test
