// Both sides' state machines on the game field, frame by frame: the approach on its circle with the yaw of the
// previous visit, the swing and the decision after it, the retarget and the sight check from the 30th frame, the
// back step, the walk home after a swing 5.0 from the tile, the first march on a building.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderCombatState.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/ai/EnemyState.h"
#include "battle/combat/AnimationTimeCheckManager.h"
#include "battle/units/MilitaryFixture.h"
#include "battle/waves/BattleUtilManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/runtime/Random.h"

using namespace military_test;

namespace {

constexpr std::int64_t kWalker = 501;   // walks to its attack position
constexpr std::int64_t kStander = 502;  // waits for its target to come within reach
constexpr std::int64_t kStepper = 503;  // steps back after a swing
constexpr std::int64_t kChaser = 201;   // a player soldier that walks to its foe and chases it
constexpr std::int64_t kHomer = 202;    // a player soldier that walks home after a swing far from its tile
constexpr std::int64_t kKeeper = 203;   // the same without the walk home
constexpr std::uint64_t kSeed = 7;
const glm::vec3 kKingAt(2.0f, 0.0f, 3.0f);

// A player soldier kind with its own flags, standing with the test template.
void AddSoldierRow(std::int64_t kind, bool bSearchMove, bool bAttackMove, bool bAttackReturnTile) {
    auto row = std::make_unique<TableSoldierData>();
    row->i64Kind = kind;
    row->i64HP = 100;
    row->fAttackSpeed = 1.0f;
    row->fSearchRange = 8.0f;
    row->fAttackRange = 3.0f;
    row->fMoveSpeed = 3.0f;
    row->fMoveAniSpeed = 1.0f;
    row->strPrefabPath = "TestSol";
    row->sortType = DEFENDER_SORT::INFANTRY;
    row->bSearchMove = bSearchMove;
    row->bAttackMove = bAttackMove;
    row->bAttackReturnTile = bAttackReturnTile;
    TableSoldierManager::Instance().SetData(std::move(row));
}

void AddEnemyRow(std::int64_t kind, bool bSearchMove, bool bSearchBackStep) {
    auto row = std::make_unique<TableSoldierEnemyData>();
    row->i64Kind = kind;
    row->i64HP = 100;
    row->i64Attack = 5;
    row->fAttackSpeed = 1.0f;
    row->fSearchRange = 8.0f;
    row->fAttackRange = 1.5f;
    row->fMoveSpeed = 3.0f;
    row->fMoveAniSpeed = 1.0f;
    row->sortType = ENEMY_SORT::INFANTRY;
    row->bSearchMove = bSearchMove;
    row->bAttackMove = false;
    row->bSearchBackStep = bSearchBackStep;
    TableSoldierEnemyManager::Instance().SetData(std::move(row));
}

std::unique_ptr<INGAME_ENEMY_INFO> Member(BattleMilitary_Enemy& military, int spot, glm::vec3 at, std::int64_t kind) {
    auto info = std::make_unique<INGAME_ENEMY_INFO>();
    info->SOLDIER_UNIQUE_ID = "enemy-" + std::to_string(military.MILITARY_ID()) + "-" + std::to_string(spot);
    info->SetMILITARY_ID(military.MILITARY_ID());
    info->SetMILITARY_POS_IDX(spot);
    auto battleChar = std::make_unique<BattleCharUser>();
    battleChar->InitChar(&military, "Character/Soldier/TestSol", at, 3.0f, glm::vec4(1.0f));
    battleChar->OBJECT()->AddComponent<AIProcessor>().Init(battleChar.get(), kind);
    info->SetSOLDIER(std::move(battleChar));
    return info;
}

// A troop of a commander alone in the enemy registry.
BattleCharUser* Land(int id, glm::vec3 at, std::int64_t kind) {
    auto military = std::make_unique<BattleMilitary_Enemy>(id);
    BattleMilitary_Enemy& out = *military;
    out.SetCommander(Member(out, 0, at, kind));
    EnemyMilitaryManager::Instance().Militaries().Set(id, std::move(military));
    return out.GetCommanderBattleChar();
}

AIProcessor* Enemy(BattleCharUser* unit) {
    return unit->OBJECT()->GetComponent<AIProcessor>();
}
DefenderProcessor* Defender(BattleCharUser* unit) {
    return unit->OBJECT()->GetComponent<DefenderProcessor>();
}

// Moves a unit at once, agent and all.
void Place(BattleCharUser* unit, glm::vec3 at) {
    if (fen::NavMeshAgent* agent = unit->GetCharMoveProcessor()->NAV_MESH_AGENT()) {
        agent->Warp(at);
    }
    unit->OBJECT()->GetTransform().SetPosition(at);
}

float HorizontalDistance(glm::vec3 a, glm::vec3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// The point of the approach circle at a yaw in degrees.
glm::vec3 OnCircle(glm::vec3 center, float radius, float yaw) {
    return center + glm::vec3(radius * std::sin(glm::radians(yaw)), 0.0f, radius * std::cos(glm::radians(yaw)));
}

// The king alone (or with heroes and soldiers) standing on its tile; heroes see nothing with their rows' range 0.
class UnitStateTest : public ::testing::Test {
  protected:
    void SetUp() override { NewField(); }
    void TearDown() override { fen::Random::SetDefault(nullptr); }

    // The militaries on their tiles, the king moved off the world origin (an approach point is measured from
    // there), and the draws started afresh.
    void Build(int heroes, int soldiers, std::int64_t solKind = kSolKind) {
        ASSERT_TRUE(m_field->LoadMap());
        MilitaryField::SaveHeroes(heroes, 0);
        for (int kind = 1; kind <= heroes; ++kind) {
            for (int i = 0; i < soldiers; ++i) {
                LocalDBSoldierManager::Instance().InsertSoldierInfo(kind, solKind, i, i);
            }
        }
        m_field->InitMilitary();
        ASSERT_GT(m_field->StepUntilSettled(600), 0);
        Place(King(), kKingAt);
        fen::Random::SetDefault(std::make_unique<fen::Random>(kSeed));
    }
    void NewField(float rise = 0.0f) {
        m_field.reset();
        m_field = std::make_unique<MilitaryField>(rise);
        AddEnemyRow(kWalker, true, false);
        AddEnemyRow(kStander, false, false);
        AddEnemyRow(kStepper, true, true);
        AddSoldierRow(kChaser, true, true, false);
        AddSoldierRow(kHomer, false, false, true);
        AddSoldierRow(kKeeper, false, false, false);
    }
    static BattleCharUser* King() { return MilitaryField::Military(1)->GetCommanderBattleChar(); }

    std::unique_ptr<MilitaryField> m_field;
};

TEST_F(UnitStateTest, AnEnemyApproachesOnItsCircleSwingsInItsWindowAndUsesThePreviousYawNextTime) {
    Build(1, 0);
    BattleCharUser* king = King();
    const glm::vec3 kingAt = At(king);
    fen::Random expected(kSeed);
    BattleCharUser* unit = Land(40, kingAt + glm::vec3(6.0f, 0.0f, 0.0f), kWalker);
    AIProcessor* ai = Enemy(unit);
    ASSERT_EQ(ai->CURRENT_STATE(), ENEMY_STATE::IDLE);

    m_field->Step();  // the idle search finds the king
    ASSERT_EQ(ai->CURRENT_STATE(), ENEMY_STATE::MOVE_ATTACK_POS);
    EXPECT_EQ(ai->ENEMY_INFO()->ATTACK_TARGET(), king->OBJECT());
    // The first visit walks at yaw 0, on the circle of 1.5 / 3 * 2 around the king, and draws the next yaw.
    EXPECT_EQ(ai->ENEMY_INFO()->ATTACK_MOVE_POS(), OnCircle(kingAt, 1.0f, 0.0f));
    auto* approach = static_cast<EnemyState::StateMoveAttackPos*>(ai->GetState(ENEMY_STATE::MOVE_ATTACK_POS));
    const float yaw1 = expected.Range(0.0f, 360.0f);
    EXPECT_EQ(approach->RandPosValue(), yaw1);

    int frames = 0;
    while (ai->CURRENT_STATE() == ENEMY_STATE::MOVE_ATTACK_POS && frames < 300) {
        m_field->Step();
        ++frames;
    }
    // Within reach it swings, even before the walk is over.
    ASSERT_EQ(ai->CURRENT_STATE(), ENEMY_STATE::ATTACK);
    EXPECT_LE(glm::distance(At(unit), kingAt), 1.5f);
    EXPECT_GT(glm::distance(At(unit), kingAt), 1.3f);  // one frame walks 0.1
    EXPECT_EQ(unit->GetAniProcessor()->GetCurrentSubAni(), CHAR_SUB_ANI::ATTACK);

    // The swing runs until its window has opened and closed; then, the king still in sight, idle.
    const AnimationTimeCheckManager& timing = AnimationTimeCheckManager::Instance();
    bool bWindowSeen = false;
    frames = 0;
    while (ai->CURRENT_STATE() == ENEMY_STATE::ATTACK && frames < 300) {
        m_field->Step();
        bWindowSeen = bWindowSeen || timing.IsAttackTiming(unit->OBJECT(), ENEMY_SORT::INFANTRY);
        ++frames;
    }
    EXPECT_TRUE(bWindowSeen);
    ASSERT_EQ(ai->CURRENT_STATE(), ENEMY_STATE::IDLE);
    EXPECT_EQ(unit->GetAniProcessor()->GetCurrentSubAni(), CHAR_SUB_ANI::NONE);

    m_field->Step();  // the next visit walks at the yaw drawn at the first entry
    ASSERT_EQ(ai->CURRENT_STATE(), ENEMY_STATE::MOVE_ATTACK_POS);
    const glm::vec3 second = ai->ENEMY_INFO()->ATTACK_MOVE_POS();
    EXPECT_NEAR(HorizontalDistance(second, OnCircle(At(king), 1.0f, yaw1)), 0.0f, 1e-5f);
    EXPECT_EQ(approach->RandPosValue(), expected.Range(0.0f, 360.0f));
}

TEST_F(UnitStateTest, TheRetargetAndTheSightCheckStartAtTheThirtiethFrameAndTheRetargetIsNeverReset) {
    Build(2, 0);
    BattleCharUser* king = King();
    BattleCharUser* hero = MilitaryField::Military(2)->GetCommanderBattleChar();
    const glm::vec3 kingAt = At(king);
    BattleCharUser* unit = Land(41, kingAt + glm::vec3(5.0f, 0.0f, 0.0f), kStander);
    AIProcessor* ai = Enemy(unit);
    m_field->Step();
    ASSERT_EQ(ai->CURRENT_STATE(), ENEMY_STATE::MOVE_ATTACK_POS);
    ASSERT_EQ(ai->ENEMY_INFO()->ATTACK_TARGET(), king->OBJECT());
    // A nearer player unit, still out of reach: only the retarget takes it.
    Place(hero, At(unit) + glm::vec3(0.0f, 0.0f, 3.0f));
    m_field->Step(29);
    EXPECT_EQ(ai->ENEMY_INFO()->ATTACK_TARGET(), king->OBJECT()) << "29 frames: 0.99999 s";
    m_field->Step();
    EXPECT_EQ(ai->ENEMY_INFO()->ATTACK_TARGET(), hero->OBJECT()) << "the 30th frame";
    EXPECT_EQ(ai->CURRENT_STATE(), ENEMY_STATE::MOVE_ATTACK_POS);

    // Past the second, the sight check runs every frame: both gone from sight, the unit marches in the next.
    Place(hero, kingAt + glm::vec3(-20.0f, 0.0f, 0.0f));
    Place(king, kingAt + glm::vec3(-20.0f, 0.0f, 3.0f));
    m_field->Step();
    EXPECT_EQ(ai->ENEMY_INFO()->ATTACK_TARGET(), nullptr);
    EXPECT_EQ(ai->CURRENT_STATE(), ENEMY_STATE::MOVE);

    // Seen again: a new visit, whose first frame already retargets (the accumulator was kept) to the nearer one.
    ai->ENEMY_INFO()->SetATTACK_TARGET(king->OBJECT());
    ai->ChangeState(ENEMY_STATE::MOVE_ATTACK_POS, false);
    Place(hero, At(unit) + glm::vec3(0.0f, 0.0f, 3.0f));
    Place(king, At(unit) + glm::vec3(0.0f, 0.0f, -6.0f));
    auto* approach = static_cast<EnemyState::StateMoveAttackPos*>(ai->GetState(ENEMY_STATE::MOVE_ATTACK_POS));
    EXPECT_EQ(approach->TargetRangeCheckAccumTime(), 0.0f);
    m_field->Step();
    EXPECT_EQ(ai->ENEMY_INFO()->ATTACK_TARGET(), hero->OBJECT());
    EXPECT_GT(approach->TargetRefreshAccumTime(), 1.0f);
}

TEST_F(UnitStateTest, AStanderAttacksOnlyOnceItsTargetComesWithinReach) {
    Build(1, 0);
    BattleCharUser* king = King();
    BattleCharUser* unit = Land(42, At(King()) + glm::vec3(4.0f, 0.0f, 0.0f), kStander);
    AIProcessor* ai = Enemy(unit);
    m_field->Step(10);
    EXPECT_EQ(ai->CURRENT_STATE(), ENEMY_STATE::MOVE_ATTACK_POS);
    EXPECT_EQ(unit->GetCharMoveProcessor()->CURRENT_MOVE_STATE(), CHAR_MOVE_STATE::NONE);
    Place(king, At(unit) + glm::vec3(-1.4f, 0.0f, 0.0f));
    m_field->Step();
    EXPECT_EQ(ai->CURRENT_STATE(), ENEMY_STATE::ATTACK);
}

TEST_F(UnitStateTest, ABackStepGoesOneAwayAtTwoAndAHalfFacingTheFoeUnlessATileEdgeIsInTheWay) {
    struct Case {
        const char* name;
        float rise;
        bool bMoves;
    };
    const std::vector<Case> cases = {{"flat", 0.0f, true}, {"a step of 0.5 behind", 0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewField(c.rise);
        Build(1, 0);
        BattleCharUser* king = King();
        // The king's tile row is the raised one; the unit stands on it 0.6 from the edge to the row behind.
        const glm::vec3 stand(0.0f, 0.0f, -5.4f);
        Place(king, stand + glm::vec3(0.0f, 0.0f, 1.0f));
        BattleCharUser* unit = Land(43, stand, kStepper);
        AIProcessor* ai = Enemy(unit);
        ai->ENEMY_INFO()->SetATTACK_TARGET(king->OBJECT());
        ai->ChangeState(ENEMY_STATE::ATTACK, false);
        int frames = 0;
        while (ai->CURRENT_STATE() == ENEMY_STATE::ATTACK && frames < 300) {
            m_field->Step();
            ++frames;
        }
        ASSERT_EQ(ai->CURRENT_STATE(), ENEMY_STATE::BACK_STEP);
        CharMoveProcessor* move = unit->GetCharMoveProcessor();
        EXPECT_EQ(move->SPEED_BALANCE(), 2.5f);
        auto* step = static_cast<EnemyState::StateBackStep*>(ai->GetState(ENEMY_STATE::BACK_STEP));
        EXPECT_NEAR(step->MoveDir().z, -1.0f, 1e-4f);
        const glm::vec3 from = At(unit);
        frames = 0;
        while (ai->CURRENT_STATE() == ENEMY_STATE::BACK_STEP && frames < 300) {
            m_field->Step();
            ++frames;
        }
        EXPECT_NE(ai->CURRENT_STATE(), ENEMY_STATE::BACK_STEP);
        EXPECT_EQ(move->SPEED_BALANCE(), 1.0f);
        EXPECT_NEAR(HorizontalDistance(At(unit), from), c.bMoves ? 1.0f : 0.0f, 0.05f);
        // Afterwards it still faces the foe it backed away from.
        EXPECT_NEAR(unit->LAST_MOVE_DIR().y, 1.0f, 1e-4f);
    }
}

TEST_F(UnitStateTest, TheFirstMarchTakesARandomBuildingAndLaterOnesTheNearest) {
    Build(1, 0);
    // Far from the king: nothing in sight.
    BattleCharUser* unit = Land(44, glm::vec3(-20.0f, 0.0f, -20.0f), kWalker);
    AIProcessor* ai = Enemy(unit);
    auto* idle = static_cast<EnemyState::StateIdle*>(ai->GetState(ENEMY_STATE::IDLE));
    EXPECT_TRUE(idle->FirstBuildingTarget());
    m_field->Step();
    EXPECT_EQ(ai->CURRENT_STATE(), ENEMY_STATE::MOVE);
    EXPECT_FALSE(idle->FirstBuildingTarget());
    const glm::vec3 castleApproach = MapManager::Instance().GetBuildingMovePos(MapManager::Instance().CASTLE());
    EXPECT_EQ(ai->ENEMY_INFO()->MOVE_TARGET(), castleApproach);
    EXPECT_EQ(unit->GetCharMoveProcessor()->FINAL_CHAR_POS(), castleApproach);

    // Back to idle later, it takes the nearest alive building.
    ai->ChangeState(ENEMY_STATE::IDLE, false);
    m_field->Step();
    EXPECT_EQ(ai->CURRENT_STATE(), ENEMY_STATE::MOVE);
    EXPECT_EQ(ai->ENEMY_INFO()->MOVE_TARGET(), castleApproach);
}

TEST_F(UnitStateTest, APlayerSoldierSentHomeAtFivePointZeroFromItsTileButNotAtFourPointNineNine) {
    struct Case {
        const char* name;
        float distance;
        bool bReturnTile;
        DEFENDER_STATE after;
    };
    const std::vector<Case> cases = {
        {"5.0 away", 5.0f, true, DEFENDER_STATE::MOVE},
        {"4.99 away", 4.99f, true, DEFENDER_STATE::IDLE},
        {"5.0 away, the row keeps it", 5.0f, false, DEFENDER_STATE::IDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewField();
        Build(1, 1, c.bReturnTile ? kHomer : kKeeper);
        BattleMilitary_Defender* military = MilitaryField::Military(1);
        BattleCharUser* soldier = military->GetMilitarySolListByIndex().front()->SOLDIER();
        DefenderProcessor* unit = Defender(soldier);
        const glm::vec3 tile = military->OWN_TILE()->GetTransform().Position();
        Place(soldier, tile + glm::vec3(c.distance, 0.0f, 0.0f));
        ASSERT_EQ(unit->GetOwnTileDistanceXZ(), c.distance);
        // A foe in sight that does nothing of its own.
        BattleCharUser* foe = Land(46, At(soldier) + glm::vec3(0.0f, 0.0f, 1.0f), kWalker);
        Enemy(foe)->SetEnabled(false);
        unit->DEFENDER_INFO()->SetATTACK_TARGET(foe->OBJECT());
        unit->ChangeState(DEFENDER_STATE::ATTACK, false);
        EXPECT_EQ(soldier->GetAniProcessor()->GetAnimator()->GetFloat("AttackBlend"), 0.0f);
        int frames = 0;
        while (unit->CURRENT_STATE() == DEFENDER_STATE::ATTACK && frames < 300) {
            m_field->Step();
            ++frames;
        }
        EXPECT_EQ(unit->CURRENT_STATE(), c.after);
    }
}

TEST_F(UnitStateTest, APlayerUnitApproachesAnEnemyOnItsCircleAndSwingsWithTheChaseBlend) {
    Build(1, 1, kChaser);
    BattleCharUser* soldier = MilitaryField::Military(1)->GetMilitarySolListByIndex().front()->SOLDIER();
    DefenderProcessor* unit = Defender(soldier);
    BattleCharUser* foe = Land(47, At(soldier) + glm::vec3(0.0f, 0.0f, 6.0f), kWalker);
    Enemy(foe)->SetEnabled(false);
    m_field->Step();
    ASSERT_EQ(unit->CURRENT_STATE(), DEFENDER_STATE::MOVE_ATTACK_POS);
    EXPECT_EQ(unit->DEFENDER_INFO()->ATTACK_TARGET(), foe->OBJECT());
    // Two thirds of the reach of 3 around the foe, at yaw 0 on the first visit.
    EXPECT_EQ(unit->DEFENDER_INFO()->ATTACK_MOVE_POS(), OnCircle(At(foe), 2.0f, 0.0f));
    auto* approach = static_cast<Defender_State::StateMoveAttackPos*>(unit->GetState(DEFENDER_STATE::MOVE_ATTACK_POS));
    const float yaw1 = approach->RandPosValue();
    int frames = 0;
    while (unit->CURRENT_STATE() == DEFENDER_STATE::MOVE_ATTACK_POS && frames < 300) {
        m_field->Step();
        ++frames;
    }
    ASSERT_EQ(unit->CURRENT_STATE(), DEFENDER_STATE::ATTACK);
    EXPECT_FLOAT_EQ(soldier->GetAniProcessor()->GetAnimator()->GetFloat("AttackBlend"), 0.85f);
    frames = 0;
    while (unit->CURRENT_STATE() == DEFENDER_STATE::ATTACK && frames < 300) {
        m_field->Step();
        ++frames;
    }
    ASSERT_EQ(unit->CURRENT_STATE(), DEFENDER_STATE::IDLE);
    // The next visit walks to the point at the yaw drawn at the first entry, on the same circle.
    m_field->Step();
    ASSERT_EQ(unit->CURRENT_STATE(), DEFENDER_STATE::MOVE_ATTACK_POS);
    EXPECT_NEAR(HorizontalDistance(unit->DEFENDER_INFO()->ATTACK_MOVE_POS(), OnCircle(At(foe), 2.0f, yaw1)), 0.0f,
                1e-5f);
}

}  // namespace
