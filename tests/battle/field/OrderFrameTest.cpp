// A player military's order on a shipped map, frame by frame, through the registry and a tile tap: when the
// commander finds its path, when its soldiers follow and peel off, when the walk ends; and when a fallen commander's
// tile lets go.

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "FieldFixture.h"
#include "battle/MoveFrameRecord.h"
#include "battle/ai/DefenderProcessor.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Renderer.h"

using namespace field_test;

namespace {

using S = CHAR_MOVE_STATE;
constexpr std::int64_t kHero = 2;

using battle_test::FrameRecord;

bool AllSoldiers(const FrameRecord& r, S state) {
    for (S s : r.soldiers) {
        if (s != state) {
            return false;
        }
    }
    return !r.soldiers.empty();
}

// Map 1 with the king and hero 2 leading three soldiers, standing on their tiles.
class OrderFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(field.LoadMap());
        LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
        heroes.InsertHeroInfo(1, 1);
        heroes.InsertHeroInfo(kHero, kHero);
        heroes.UpdateUIPosIdx(kHero, 0, true);
        for (int i = 0; i < 3; ++i) {
            LocalDBSoldierManager::Instance().InsertSoldierInfo(kHero, 4, i, i);
        }
        field.InitMilitary();
        ASSERT_GT(field.StepUntilSettled(600), 0);
        military = ShippedField::Military(kHero);
        ASSERT_NE(military, nullptr);
        field.Stage().before = [this] {
            const fen::NavMeshAgent* agent = Commander()->GetCharMoveProcessor()->NAV_MESH_AGENT();
            m_arrived = !agent->HasPath() && agent->Velocity() == glm::vec3(0.0f);
            if (tap) {
                tap();
                tap = nullptr;
            }
        };
        field.Stage().after = [this] {
            FrameRecord r;
            r.commander = Commander()->GetCharMoveProcessor()->CURRENT_MOVE_STATE();
            for (INGAME_SOL_INFO* sol : military->GetMilitarySolListByIndex()) {
                r.soldiers.push_back(sol->SOLDIER()->GetCharMoveProcessor()->CURRENT_MOVE_STATE());
            }
            r.commanderRemaining = Commander()->GetCharMoveProcessor()->NAV_MESH_AGENT()->RemainingDistance();
            r.arrivedBefore = m_arrived;
            frames.push_back(r);
            if (afterTap) {
                afterTap();
                afterTap = nullptr;
            }
        };
    }
    void TearDown() override {
        field.Stage().before = nullptr;
        field.Stage().after = nullptr;
    }

    BattleCharUser* Commander() const { return military->GetCommanderBattleChar(); }

    // The free tile farthest from the military's own.
    TileBase* FarTile() const {
        TileBase* best = nullptr;
        float far = 0.0f;
        const glm::vec3 from = military->OWN_TILE()->GetTransform().Position();
        for (fen::GameObject* tile : MapManager::Instance().TileList()) {
            const float d = glm::distance(tile->GetTransform().Position(), from);
            if (!tile->GetComponent<TileBase>()->IsOwnMilitaryExist() && d > far) {
                far = d;
                best = tile->GetComponent<TileBase>();
            }
        }
        return best;
    }

    // The player's two taps, as the touch hands them over: the commander, then the tile.
    static void Tap(std::int64_t id, TileBase* tile) {
        TouchManager::Instance().OnSelectedObj(ShippedField::CommanderT(id));
        TouchManager::Instance().OnSelectedObj(&tile->GetTransform());
    }

    ShippedField field{1};
    BattleMilitary_Defender* military = nullptr;
    std::function<void()> tap;       // in the next stage update, before the militaries
    std::function<void()> afterTap;  // in the next stage update, after the militaries
    std::vector<FrameRecord> frames;

  private:
    bool m_arrived = false;
};

TEST_F(OrderFrameTest, ATappedOrderLeadsTheSoldiersWhoPeelOffUnderFiveAndStopTheUpdateAfterArrival) {
    TileBase* target = FarTile();
    ASSERT_NE(target, nullptr);
    S commanderAtTap = S::NONE;
    std::vector<S> soldiersAtTap;
    tap = [&] {
        Tap(kHero, target);
        commanderAtTap = Commander()->GetCharMoveProcessor()->CURRENT_MOVE_STATE();
        for (INGAME_SOL_INFO* sol : military->GetMilitarySolListByIndex()) {
            soldiersAtTap.push_back(sol->SOLDIER()->GetCharMoveProcessor()->CURRENT_MOVE_STATE());
        }
    };
    field.Step(900);

    // The tap, picked before the updates: the commander searches until its own update, which finds the path and
    // sends the soldiers after it; they follow from their update in the same frame.
    EXPECT_EQ(commanderAtTap, S::FIND_PATH);
    EXPECT_EQ(soldiersAtTap, std::vector<S>(3, S::NONE));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].commander, S::MOVE);
    EXPECT_TRUE(AllSoldiers(frames[0], S::MOVE_FOLLOW_COMMANDER));
    EXPECT_EQ(military->OWN_TILE(), target);

    std::size_t release = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        if (frames[f].commanderRemaining < 5.0f) {
            release = f;
            break;
        }
        EXPECT_TRUE(AllSoldiers(frames[f], S::MOVE_FOLLOW_COMMANDER)) << "frame " << f;
    }
    ASSERT_GT(release, 10u);
    EXPECT_TRUE(AllSoldiers(frames[release], S::FINAL_POS)) << "frame " << release;
    EXPECT_EQ(frames[release].commander, S::FINAL_POS);

    std::size_t arrival = 0;
    for (std::size_t f = release + 1; f < frames.size(); ++f) {
        if (frames[f].arrivedBefore) {
            arrival = f;
            break;
        }
        EXPECT_EQ(frames[f].commander, S::FINAL_POS) << "frame " << f;
    }
    ASSERT_GT(arrival, release);
    EXPECT_EQ(frames[arrival].commander, S::NONE);
    EXPECT_TRUE(OnGroundAt(At(Commander()), target->GetTransform().Position()));
    EXPECT_EQ(Commander()->OBJECT()->GetComponent<DefenderProcessor>()->CURRENT_STATE(), DEFENDER_STATE::IDLE);
    for (INGAME_SOL_INFO* sol : military->GetMilitarySolListByIndex()) {
        EXPECT_EQ(sol->SOLDIER()->GetCharMoveProcessor()->CURRENT_MOVE_STATE(), S::NONE);
        EXPECT_TRUE(OnGroundAt(At(sol->SOLDIER()), sol->SOLDIER()->GetCharMoveProcessor()->FINAL_CHAR_POS()));
    }
    EXPECT_EQ(field.Errors(), std::vector<std::string>{});
}

TEST_F(OrderFrameTest, ATapAfterTheUpdatesWaitsInFindPathUntilTheCommandersNextUpdate) {
    TileBase* target = FarTile();
    ASSERT_NE(target, nullptr);
    afterTap = [&] { Tap(kHero, target); };
    field.Step();
    EXPECT_EQ(Commander()->GetCharMoveProcessor()->CURRENT_MOVE_STATE(), S::FIND_PATH);
    EXPECT_TRUE(AllSoldiers(frames.back(), S::NONE));
    field.Step();
    EXPECT_EQ(frames.back().commander, S::MOVE);
    EXPECT_TRUE(AllSoldiers(frames.back(), S::MOVE_FOLLOW_COMMANDER));
}

TEST_F(OrderFrameTest, AWalkShorterThanFiveReleasesTheSoldiersInTheUpdateThatFindsThePath) {
    TileBase* target = FarTile();
    ASSERT_NE(target, nullptr);
    // The commander is put down 3 short of the tile, on the mesh, where the agent takes it at once.
    const glm::vec3 to = target->GetTransform().Position();
    const glm::vec3 from = military->OWN_TILE()->GetTransform().Position();
    const glm::vec3 near = to + 3.0f * glm::normalize(glm::vec3(from.x - to.x, 0.0f, from.z - to.z));
    fen::NavMeshAgent* agent = Commander()->GetCharMoveProcessor()->NAV_MESH_AGENT();
    ASSERT_TRUE(agent->Warp(near));
    ASSERT_LT(glm::distance(glm::vec2(At(Commander()).x, At(Commander()).z), glm::vec2(to.x, to.z)), 5.0f);
    tap = [&] { Tap(kHero, target); };
    field.Step();
    EXPECT_EQ(frames.back().commander, S::MOVE);
    EXPECT_LT(frames.back().commanderRemaining, 5.0f);
    EXPECT_TRUE(AllSoldiers(frames.back(), S::FINAL_POS));
    field.Step();
    EXPECT_EQ(frames.back().commander, S::FINAL_POS);
    ASSERT_GT(field.StepUntilSettled(600), 0);
    EXPECT_TRUE(OnGroundAt(At(Commander()), to));
}

// Kills the commander once, in the fixed step or after every update.
class Killer : public fen::Component {
  public:
    std::function<void()> inFixedStep;
    std::function<void()> inLateUpdate;

  protected:
    void FixedUpdate() override {
        if (inFixedStep) {
            inFixedStep();
            inFixedStep = nullptr;
        }
    }
    void LateUpdate() override {
        if (inLateUpdate) {
            inLateUpdate();
            inLateUpdate = nullptr;
        }
    }
};

TEST_F(OrderFrameTest, AFallenCommandersTileShowsTheBaseMaterialAfterTheFirstTileUpdateThatFollows) {
    struct Case {
        const char* when;
        bool atPhysicsStep;
        int framesToBase;  // frames stepped after the death's own frame until the tile shows the base material
    };
    for (const Case c : {Case{"physics step", true, 0}, Case{"after the tiles' update", false, 1}}) {
        SCOPED_TRACE(c.when);
        TileBase* tile = military->OWN_TILE();
        fen::Renderer* renderer = tile->GetGameObject().GetComponent<fen::Renderer>();
        ASSERT_EQ(renderer->SharedMaterial(), MapManager::Instance().GetTileMilitaryMat(kHero));
        auto kill = [this] {
            Commander()->OnDie();
            military->OnDie(Commander());
        };
        Killer& killer = field.GetEngine().CreateObject("Killer").AddComponent<Killer>();
        (c.atPhysicsStep ? killer.inFixedStep : killer.inLateUpdate) = kill;
        field.Step();
        EXPECT_EQ(Commander()->GetAniProcessor()->GetCurrentBaseAni(), CHAR_BASE_ANI::DIE);
        if (c.framesToBase == 1) {
            EXPECT_EQ(renderer->SharedMaterial(), MapManager::Instance().GetTileMilitaryMat(kHero));
            field.Step();
        }
        EXPECT_EQ(renderer->SharedMaterial(), MapManager::Instance().TILE_BASE_MATERIAL());
        EXPECT_FALSE(tile->IsOwnMilitaryExist());
        // The battle's end revives the military and it takes its tile again.
        military->OnStageEnd();
        EXPECT_EQ(tile->GetOwnMilitary(), military);
        ASSERT_GT(field.StepUntilSettled(600), 0);
    }
}

}  // namespace
