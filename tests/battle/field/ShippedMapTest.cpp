// The largest save on each shipped map: every military claims the tile nearest its start point, and tapped onto
// other tiles as a player would, each walks there and stands in formation within a bounded number of frames.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FieldFixture.h"
#include "battle/units/MilitaryFormation.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"

using namespace field_test;

namespace {

// Frames a squad may take to cross the largest map to its tile and fall in (40 s of game time).
constexpr int kSettleFrames = 1200;

// The commander on its tile and every soldier on the spot it was sent to: its formation spot around the tile,
// turned with the commander's facing when the soldiers peeled off. A spot just past the mesh edge (by a plateau's
// rim) is walked to its nearest mesh point, which must stay close to it.
void ExpectInFormation(BattleMilitary_Defender& military) {
    const fen::NavMesh* mesh = fen::NavigationSystem::Find(*fen::Engine::Current())->ActiveMesh();
    const glm::vec3 tile = military.OWN_TILE()->GetTransform().Position();
    EXPECT_TRUE(OnGroundAt(At(military.GetCommanderBattleChar()), tile)) << "commander " << military.MILITARY_ID();
    for (INGAME_SOL_INFO* sol : military.GetMilitarySolListByIndex()) {
        const DBTableSoldierInfo* row = LocalDBSoldierManager::Instance().GetDBSoldierInfo(sol->SOLDIER_UNIQUE_ID);
        const glm::vec3 spot = sol->SOLDIER()->GetCharMoveProcessor()->FINAL_CHAR_POS();
        const glm::vec3 offset = MilitaryFormation::SpotOffset(row->MILITARY_BATTLE_POS_IDX);
        EXPECT_NEAR(glm::length(glm::vec2(spot.x - tile.x, spot.z - tile.z)), glm::length(offset), 1e-4f)
            << "military " << military.MILITARY_ID() << " spot " << row->MILITARY_BATTLE_POS_IDX;
        const std::optional<glm::vec3> onMesh = mesh->NearestPoint(spot);
        ASSERT_TRUE(onMesh.has_value()) << "military " << military.MILITARY_ID();
        EXPECT_LT(glm::length(glm::vec2(onMesh->x - spot.x, onMesh->z - spot.z)), 1.0f);
        EXPECT_TRUE(OnGroundAt(At(sol->SOLDIER()), *onMesh))
            << ShippedField::Describe(military.MILITARY_ID(), *sol->SOLDIER()) << " military " << military.MILITARY_ID()
            << " spot " << row->MILITARY_BATTLE_POS_IDX;
    }
}

// Each tile has at most one owner, and each military owns the tile it points at.
void ExpectOwnershipConsistent() {
    std::set<TileBase*> seen;
    for (const auto& [id, military] : *PlayerMilitaryManager::Instance().Militaries()) {
        ASSERT_NE(military->OWN_TILE(), nullptr) << id;
        EXPECT_EQ(military->OWN_TILE()->GetOwnMilitary(), military.get()) << id;
        EXPECT_TRUE(seen.insert(military->OWN_TILE()).second) << "tile shared by " << id;
    }
}

TileBase* FirstFreeTile() {
    for (fen::GameObject* tile : MapManager::Instance().TileList()) {
        if (!tile->GetComponent<TileBase>()->IsOwnMilitaryExist()) {
            return tile->GetComponent<TileBase>();
        }
    }
    return nullptr;
}

// Taps the military's commander, then the tile, in one frame: the touch picks before the updates.
void TapMilitaryOntoTile(ShippedField& field, std::int64_t id, TileBase* tile) {
    field.InFrame([&] {
        TouchManager::Instance().OnSelectedObj(ShippedField::CommanderT(id));
        EXPECT_TRUE(ShippedField::Military(id)->IS_SELECTED()) << id;
        TouchManager::Instance().OnSelectedObj(&tile->GetTransform());
    });
    EXPECT_EQ(ShippedField::Military(id)->OWN_TILE(), tile) << id;
    EXPECT_FALSE(PlayerMilitaryManager::Instance().IsSelectedMilitaryExist()) << id;
}

class ShippedMapTest : public ::testing::TestWithParam<ShippedMap> {};

TEST_P(ShippedMapTest, TheLargestSaveClaimsItsTilesAndWalksInFormationToEveryTileItIsSent) {
    ShippedField field(GetParam().index);
    ASSERT_TRUE(field.LoadMap());
    ASSERT_EQ(MapManager::Instance().MAP()->Name(), std::string(GetParam().name) + "(Clone)");
    SaveLargest();
    field.InitMilitary();

    const auto* militaries = PlayerMilitaryManager::Instance().Militaries();
    ASSERT_EQ(militaries->Count(), static_cast<std::size_t>(kHeroCount));
    std::size_t units = 0;
    for (const auto& [id, military] : *militaries) {
        units += military->GetMilitaryObjList().size();
        const glm::vec3 start = MapManager::Instance().GetHeroStartPos(id);
        EXPECT_EQ(military->OWN_TILE(), MapManager::Instance().GetRecentTile(start)) << id;
        for (BattleCharUser* member : military->GetMilitaryObjList()) {
            ASSERT_NE(member->OBJECT(), nullptr) << id;
            EXPECT_TRUE(member->GetCharMoveProcessor()->NAV_MESH_AGENT()->IsOnNavMesh()) << member->OBJECT()->Name();
        }
    }
    EXPECT_EQ(units, 117u);
    ExpectOwnershipConsistent();
    const int claimed = field.StepUntilSettled(kSettleFrames);
    ASSERT_GT(claimed, 0) << ShippedField::Unsettled();
    for (const auto& [id, military] : *militaries) {
        ExpectInFormation(*military);
    }

    // Each military onto a free tile, then each onto the next one's tile, swapping with its owner.
    for (std::int64_t id = 1; id <= kHeroCount; ++id) {
        TileBase* free = FirstFreeTile();
        ASSERT_NE(free, nullptr);
        TapMilitaryOntoTile(field, id, free);
    }
    ExpectOwnershipConsistent();
    const int moved = field.StepUntilSettled(kSettleFrames);
    ASSERT_GT(moved, 0) << ShippedField::Unsettled();
    for (const auto& [id, military] : *militaries) {
        ExpectInFormation(*military);
    }
    for (std::int64_t id = 1; id <= kHeroCount; ++id) {
        TapMilitaryOntoTile(field, id, ShippedField::Military(id % kHeroCount + 1)->OWN_TILE());
    }
    ExpectOwnershipConsistent();
    const int swapped = field.StepUntilSettled(kSettleFrames);
    ASSERT_GT(swapped, 0) << ShippedField::Unsettled();
    for (const auto& [id, military] : *militaries) {
        ExpectInFormation(*military);
    }
    RecordProperty("FramesToSettle",
                   std::to_string(claimed) + " " + std::to_string(moved) + " " + std::to_string(swapped));
    EXPECT_EQ(field.Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EachMap, ShippedMapTest, ::testing::ValuesIn(kShippedMaps),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
