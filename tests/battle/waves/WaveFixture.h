#pragma once
// A headless sea front for the waves: a 60 x 60 navigation square, a map with the castle at the origin and ship
// routes that sail along -z from START to END and land at SPAWN_TILE, an enemy soldier kind, a ship template, the
// fade material and a fresh save. The game stage's order is kept: in every frame's first update the enemy registry
// updates, then the wave timer runs, both through the battle interface as the game stage calls them.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "battle/BattleWorld.h"
#include "battle/map/MapManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "battle/waves/ShipEnemySpawn.h"
#include "battle/waves/StageSpawnManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/tables/TableEnemyMilitaryManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "shell/Services/BattleServices.h"
#include "support/TempDir.h"

namespace wave_test {

inline constexpr std::int64_t kEnemyKind = 501;
inline constexpr const char* kEnemyTemplate = "Character_Enemy/Soldier/TestEnemy";
inline constexpr const char* kShipPath = "Map/Ship/TestShip";
// Every route sails 10 along -z.
inline constexpr float kRouteLength = 10.0f;

using battle_test::Children;
using battle_test::Node;
using battle_test::StageUpdate;

// Route r starts at x = 8 r, z = 20 + extra, ends at z = 10 and lands at z = 8.
inline std::string Route(int r, float extra) {
    const float x = 8.0f * static_cast<float>(r);
    return Node("ROUTE_" + std::to_string(r), glm::vec3(0.0f),
                Children({Node("START", glm::vec3(x, 0.0f, 10.0f + kRouteLength + extra)),
                          Node("END", glm::vec3(x, 0.0f, 10.0f)), Node("SPAWN_TILE", glm::vec3(x, 0.0f, 8.0f))}));
}

inline std::string MapTemplate(int routes, float extra) {
    std::vector<std::string> list;
    for (int r = 0; r < routes; ++r) {
        list.push_back(Route(r, extra));
    }
    const std::string castle = Node("Castle", glm::vec3(0.0f), Children({Node("MOVE_POS", glm::vec3(0.0f))}));
    return Node("Sea", glm::vec3(0.0f),
                Children({Node("BUILDING", glm::vec3(0.0f), Children({castle})),
                          Node("SPAWN_SHIP_POS", glm::vec3(0.0f), routes > 0 ? Children(list) : "")}));
}

struct FieldOptions {
    int routes = 1;
    // Added to every route's length.
    float extraLength = 0.0f;
};

class WaveField {
  public:
    explicit WaveField(FieldOptions options = {}) {
        m_world.CopyFixtures();
        m_world.WriteAsset(
            std::string(kEnemyTemplate) + ".json",
            fen::test::ReadFile(battle_test::BattleWorld::FixturesDir() / "Character/Soldier/TestSol.json"));
        m_world.WriteAsset(
            std::string(kShipPath) + ".json",
            R"({"name": "TestShip", "components": [{"type": "MeshRenderer", "materials": ["Map/Ship/TestShipMaterial"]}]})");
        m_world.WriteAsset("Map/Ship/TestShipMaterial.mat", R"({"color": [1, 1, 1, 1]})");
        m_world.WriteAsset("Map/Ship/ShipFadeMaterial.mat", R"({"blend": "alpha", "color": [1, 1, 1, 1]})");
        m_world.WriteAsset("Scenes/BuildSettings.json", R"({"scenes": ["Main", "Sea"]})");
        m_world.WriteAsset("Scenes/Sea.json", battle_test::NavScene("Sea"));
        m_world.WriteAsset("Map/Sea.json", MapTemplate(options.routes, options.extraLength));
        m_world.WriteAsset("Material/Tile/TileMaterial_Base.mat", R"({"color": [1, 1, 1, 1], "blend": "alpha"})");
        battle_test::WorldModules modules;
        modules.widgets = true;
        m_world.Start(modules);

        auto map = std::make_unique<TableMapData>();
        map->iMapIdx = 1;
        map->strPrefabPath = "Sea";
        TableMapManager::Instance().SetData(std::move(map));
        auto enemy = std::make_unique<TableSoldierEnemyData>();
        enemy->i64Kind = kEnemyKind;
        enemy->i64HP = 100;
        enemy->fAttackSpeed = 1.0f;
        enemy->fSearchRange = 4.0f;
        enemy->fAttackRange = 1.0f;
        enemy->fMoveSpeed = 2.0f;
        enemy->fMoveAniSpeed = 1.0f;
        enemy->strPrefabPath = "TestEnemy";
        enemy->sortType = ENEMY_SORT::INFANTRY;
        TableSoldierEnemyManager::Instance().SetData(std::move(enemy));
        EXPECT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_world.DataDir()));
        DefineManager::Instance().IN_GAME_STATE = IN_GAME_STATE::IN_GAME_PLAY;
        DefineManager::Instance().IN_GAME_SUB_STATE = IN_GAME_SUB_STATE::PLAY;

        m_stage = &m_world.MakeStage<StageUpdate>();
        m_stage->work = [] {
            BattleServices::Instance().UpdateEnemyMilitary();
            BattleServices::Instance().SpawnEnemyMilitary();
        };
        m_stage->StartCoroutine(MapManager::Instance().LoadMap());
        EXPECT_TRUE(m_world.StepUntil([] { return MapManager::Instance().IS_MAP_LOADED(); }));
        m_log->Clear();
    }

    fen::Engine& GetEngine() { return m_world.GetEngine(); }
    void Step(int frames = 1) { m_world.Step(frames); }
    std::int64_t Frame() { return m_world.Frame(); }
    fen::ScopedLogCapture& Log() { return m_log; }
    StageUpdate& Stage() { return *m_stage; }

    // Runs the function in the next frame's stage update, before the battle's work, then lets the frame finish.
    void InFrame(std::function<void()> call) {
        m_stage->before = std::move(call);
        Step();
        m_stage->before = nullptr;
    }

    // The battle of the stage starts in the next frame, whose wave timer is the first to run.
    void StartWave(int stage) {
        InFrame([stage] {
            BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::STAGE_ING);
            StageSpawnManager::Instance().InitWave(stage);
        });
    }

    // Steps until the number of ships sailed reaches count, at most maxFrames; the frame it happened in, or -1.
    std::int64_t StepUntilSailed(int count, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            if (StageSpawnManager::Instance().CURRENT_SPAWN_COUNT() >= count) {
                return Frame();
            }
        }
        return -1;
    }

    static std::size_t ShipsAtSea() {
        const auto* ships = StageSpawnManager::Instance().SHIP_LIST();
        return ships != nullptr ? ships->size() : 0;
    }
    static BattleMilitary_Enemy* Landed(std::int64_t troop) {
        return EnemyMilitaryManager::Instance().GetMilitary(troop);
    }

  private:
    fen::ScopedLogCapture m_log;
    battle_test::BattleWorld m_world;
    StageUpdate* m_stage = nullptr;
};

// A ship row of stage `stage`.
inline void AddSpawnRow(int stage, float interval, std::int64_t troop, float speed = 0.2f,
                        const char* path = kShipPath) {
    auto row = std::make_unique<StageSpawnData>();
    row->i64StageID = stage;
    row->fSpawnInterval = interval;
    row->i64SpawnEnemyMilitaryID = troop;
    row->fShipSpeed = speed;
    row->strShipPrefabPath = path;
    TableStageSpawnManager::Instance().SetData(std::move(row));
}

// A troop: its commander and `soldiers` soldiers of the kind in the first spots, the other spots empty.
inline void AddTroop(std::int64_t troop, int soldiers, std::int64_t commanderKind = kEnemyKind,
                     std::int64_t soldierKind = kEnemyKind) {
    auto row = std::make_unique<EnemyMilitaryData>();
    row->i64MilitaryID = troop;
    row->i64CommanderID = commanderKind;
    row->i64ArrSolID.assign(12, 0);
    for (int i = 0; i < soldiers; ++i) {
        row->i64ArrSolID[static_cast<std::size_t>(i)] = soldierKind;
    }
    TableEnemyMilitaryManager::Instance().SetData(std::move(row));
}

}  // namespace wave_test
