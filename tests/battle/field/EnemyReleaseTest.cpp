// An enemy squad on each shipped map: released near their commander's goal, its soldiers head for their military's
// last-tile spot, the world origin. The origin lies off every shipped mesh, so that destination is refused and each
// soldier walks on to its last follow point, or stands where it was released.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FieldFixture.h"
#include "battle/ai/AIProcessor.h"
#include "battle/units/BattleMilitary_Enemy.h"
#include "battle/units/MilitaryFormation.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"

using namespace field_test;

namespace {

using S = CHAR_MOVE_STATE;
constexpr std::int64_t kEnemyKind = 1102;

std::unique_ptr<INGAME_ENEMY_INFO> Member(BattleMilitary_Enemy& military, int spot, glm::vec3 at) {
    const TableSoldierEnemyData* row = TableSoldierEnemyManager::Instance().GetSoldierData(kEnemyKind);
    auto info = std::make_unique<INGAME_ENEMY_INFO>();
    info->SOLDIER_UNIQUE_ID = "enemy-" + std::to_string(spot);
    info->SetMILITARY_ID(military.MILITARY_ID());
    info->SetMILITARY_POS_IDX(spot);
    auto battleChar = std::make_unique<BattleCharUser>();
    battleChar->InitChar(&military, "Character_Enemy/Soldier/" + row->strPrefabPath, at, row->fMoveSpeed,
                         glm::vec4(1.0f));
    AIProcessor& processor = battleChar->OBJECT()->AddComponent<AIProcessor>();
    processor.Init(battleChar.get(), kEnemyKind);
    // The test gives the squad's walk orders itself: the unit's own decisions stay out of it.
    processor.SetEnabled(false);
    info->SetSOLDIER(std::move(battleChar));
    return info;
}

class EnemyReleaseTest : public ::testing::TestWithParam<ShippedMap> {};

TEST_P(EnemyReleaseTest, SoldiersSentTowardTheOffMeshOriginWalkOnToTheirLastFollowPoint) {
    ShippedField field(GetParam().index);
    ASSERT_TRUE(field.LoadMap());
    const fen::NavMesh* mesh = fen::NavigationSystem::Find(field.GetEngine())->ActiveMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_FALSE(mesh->NearestPoint(glm::vec3(0.0f)).has_value()) << "the origin is on the mesh";

    // A troop landed at an enemy start point, led to the castle's approach point.
    auto owned = std::make_unique<BattleMilitary_Enemy>(77);
    BattleMilitary_Enemy& enemy = *owned;
    EnemyMilitaryManager::Instance().Militaries().Set(77, std::move(owned));
    const glm::vec3 landing = MapManager::Instance().GetEnemyStartPosRandom();
    enemy.SetCommander(Member(enemy, 0, landing));
    for (int i = 1; i <= 4; ++i) {
        enemy.AddNewSol(Member(enemy, i, landing + MilitaryFormation::SpotOffset(i)));
    }
    const glm::vec3 goal = MapManager::Instance().GetBuildingMovePos(MapManager::Instance().CASTLE());
    BattleCharUser* commander = enemy.GetCommanderBattleChar();
    const std::vector<INGAME_ENEMY_INFO*> soldiers = enemy.GetMilitarySolListByIndex();
    // Each soldier's follow point when it was released, taken after the frame's updates.
    std::vector<glm::vec3> released(soldiers.size(), glm::vec3(-1.0f));
    std::vector<int> releaseFrame(soldiers.size(), -1);
    int frame = 0;
    field.Stage().before = [&] {
        if (frame == 0) {
            // The squad's order as its state machine gives it: the commander walks, the soldiers follow.
            commander->GetCharMoveProcessor()->OnMoveTarget(goal, goal, true, true);
            for (INGAME_ENEMY_INFO* sol : soldiers) {
                sol->SOLDIER()->GetCharMoveProcessor()->OnFollowCommander(enemy.GetSolLastTilePos(sol->SOLDIER()));
            }
        }
    };
    field.Stage().after = [&] {
        for (std::size_t i = 0; i < soldiers.size(); ++i) {
            CharMoveProcessor* move = soldiers[i]->SOLDIER()->GetCharMoveProcessor();
            if (releaseFrame[i] < 0 && move->CURRENT_MOVE_STATE() != S::MOVE_FOLLOW_COMMANDER) {
                releaseFrame[i] = frame;
                released[i] = move->NAV_MESH_AGENT()->Destination();
            }
        }
        ++frame;
    };
    field.Step(1200);
    field.Stage().before = nullptr;
    field.Stage().after = nullptr;

    EXPECT_EQ(commander->GetCharMoveProcessor()->CURRENT_MOVE_STATE(), S::NONE)
        << ShippedField::Describe(77, *commander) << " from " << landing.x << " " << landing.z;
    EXPECT_TRUE(OnGroundAt(At(commander), goal, 0.05f));
    for (std::size_t i = 0; i < soldiers.size(); ++i) {
        SCOPED_TRACE("soldier " + std::to_string(i));
        CharMoveProcessor* move = soldiers[i]->SOLDIER()->GetCharMoveProcessor();
        ASSERT_GT(releaseFrame[i], 10);
        EXPECT_EQ(move->FINAL_CHAR_POS(), glm::vec3(0.0f));
        EXPECT_EQ(move->CURRENT_MOVE_STATE(), S::NONE);
        // Not at the origin, nor on its way there: on the follow point it had when it was let go.
        EXPECT_GT(glm::length(At(soldiers[i]->SOLDIER())), 5.0f);
        EXPECT_TRUE(OnGroundAt(At(soldiers[i]->SOLDIER()), released[i], 0.05f));
    }
    EXPECT_EQ(field.Errors(), std::vector<std::string>{});
    EnemyMilitaryManager::Instance().Militaries().Clear();
}

INSTANTIATE_TEST_SUITE_P(EachMap, EnemyReleaseTest, ::testing::ValuesIn(kShippedMaps),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
