// Stage 1 on the shipped content with a new player's save: the king alone, standing at his start point on the first
// map, wins it under seeds that between them land the troop by every route of the map.

#include <cstdint>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "FieldFixture.h"
#include "battle/waves/BattleUtilManager.h"
#include "battle/waves/StageSpawnManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Random.h"
#include "shell/Services/BattleServices.h"

using namespace field_test;

namespace {

// The route whose landing point lies nearest the point.
std::size_t NearestRoute(glm::vec3 p) {
    fen::Transform* routes = MapManager::Instance().MAP()->GetTransform().Find("SPAWN_SHIP_POS");
    std::size_t best = 0;
    float bestDistance = 1e9f;
    for (std::size_t r = 0; r < routes->ChildCount(); ++r) {
        const float d = glm::distance(routes->GetChild(r)->Find("SPAWN_TILE")->Position(), p);
        if (d < bestDistance) {
            bestDistance = d;
            best = r;
        }
    }
    return best;
}

TEST(StageOneTest, TheKingAloneWinsWhicheverRouteTheTroopLandsBy) {
    std::set<std::size_t> routes;
    std::size_t routeCount = 0;
    // Three seeds whose ships sail by the three routes of the map.
    for (const std::uint64_t seed : {2u, 6u, 7u}) {
        SCOPED_TRACE(seed);
        ShippedField field(1);
        ASSERT_TRUE(field.LoadMap());
        field.InitMilitary();
        ASSERT_EQ(PlayerMilitaryManager::Instance().Militaries()->Count(), 1u);
        ASSERT_GT(field.StepUntilSettled(600), 0);
        routeCount = MapManager::Instance().MAP()->GetTransform().Find("SPAWN_SHIP_POS")->ChildCount();
        fen::Random::SetDefault(std::make_unique<fen::Random>(seed));
        DefineManager::Instance().IN_GAME_STATE = IN_GAME_STATE::IN_GAME_PLAY;
        field.Stage().after = [] { BattleServices::Instance().SpawnEnemyMilitary(); };
        field.InFrame([] { BattleUtilManager::Instance().OnStageStart(1); });
        bool landed = false;
        for (int frame = 0; frame < 2400 && BattleUtilManager::Instance().STAGE_STATE() == STAGE_STATE::STAGE_ING;
             ++frame) {
            field.Step();
            if (!landed && !EnemyMilitaryManager::Instance().Militaries().Empty()) {
                landed = true;
                const auto& [id, troop] = *EnemyMilitaryManager::Instance().Militaries().begin();
                routes.insert(NearestRoute(troop->GetCommanderBattleChar()->OBJECT()->GetTransform().Position()));
            }
        }
        field.Stage().after = nullptr;
        fen::Random::SetDefault(nullptr);
        EXPECT_TRUE(landed);
        EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::NONE) << "the battle never ended";
        EXPECT_TRUE(LocalDBStageInfo::Instance().IsClearStage(1)) << "the king did not win";
    }
    EXPECT_EQ(routes.size(), routeCount) << "the seeds tried did not land by every route";
}

}  // namespace
