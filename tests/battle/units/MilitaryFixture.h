#pragma once
// A headless game field for the militaries: a 60 x 60 navigation square, a map whose nine tiles lie on a 3 x 3
// grid 12 apart around the castle at the origin (the middle row raised by `tileRise`), hero start points by the
// tiles, hero kinds 1 to 9 that carry twelve soldiers, a soldier kind, and a fresh save. The game stage's order is
// kept: the player registry and the enemy registry update first in every frame.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "battle/BattleWorld.h"
#include "battle/map/MapManager.h"
#include "battle/map/TileBase.h"
#include "battle/map/TouchManager.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace military_test {

inline constexpr std::int64_t kSolKind = 101;
inline constexpr int kHeroKinds = 9;
inline constexpr float kHeroSpeed = 6.0f;

using battle_test::Children;
using battle_test::Node;
using battle_test::StageUpdate;

// Tile n (0..8) sits at column n % 3 and row n / 3; tile 4 is the castle's.
inline glm::vec3 TilePos(int n, float rise = 0.0f) {
    return {12.0f * static_cast<float>(n % 3 - 1), n / 3 == 1 ? rise : 0.0f, 12.0f * static_cast<float>(n / 3 - 1)};
}

// Start point n (1..9) lies 2 from tile n - 1: the king's by the castle's tile, then the others in order.
inline int StartTile(int n) {
    static constexpr int order[] = {4, 0, 1, 2, 3, 5, 6, 7, 8};
    return order[n - 1];
}

inline std::string MapTemplate(float rise) {
    std::vector<std::string> tiles;
    for (int n = 0; n < 9; ++n) {
        tiles.push_back(
            Node("Tile_" + std::to_string(n), TilePos(n, rise), R"(, "components": [{"type": "MeshRenderer"}])"));
    }
    std::vector<std::string> points;
    for (int n = 1; n <= 9; ++n) {
        points.push_back(Node("HERO_KIND_" + std::to_string(n), TilePos(StartTile(n)) + glm::vec3(2.0f, 0.0f, 1.0f)));
    }
    const std::string castle = Node("Castle", glm::vec3(0.0f), Children({Node("MOVE_POS", glm::vec3(0.0f))}));
    return Node("NavMil", glm::vec3(0.0f),
                Children({Node("BUILDING", glm::vec3(0.0f), Children({castle})),
                          Node("TILE_CLICKED", glm::vec3(0.0f), Children(tiles)),
                          Node("SPAWN_POS", glm::vec3(0.0f), Children(points))}));
}

class MilitaryField {
  public:
    explicit MilitaryField(float tileRise = 0.0f) {
        m_world.CopyFixtures();
        m_world.WriteAsset("Scenes/BuildSettings.json", R"({"scenes": ["Main", "NavMil"]})");
        m_world.WriteAsset("Scenes/NavMil.json", battle_test::NavScene("NavMil"));
        m_world.WriteAsset("Map/NavMil.json", MapTemplate(tileRise));
        m_world.WriteAsset("Material/Tile/TileMaterial_Base.mat", R"({"color": [1, 1, 1, 1], "blend": "alpha"})");
        for (int n = 1; n <= kHeroKinds; ++n) {
            m_world.WriteAsset(
                "Material/Tile/TileMaterial_Military_" + std::to_string(n) + ".mat",
                R"({"blend": "alpha", "color": [)" + std::to_string(0.1f * static_cast<float>(n)) + ", 0.2, 0.9, 1]}");
        }
        m_world.Start();

        auto map = std::make_unique<TableMapData>();
        map->iMapIdx = 1;
        map->strPrefabPath = "NavMil";
        TableMapManager::Instance().SetData(std::move(map));
        for (int kind = 1; kind <= kHeroKinds; ++kind) {
            auto row = std::make_unique<TableHeroData>();
            row->i64Kind = kind;
            row->i32Level = 1;
            row->i64HP = 500;
            row->fAttackSpeed = 1.0f;
            row->fMoveSpeed = kHeroSpeed;
            row->fMoveAniSpeed = 1.0f;
            row->iSoldierCount = 12;
            row->strPrefabPath = "TestHero";
            TableHeroManager::Instance().SetData(std::move(row));
        }
        auto sol = std::make_unique<TableSoldierData>();
        sol->i64Kind = kSolKind;
        sol->i64HP = 100;
        sol->fAttackSpeed = 1.0f;
        sol->fMoveSpeed = 3.0f;
        sol->fMoveAniSpeed = 1.0f;
        sol->strPrefabPath = "TestSol";
        TableSoldierManager::Instance().SetData(std::move(sol));
        EXPECT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_world.DataDir()));

        m_stage = &m_world.MakeStage<StageUpdate>();
        m_stage->work = [] {
            PlayerMilitaryManager::Instance().Update();
            EnemyMilitaryManager::Instance().Update();
        };
    }

    fen::Engine& GetEngine() { return m_world.GetEngine(); }
    std::filesystem::path DataDir() const { return m_world.DataDir(); }
    void Step(int frames = 1) { m_world.Step(frames); }
    std::int64_t Frame() { return m_world.Frame(); }
    fen::ScopedLogCapture& Log() { return m_log; }
    StageUpdate& Stage() { return *m_stage; }

    // Runs the function in the next frame's stage update, before the militaries, then lets the frame finish.
    void InFrame(std::function<void()> call) {
        m_stage->before = std::move(call);
        Step();
        m_stage->before = nullptr;
    }

    // Loads the map through its routine; false when it never loaded.
    bool LoadMap() {
        InFrame([&] { m_stage->StartCoroutine(MapManager::Instance().LoadMap()); });
        return m_world.StepUntil([] { return MapManager::Instance().IS_MAP_LOADED(); });
    }

    // Hires and places heroes 2..heroCount (the king always exists) and gives each military `soldiers` soldiers.
    static void SaveHeroes(int heroCount, int soldiers) {
        LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
        if (heroes.GetHeroInfo(1) == nullptr) {
            heroes.InsertHeroInfo(1, 1);
        }
        for (int kind = 2; kind <= heroCount; ++kind) {
            heroes.InsertHeroInfo(kind, kind);
            heroes.UpdateUIPosIdx(kind, kind - 2, true);
        }
        for (int kind = 1; kind <= heroCount; ++kind) {
            for (int i = 0; i < soldiers; ++i) {
                LocalDBSoldierManager::Instance().InsertSoldierInfo(kind, kSolKind, i, i);
            }
        }
    }

    // Builds the militaries in a frame's stage update, as the game stage's load step does.
    void InitMilitary() {
        InFrame([] { BattleServices::Instance().InitMilitary(); });
    }

    // Steps until every character of every military stands still (move state NONE), at most maxFrames; the frames
    // taken, or -1.
    int StepUntilSettled(int maxFrames) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            Step();
            if (AllSettled()) {
                return frame;
            }
        }
        return -1;
    }

    static bool AllSettled() {
        const auto* militaries = PlayerMilitaryManager::Instance().Militaries();
        for (const auto& [id, military] : *militaries) {
            for (BattleCharUser* member : military->GetMilitaryObjList()) {
                if (member->GetCharMoveProcessor()->CURRENT_MOVE_STATE() != CHAR_MOVE_STATE::NONE) {
                    return false;
                }
            }
        }
        return true;
    }

    static BattleMilitary_Defender* Military(std::int64_t id) {
        return PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(id);
    }
    static fen::Transform* CommanderT(std::int64_t id) {
        return &Military(id)->GetCommanderBattleChar()->OBJECT()->GetTransform();
    }
    static TileBase* Tile(int n) {
        return MapManager::Instance().TileList()[static_cast<std::size_t>(n)]->GetComponent<TileBase>();
    }

  private:
    fen::ScopedLogCapture m_log;
    battle_test::BattleWorld m_world;
    StageUpdate* m_stage = nullptr;
};

inline glm::vec3 At(BattleCharUser* battleChar) {
    return battleChar->OBJECT()->GetTransform().Position();
}

// Ground positions compared on x and z: agents stand on the mesh, which Recast lays a little above the ground.
inline ::testing::AssertionResult OnGroundAt(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

}  // namespace military_test
