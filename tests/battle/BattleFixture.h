#pragma once
// A headless battlefield for the character tests: a 50 x 50 flat navigation field (x and z from -10 to 40, the
// world origin on it), a soldier template with a collider and an agent, one without an agent, soldier rows, and a
// small military that updates its members once per frame before every other component, as the game stage does.

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "battle/BattleWorld.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/units/BattleCharUser.h"
#include "battle/units/BattleMilitaryBase.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavMeshAgent.h"
#include "support/FrameProbes.h"

namespace battle_test {

inline constexpr const char* kSolPath = "Character/Soldier/TestSol";
inline constexpr const char* kNoAgentPath = "Character/Soldier/NoAgent";
inline constexpr std::int64_t kSolKind = 101;
inline constexpr float kSolSpeed = 3.0f;

using fen::test::OnUpdate;

// The formation of the tests: spot i stands 1.5 * (i + 1) to the +x side of its base point.
inline glm::vec3 SpotOffset(int spot) {
    return {1.5f * static_cast<float>(spot + 1), 0.0f, 0.0f};
}

// A squad: a commander and soldiers by spot. As a player squad its soldiers are forced into MOVE by their unit
// processors and stand by the tile at the end; as an enemy squad they follow directly and keep the default last
// spot, the world origin.
class FakeMilitary : public BattleMilitaryBase {
  public:
    explicit FakeMilitary(bool bPlayer) : m_bPlayer(bPlayer) {}

    std::unique_ptr<BattleCharUser> commander;
    std::vector<std::unique_ptr<BattleCharUser>> soldiers;
    glm::vec3 tile{0.0f};
    float speed = kSolSpeed;
    int followOrders = 0;

    void Update() {
        if (commander) {
            commander->Update();
        }
        for (auto& soldier : soldiers) {
            soldier->Update();
        }
    }

    int SpotOf(BattleCharUser* battleChar) const {
        for (std::size_t i = 0; i < soldiers.size(); ++i) {
            if (soldiers[i].get() == battleChar) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    BattleCharUser* GetCommanderBattleChar() override { return commander.get(); }
    bool IsCommander(BattleCharUser* battleChar) override {
        return commander != nullptr && battleChar == commander.get();
    }
    void OnSoldierFollowCommander() override {
        ++followOrders;
        for (auto& soldier : soldiers) {
            if (m_bPlayer) {
                if (fen::GameObject* obj = soldier->OBJECT()) {
                    obj->GetComponent<DefenderProcessor>()->OnMoveFollowCommander();
                }
            } else {
                soldier->GetCharMoveProcessor()->OnFollowCommander(GetSolLastTilePos(soldier.get()));
            }
        }
    }
    void OnDie(BattleCharUser* /*battleChar*/) override {}
    float GetSpeed(BattleCharUser* /*battleChar*/) override { return speed; }
    glm::vec3 GetTargetSolPosByCommander(glm::vec3 v3CommanderPos, int iSolIndex) override {
        return v3CommanderPos + SpotOffset(iSolIndex);
    }
    glm::vec3 GetFollowCommadnerMilitaryPos(BattleCharUser* battleChar) override {
        const glm::vec3 at = commander->OBJECT()->GetTransform().Position();
        const int spot = SpotOf(battleChar);
        return spot < 0 ? at : GetTargetSolPosByCommander(at, spot);
    }
    glm::vec3 GetSolLastTilePos(BattleCharUser* battleChar) override {
        if (!m_bPlayer) {
            return BattleMilitaryBase::GetSolLastTilePos(battleChar);
        }
        const int spot = SpotOf(battleChar);
        return spot < 0 ? tile : tile + SpotOffset(spot);
    }

  private:
    bool m_bPlayer;
};

class BattleField {
  public:
    BattleField() {
        m_world.CopyFixtures();
        battle_test::WorldModules modules;
        modules.input = false;
        modules.battle = false;
        m_world.Start(modules);
        m_stage = &m_world.MakeStage<OnUpdate>("BattleField", "Stage", false, true);
        m_stage->call = [this] {
            if (before) {
                before();
            }
            for (FakeMilitary* military : m_militaries) {
                military->Update();
            }
            if (after) {
                after();
            }
        };
        m_late = &GetEngine().CreateObject("Late").AddComponent<OnUpdate>();

        auto row = std::make_unique<TableSoldierData>();
        row->i64Kind = kSolKind;
        row->i64HP = 120;
        row->fBlockRate = 10.0f;
        row->i64Attack = 7;
        row->fAttackSpeed = 1.25f;
        row->fSearchRange = 6.0f;
        row->fAttackRange = 2.0f;
        row->fAttackKnockBack = 0.5f;
        row->fMoveSpeed = kSolSpeed;
        row->fMoveAniSpeed = 1.1f;
        row->sortType = DEFENDER_SORT::SPEAR;
        TableSoldierManager::Instance().SetData(std::move(row));
    }

    fen::Engine& GetEngine() { return m_world.GetEngine(); }
    void Step(int frames = 1) { m_world.Step(frames); }
    // Runs the function in the next frame's Update after every military, then lets that frame finish.
    void InLateUpdate(std::function<void()> call) {
        m_late->call = std::move(call);
        Step();
        m_late->call = nullptr;
    }

    // A character of the template at the position, in the military, with a player unit processor when asked.
    std::unique_ptr<BattleCharUser> MakeChar(FakeMilitary& military, glm::vec3 at, bool bDefender = true,
                                             const char* path = kSolPath) {
        auto battleChar = std::make_unique<BattleCharUser>();
        battleChar->InitChar(&military, path, at, kSolSpeed, glm::vec4(0.2f, 0.4f, 1.0f, 1.0f));
        if (bDefender && battleChar->OBJECT() != nullptr) {
            battleChar->OBJECT()->AddComponent<DefenderProcessor>().Init(battleChar.get(), DEFENDER_TYPE::SOLDIER,
                                                                         kSolKind, 1);
        }
        return battleChar;
    }

    // A squad on the field: the commander at `at`, its soldiers on their follow spots.
    FakeMilitary& MakeMilitary(bool bPlayer, glm::vec3 at, int soldierCount) {
        m_owned.push_back(std::make_unique<FakeMilitary>(bPlayer));
        FakeMilitary& military = *m_owned.back();
        military.tile = at;
        military.commander = MakeChar(military, at, bPlayer);
        for (int i = 0; i < soldierCount; ++i) {
            military.soldiers.push_back(MakeChar(military, at + SpotOffset(i), bPlayer));
        }
        m_militaries.push_back(&military);
        return military;
    }

    // Called in the stage's update before and after the militaries.
    std::function<void()> before;
    std::function<void()> after;

  private:
    BattleWorld m_world;
    OnUpdate* m_stage = nullptr;
    OnUpdate* m_late = nullptr;
    std::vector<std::unique_ptr<FakeMilitary>> m_owned;
    std::vector<FakeMilitary*> m_militaries;
};

inline DefenderProcessor* Processor(BattleCharUser& battleChar) {
    return battleChar.OBJECT()->GetComponent<DefenderProcessor>();
}

inline glm::vec3 At(BattleCharUser& battleChar) {
    return battleChar.OBJECT()->GetTransform().Position();
}

// Ground positions compared on x and z: agents stand on the mesh, which Recast lays a little above the ground.
inline ::testing::AssertionResult OnGroundAt(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.z - expected.z) <= tolerance &&
        std::abs(actual.y - expected.y) < 0.2f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

}  // namespace battle_test
