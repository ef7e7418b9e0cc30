// Battle characters on the test field: spawn pose, headings, death and revival, and a member whose template is
// missing.

#include <gtest/gtest.h>

#include "battle/BattleFixture.h"
#include "battle/units/TouchBattleCharInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Renderer.h"

namespace battle_test {
namespace {

// Heading 0 and forward +z describe one pose: a direction's two components are world x and z, so
// (0, 1) in LAST_MOVE_DIR means +z.
TEST(BattleCharTest, AFreshCharacterStandsAtItsSpawnFacingPlusZWithItsPartsSetUp) {
    BattleField field;
    FakeMilitary& military = field.MakeMilitary(true, {5, 0, 5}, 0);
    BattleCharUser& battleChar = *military.commander;
    // ASSERT ends the test here when there is no object, since the checks below dereference it.
    ASSERT_NE(battleChar.OBJECT(), nullptr);

    EXPECT_TRUE(OnGroundAt(At(battleChar), {5, 0, 5}));
    EXPECT_EQ(battleChar.LOOK_ANGLE(), 0.0f);
    EXPECT_EQ(battleChar.LAST_MOVE_DIR(), glm::vec2(0, 1));
    EXPECT_TRUE(fen::Math::Equal(battleChar.OBJECT()->GetTransform().Forward(), glm::vec3(0, 0, 1)));
    EXPECT_EQ(battleChar.ORIGIN_SCALE(), glm::vec3(1.5f));
    EXPECT_EQ(battleChar.MILITARY(), &military);
    EXPECT_EQ(battleChar.GetAniProcessor()->GetCurrentBaseAni(), CHAR_BASE_ANI::IDLE);
    EXPECT_EQ(battleChar.GetAniProcessor()->GetCurrentSubAni(), CHAR_SUB_ANI::NONE);
    EXPECT_EQ(battleChar.GetCharMoveProcessor()->CURRENT_MOVE_STATE(), CHAR_MOVE_STATE::NONE);

    const fen::NavMeshAgent* agent = battleChar.GetCharMoveProcessor()->NAV_MESH_AGENT();
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->IsActiveAndEnabled());
    // With an angular speed of 0 the agent does no turning of its own; the heading comes from the
    // character's calls, such as RotateObj and MoveDir.
    EXPECT_EQ(agent->AngularSpeed(), 0.0f);
    EXPECT_EQ(agent->Acceleration(), 50.0f);
    EXPECT_EQ(agent->StoppingDistance(), 0.0f);
    EXPECT_EQ(agent->AvoidanceType(), fen::ObstacleAvoidanceType::Good);

    const auto* touch = battleChar.OBJECT()->GetComponent<TouchBattleCharInfo>();
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->BATTLE_CHAR(), &battleChar);
    // The path line exists, hidden, in the squad's colour, with a material of its own.
    auto* line = battleChar.OBJECT()->GetComponent<fen::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->Enabled());
    EXPECT_EQ(line->GetMaterial()->Color(), glm::vec4(0.2f, 0.4f, 1.0f, 1.0f));
    // The loaded material must still be white. Had the squad's blue been written to it instead of
    // to the line's own material, it would show here.
    EXPECT_EQ(fen::LoadMaterial("Material/MoveLineMaterial")->Color(), glm::vec4(1.0f));
}

// Headings run from 0 up towards 360 degrees, not from -180 to 180: (1, 0) gives 90, and (-1, 0)
// gives 270 rather than -90.
TEST(BattleCharTest, RotateObjTurnsFromPlusZTowardsPlusXAndAZeroDirectionKeepsTheHeading) {
    BattleField field;
    BattleCharUser& battleChar = *field.MakeMilitary(true, {5, 0, 5}, 0).commander;
    // dir holds world x and z, tipX is the tilt in degrees about the body's own x axis, and the
    // last two fields are the pose expected after the call.
    struct Case {
        glm::vec2 dir;
        float tipX;
        float heading;
        glm::vec3 forward;
    };
    // The rows share one character, so their order matters. Each {0, 0} row expects the heading of
    // the row before it: 45 after (1, 1), then 0 after (0, 1). The direction need not have unit
    // length, as (1, 1) shows. In the last row a tilt of -90 at heading 0 lifts the front from +z
    // to +y.
    const Case cases[] = {
        {{1, 0}, 0, 90, {1, 0, 0}},
        {{0, -1}, 0, 180, {0, 0, -1}},
        {{-1, 0}, 0, 270, {-1, 0, 0}},
        {{1, 1}, 0, 45, {0.70710677f, 0, 0.70710677f}},
        {{0, 0}, 0, 45, {0.70710677f, 0, 0.70710677f}},
        {{0, 1}, 0, 0, {0, 0, 1}},
        {{0, 0}, -90, 0, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        battleChar.RotateObj(c.dir, c.tipX);
        EXPECT_NEAR(battleChar.LOOK_ANGLE(), c.heading, 1e-4f) << c.dir.x << "," << c.dir.y;
        EXPECT_TRUE(fen::Math::Equal(battleChar.OBJECT()->GetTransform().Forward(), c.forward))
            << c.dir.x << "," << c.dir.y;
    }
    // Tipping keeps the heading: facing +x, tipped -90 about its own x, the body's front points up.
    battleChar.RotateObj({1, 0}, 0);
    battleChar.RotateXObj(-90);
    EXPECT_TRUE(fen::Math::Equal(battleChar.OBJECT()->GetTransform().Forward(), glm::vec3(0, 1, 0)));
    // MoveDir shifts the character by direction times distance, so z goes from 5 to 5 - 2 = 3, and
    // it also sets the last direction and the heading.
    battleChar.MoveDir({0, -1}, 2.0f);
    EXPECT_EQ(battleChar.LAST_MOVE_DIR(), glm::vec2(0, -1));
    EXPECT_TRUE(OnGroundAt(At(battleChar), {5, 0, 3}));
    EXPECT_NEAR(battleChar.LOOK_ANGLE(), 180.0f, 1e-4f);
}

TEST(BattleCharTest, DeathDisablesOnceAndTheRevivalStandsTheCharacterUpAgain) {
    BattleField field;
    BattleCharUser& battleChar = *field.MakeMilitary(true, {5, 0, 5}, 0).commander;
    auto* collider = battleChar.OBJECT()->GetComponent<fen::BoxCollider>();
    fen::NavMeshAgent* agent = battleChar.GetCharMoveProcessor()->NAV_MESH_AGENT();
    // The walk gives death something to interrupt, and its +x direction is what the revival has to
    // restore at the end.
    battleChar.GetCharMoveProcessor()->OnMoveTarget({20, 0, 5}, {20, 0, 5}, false, false);
    // One frame would be too few: the first walking direction is measured from the world origin,
    // which from (5, 5) is near (0.71, 0.71). Later frames bring it to (1, 0).
    field.Step(10);
    battleChar.RotateObj({1, 0}, 0);

    battleChar.OnDie();
    EXPECT_EQ(battleChar.GetAniProcessor()->GetCurrentBaseAni(), CHAR_BASE_ANI::DIE);
    EXPECT_FALSE(collider->Enabled());
    EXPECT_FALSE(agent->Enabled());
    EXPECT_EQ(agent->AvoidanceType(), fen::ObstacleAvoidanceType::None);
    EXPECT_EQ(battleChar.GetCharMoveProcessor()->CURRENT_MOVE_STATE(), CHAR_MOVE_STATE::NONE);
    // A second death changes nothing; orders and attacks to the dead are ignored.
    collider->SetEnabled(true);
    // The collider was switched on by hand as a probe: if this call ran the shutdown again, it
    // would be off afterwards.
    battleChar.OnDie();
    EXPECT_TRUE(collider->Enabled());
    // Back to the dead state, so that the revival itself has to enable the collider.
    collider->SetEnabled(false);
    battleChar.GetCharMoveProcessor()->OnMoveTarget({0, 0, 0}, {0, 0, 0}, false, false);
    battleChar.GetCharMoveProcessor()->OnFollowCommander({0, 0, 0});
    battleChar.Attack();
    battleChar.IDLE();
    EXPECT_EQ(battleChar.GetCharMoveProcessor()->CURRENT_MOVE_STATE(), CHAR_MOVE_STATE::NONE);
    EXPECT_EQ(battleChar.GetAniProcessor()->GetCurrentSubAni(), CHAR_SUB_ANI::NONE);
    EXPECT_EQ(battleChar.GetAniProcessor()->GetCurrentBaseAni(), CHAR_BASE_ANI::DIE);
    const glm::vec3 corpse = At(battleChar);
    field.Step(10);
    // The position is compared exactly, because nothing may move the body even though its walk to
    // x = 20 was cut short.
    EXPECT_EQ(At(battleChar), corpse);

    // Tilts the body so that the forward check after Refresh can tell whether the tilt was
    // removed.
    battleChar.RotateXObj(-90);
    battleChar.Refresh();
    EXPECT_EQ(battleChar.GetAniProcessor()->GetCurrentBaseAni(), CHAR_BASE_ANI::IDLE);
    EXPECT_EQ(battleChar.GetAniProcessor()->GetCurrentSubAni(), CHAR_SUB_ANI::NONE);
    EXPECT_EQ(battleChar.GetCharMoveProcessor()->CURRENT_MOVE_STATE(), CHAR_MOVE_STATE::NONE);
    EXPECT_TRUE(collider->Enabled());
    EXPECT_TRUE(agent->IsActiveAndEnabled());
    EXPECT_EQ(agent->AvoidanceType(), fen::ObstacleAvoidanceType::Good);
    // Upright again, facing its last walking direction (+x, towards where it walked).
    EXPECT_TRUE(fen::Math::Equal(battleChar.OBJECT()->GetTransform().Forward(), glm::vec3(1, 0, 0)));
    EXPECT_EQ(battleChar.LAST_MOVE_DIR(), glm::vec2(1, 0));
}

// The bare calls have no checks of their own; they pass by returning although OBJECT() is null.
TEST(BattleCharTest, AMemberWhoseTemplateIsMissingHasNoObjectAndEveryOperationDoesNothing) {
    BattleField field;
    // The capture has to exist before the characters are made, because the messages of interest
    // are logged during their creation.
    fen::ScopedLogCapture log;
    FakeMilitary& military = field.MakeMilitary(true, {5, 0, 5}, 0);
    std::unique_ptr<BattleCharUser> ghost = field.MakeChar(military, {6, 0, 6}, true, "Character/Soldier/Nowhere");
    EXPECT_EQ(ghost->OBJECT(), nullptr);
    EXPECT_EQ(ghost->GetCharMoveProcessor()->NAV_MESH_AGENT(), nullptr);
    // This message is kept for an object that exists but lacks an agent, as in the next test; a
    // missing object must not cause it.
    EXPECT_FALSE(log->Contains("NavMeshAgent is null"));
    ghost->RotateObj({1, 0}, 0);
    ghost->RotateXObj(-90);
    ghost->UpdateObjectPosition({1, 2, 3});
    ghost->Active(false);
    ghost->Update();
    ghost->GetCharMoveProcessor()->OnMoveTarget({9, 0, 9}, {9, 0, 9}, true, true);
    ghost->Update();
    ghost->GetCharMoveProcessor()->Stop();
    ghost->OnDie();
    ghost->Refresh();
    ghost->DestroyObj();
    ghost->Clear();
    field.Step(2);
    // With an object, RotateObj({1, 0}, 0) would have given 90.
    EXPECT_EQ(ghost->LOOK_ANGLE(), 0.0f);
}

TEST(BattleCharTest, ATemplateWithoutAnAgentIsLoggedOnceAndWalksOnlyThroughOrders) {
    BattleField field;
    fen::ScopedLogCapture log;
    FakeMilitary& military = field.MakeMilitary(true, {5, 0, 5}, 0);
    std::unique_ptr<BattleCharUser> stiff = field.MakeChar(military, {6, 0, 6}, false, kNoAgentPath);
    EXPECT_EQ(log->Count("ERROR, NavMeshAgent is null : NoAgent"), 1u);
    CharMoveProcessor* move = stiff->GetCharMoveProcessor();
    move->OnMoveTarget({20, 0, 6}, {20, 0, 6}, false, false);
    EXPECT_EQ(move->CURRENT_MOVE_STATE(), CHAR_MOVE_STATE::FIND_PATH);
    // Without an agent there is no path to find, so updates leave the order in FIND_PATH and it
    // takes Stop to end it.
    for (int i = 0; i < 5; ++i) {
        stiff->Update();
    }
    EXPECT_EQ(move->CURRENT_MOVE_STATE(), CHAR_MOVE_STATE::FIND_PATH);
    EXPECT_EQ(At(*stiff), glm::vec3(6, 0, 6));  // no agent: nothing snaps it
    move->Stop();
    EXPECT_EQ(move->CURRENT_MOVE_STATE(), CHAR_MOVE_STATE::NONE);
    // Still one message after an order, five updates and a stop: it is logged at creation, not at
    // each use.
    EXPECT_EQ(log->Count("NavMeshAgent is null"), 1u);
    // The destroyed object's back-reference is cleared when the character goes first.
    fen::GameObject* obj = stiff->OBJECT();
    // obj was fetched first because the character is gone after this line. No Step may come before
    // the check below, as a frame could remove the object that obj points to.
    stiff.reset();
    EXPECT_EQ(obj->GetComponent<TouchBattleCharInfo>()->BATTLE_CHAR(), nullptr);
}

}  // namespace
}  // namespace battle_test
