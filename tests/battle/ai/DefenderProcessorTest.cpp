// The player unit's walking half on the test field: the 3 s walk before it searches, the revival's mend, the
// records filled from the rows, and the state dispatch.

#include <gtest/gtest.h>

#include "battle/BattleFixture.h"
#include "battle/ai/AIProcessor.h"
#include "battle/ai/BATTLE_ENEMY_INFO.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "platform/physics/BoxCollider.h"

namespace battle_test {
namespace {

// The commander is ordered across the field and search counts are compared around the three second
// mark. Counts are read as differences from a baseline, because idle updates have already added to
// them before the walk starts.
TEST(DefenderProcessorTest, AWalkingUnitFirstSearchesAtItsNinetyFirstUpdateOfFloatFrameTime) {
    BattleField field;
    FakeMilitary& military = field.MakeMilitary(true, {-5, 0, 0}, 1);
    field.Step();
    DefenderProcessor* commander = Processor(*military.commander);
    DefenderProcessor* soldier = Processor(*military.soldiers[0]);
    // Idle units search every update.
    const std::int64_t idleSearches = commander->TARGET_SEARCH_PROCESSOR()->SearchCount();
    field.Step();
    EXPECT_EQ(commander->TARGET_SEARCH_PROCESSOR()->SearchCount(), idleSearches + 1);

    military.tile = {35, 0, 0};  // 40 away: a walk of over 13 s
    field.before = [&] {
        commander->OnMoveTarget(military.tile);
        field.before = nullptr;
    };
    // This one step both delivers the order through the hook and runs the first walking update,
    // which is why 89 more steps make 90. Only the commander is given the order, yet the soldier
    // must be in MOVE after the same step.
    field.Step();  // the first update in MOVE, for both
    ASSERT_EQ(commander->CURRENT_STATE(), DEFENDER_STATE::MOVE);
    ASSERT_EQ(soldier->CURRENT_STATE(), DEFENDER_STATE::MOVE);
    // Both baselines are taken after the first walking update, so the checks below cover updates 2
    // to 90 and then the 91st alone.
    const std::int64_t c0 = commander->TARGET_SEARCH_PROCESSOR()->SearchCount();
    const std::int64_t s0 = soldier->TARGET_SEARCH_PROCESSOR()->SearchCount();
    field.Step(89);  // 90 updates: 2.9999986 s walked
    auto* move = static_cast<Defender_State::StateMove*>(commander->GetState(DEFENDER_STATE::MOVE));
    // Ninety float additions of a thirtieth of a second end just short of 3, so the wait is not
    // over yet. The comparison allows 4 float steps, about 0.00000095 here, while 3.0 is about
    // 0.0000014 away, so a timer that had reached exactly 3 would fail.
    EXPECT_FLOAT_EQ(move->MoveStateProgressTime(), 2.9999986f);
    EXPECT_EQ(commander->TARGET_SEARCH_PROCESSOR()->SearchCount(), c0);
    EXPECT_EQ(soldier->TARGET_SEARCH_PROCESSOR()->SearchCount(), s0);
    field.Step();  // the 91st
    EXPECT_EQ(commander->TARGET_SEARCH_PROCESSOR()->SearchCount(), c0 + 1);
    EXPECT_EQ(soldier->TARGET_SEARCH_PROCESSOR()->SearchCount(), s0 + 1);
    field.Step();
    // Once the wait is over the walking unit searches on every update; a search does not start
    // another three seconds.
    EXPECT_EQ(commander->TARGET_SEARCH_PROCESSOR()->SearchCount(), c0 + 2);
    // The timer counts engine time: the game's slow motion does not stretch it.
    EXPECT_EQ(commander->CURRENT_STATE(), DEFENDER_STATE::MOVE);
    EXPECT_EQ(military.commander->GetCharMoveProcessor()->CURRENT_MOVE_SORT(), CHAR_MOVE_SORT::PERSONAL);
    EXPECT_EQ(military.soldiers[0]->GetCharMoveProcessor()->CURRENT_MOVE_SORT(), CHAR_MOVE_SORT::MILITARY);
}

TEST(DefenderProcessorTest, MoveTurnsAvoidanceOffForTheWalkAndItsExitTurnsItBackOn) {
    BattleField field;
    FakeMilitary& military = field.MakeMilitary(true, {0, 0, 0}, 0);
    DefenderProcessor* unit = Processor(*military.commander);
    const fen::NavMeshAgent* agent = military.commander->GetCharMoveProcessor()->NAV_MESH_AGENT();
    military.tile = {10, 0, 0};
    unit->OnMoveTarget(military.tile);
    EXPECT_EQ(unit->DEFENDER_INFO()->MOVE_TARGET(), military.tile);
    // No step has run since the order, so the state change and its avoidance switch must happen
    // inside OnMoveTarget itself.
    EXPECT_EQ(agent->AvoidanceType(), fen::ObstacleAvoidanceType::None);
    EXPECT_TRUE(military.commander->GetCharMoveProcessor()->IS_MOVE_MILITARY());
    // At the pace of the walk above, 40 units in a little over 13 s, these 10 units take roughly
    // 3.4 s or about 100 updates, so 150 leave room to arrive and fall back to IDLE.
    field.Step(150);
    EXPECT_EQ(unit->CURRENT_STATE(), DEFENDER_STATE::IDLE);
    EXPECT_EQ(agent->AvoidanceType(), fen::ObstacleAvoidanceType::Good);
    EXPECT_TRUE(OnGroundAt(At(*military.commander), military.tile));
}

TEST(DefenderProcessorTest, RefreshRefillsTheRecordSetsIdleDirectlyAndUndoesABackStepsSpeedAndAvoidance) {
    BattleField field;
    FakeMilitary& military = field.MakeMilitary(true, {0, 0, 0}, 0);
    DefenderProcessor* unit = Processor(*military.commander);
    CharMoveProcessor* move = military.commander->GetCharMoveProcessor();
    military.tile = {30, 0, 0};
    unit->OnMoveTarget(military.tile);
    field.Step(5);
    // As a back step leaves it when the unit dies in it: doubled speed, avoidance off, a target kept.
    move->SetSPEED_BALANCE(2.5f);
    move->EnableNavMeshColl(false);
    fen::GameObject& foe = field.GetEngine().CreateObject("Foe");
    unit->DEFENDER_INFO()->SetATTACK_TARGET(&foe);
    // Any value below the row's 120 would do; it shows that Refresh refills the record rather than
    // keeping what was left.
    unit->DEFENDER_INFO()->i64HP = 3;

    unit->Refresh();
    EXPECT_EQ(unit->CURRENT_STATE(), DEFENDER_STATE::IDLE);
    EXPECT_EQ(unit->DEFENDER_INFO()->i64HP, 120);
    EXPECT_EQ(unit->DEFENDER_INFO()->MOVE_TARGET(), military.tile);
    EXPECT_EQ(unit->DEFENDER_INFO()->ATTACK_TARGET(), &foe);  // no idle entry ran
    EXPECT_EQ(move->SPEED_BALANCE(), 1.0f);
    EXPECT_EQ(move->NAV_MESH_AGENT()->AvoidanceType(), fen::ObstacleAvoidanceType::Good);
    // The walk goes on, and the idle unit searches every update.
    EXPECT_NE(move->CURRENT_MOVE_STATE(), CHAR_MOVE_STATE::NONE);
    const std::int64_t searches = unit->TARGET_SEARCH_PROCESSOR()->SearchCount();
    field.Step(3);
    // Three updates give three searches at once: the three second wait belongs to MOVE, not to the
    // walk that is still going on under IDLE.
    EXPECT_EQ(unit->TARGET_SEARCH_PROCESSOR()->SearchCount(), searches + 3);
    // The agent is back at the plain row speed, with nothing of the 2.5 balance left in it.
    EXPECT_FLOAT_EQ(move->NAV_MESH_AGENT()->Speed(), kSolSpeed);
}

TEST(DefenderProcessorTest, ADeadUnitRunsNoStateAndAForcedChangeRunsExitAndEntryAgain) {
    BattleField field;
    FakeMilitary& military = field.MakeMilitary(true, {0, 0, 0}, 1);
    DefenderProcessor* unit = Processor(*military.commander);
    EXPECT_TRUE(military.commander->OBJECT()->GetComponent<fen::BoxCollider>()->IsTrigger());
    EXPECT_TRUE(unit->IsCommander());
    EXPECT_FALSE(Processor(*military.soldiers[0])->IsCommander());
    EXPECT_TRUE(unit->IsNavMeshOn());

    military.tile = {30, 0, 0};
    unit->OnMoveTarget(military.tile);
    // Ten updates of a thirtieth make about 0.33 s, enough to tell a running timer from one that
    // has been reset.
    field.Step(10);
    auto* move = static_cast<Defender_State::StateMove*>(unit->GetState(DEFENDER_STATE::MOVE));
    EXPECT_GT(move->MoveStateProgressTime(), 0.3f);
    // Without force, a change to the state already running is ignored, so the timer keeps its
    // value.
    unit->ChangeState(DEFENDER_STATE::MOVE, false);
    EXPECT_GT(move->MoveStateProgressTime(), 0.3f);
    // Forcing the same state enters it afresh: the timer restarts at zero and the path is looked
    // for again.
    unit->ChangeState(DEFENDER_STATE::MOVE, true);
    EXPECT_EQ(move->MoveStateProgressTime(), 0.0f);
    EXPECT_EQ(military.commander->GetCharMoveProcessor()->CURRENT_MOVE_STATE(), CHAR_MOVE_STATE::FIND_PATH);

    military.commander->OnDie();
    EXPECT_FALSE(unit->IsNavMeshOn());
    // The state is set to IDLE because a living idle unit searches every update. Left in MOVE at
    // about 0.33 s it would not search anyway, and an unchanged count would prove nothing about
    // death.
    unit->ChangeState(DEFENDER_STATE::IDLE, false);
    const std::int64_t searches = unit->TARGET_SEARCH_PROCESSOR()->SearchCount();
    field.Step(5);
    EXPECT_EQ(unit->TARGET_SEARCH_PROCESSOR()->SearchCount(), searches);
}

TEST(DefenderProcessorTest, RecordsAreFilledFromTheirRowsAndAMissingRowLeavesThemAsTheyWere) {
    BattleField field;
    BATTLE_DEFENDER_INFO defender;
    // Set before Init to show that filling the record from its row leaves the move target alone.
    defender.SetMOVE_TARGET({1, 2, 3});
    defender.Init(DEFENDER_TYPE::SOLDIER, kSolKind, 7);
    EXPECT_EQ(defender.DEFENDER_TYPE, DEFENDER_TYPE::SOLDIER);
    EXPECT_EQ(defender.SORT, DEFENDER_SORT::SPEAR);
    EXPECT_EQ(defender.i64KIND, kSolKind);
    EXPECT_EQ(defender.i64HP, 120);
    EXPECT_EQ(defender.i64MaxHP, 120);
    EXPECT_EQ(defender.ATTACK, 7);
    EXPECT_EQ(defender.ATTACK_SPEED, 1.25f);
    EXPECT_EQ(defender.SEARCH_RANGE, 6.0f);
    EXPECT_EQ(defender.ATTACK_RANGE, 2.0f);
    EXPECT_EQ(defender.ATTACK_KNOCK_BACK, 0.5f);
    EXPECT_EQ(defender.MOVE_SPEED, kSolSpeed);
    EXPECT_EQ(defender.BLOCK_RATE, 10.0f);
    EXPECT_EQ(defender.i64MilitaryHeroKind, 7);
    EXPECT_EQ(defender.MOVE_TARGET(), glm::vec3(1, 2, 3));
    // A hero without a save row, and a soldier kind the table lacks, keep what the record held.
    defender.Init(DEFENDER_TYPE::HERO, 55, 55);
    // The type is written even when no row is found, so the record now says HERO while its kind
    // and hit points are still the soldier's.
    EXPECT_EQ(defender.DEFENDER_TYPE, DEFENDER_TYPE::HERO);
    EXPECT_EQ(defender.i64KIND, kSolKind);
    EXPECT_EQ(defender.i64HP, 120);

    auto row = std::make_unique<TableSoldierEnemyData>();
    row->i64Kind = 501;
    row->i64HP = 80;
    row->i64Attack = 9;
    row->fAttackSpeed = 0.8f;
    row->fSearchRange = 7.0f;
    row->fAttackRange = 1.5f;
    row->fAttackKnockBack = 2.0f;
    row->fMoveSpeed = 2.25f;
    row->sortType = ENEMY_SORT::CAVALRY;
    // The table takes ownership of the row, so row is null from here on and the values can only be
    // read back through a record.
    TableSoldierEnemyManager::Instance().SetData(std::move(row));
    BATTLE_ENEMY_INFO enemy;
    // The default differs from the row's CAVALRY, so the check after Init can pass only if the
    // sort was really copied.
    EXPECT_EQ(enemy.SORT, ENEMY_SORT::INFANTRY);
    enemy.Init(501);
    EXPECT_EQ(enemy.SORT, ENEMY_SORT::CAVALRY);
    EXPECT_EQ(enemy.i64Kind, 501);
    EXPECT_EQ(enemy.i64HP, 80);
    EXPECT_EQ(enemy.ATTACK, 9);
    // Exact comparison holds even for 0.8, which binary floats cannot represent exactly, because
    // the value is copied without arithmetic.
    EXPECT_EQ(enemy.ATTACK_SPEED, 0.8f);
    EXPECT_EQ(enemy.SEARCH_RANGE, 7.0f);
    EXPECT_EQ(enemy.ATTACK_RANGE, 1.5f);
    EXPECT_EQ(enemy.ATTACK_KNOCK_BACK, 2.0f);
    EXPECT_EQ(enemy.MOVE_SPEED, 2.25f);
    enemy.Init(999);
    // The kind stays 501 instead of becoming 999, so a failed lookup does not leave the new kind
    // beside the old row's values.
    EXPECT_EQ(enemy.i64Kind, 501);
}

}  // namespace
}  // namespace battle_test
