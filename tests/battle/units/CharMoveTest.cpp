// Walking on the test field, frame by frame: a commander's order and its followers, short walks, speeds, the first
// walking direction, and an enemy squad released towards the world origin.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "battle/BattleFixture.h"
#include "battle/MoveFrameRecord.h"
#include "platform/core/Math.h"
#include "platform/render/Renderer.h"
#include "shell/Util/UtilManager.h"

namespace battle_test {
namespace {

using S = CHAR_MOVE_STATE;

// Records, in every frame's stage update, what the squad's updates did.
class MoveRecorder {
  public:
    // Hooks the recorder into the field: in each frame the first hook samples arrival and gives a
    // pending order, the squad updates, and the second hook appends a record. Both hooks capture
    // this and the squad by reference, so the recorder must not be copied or moved, and both must
    // live as long as the field is stepped. Assigning the hooks replaces those set earlier.
    MoveRecorder(BattleField& field, FakeMilitary& military) {
        field.before = [this, &military] {
            const fen::NavMeshAgent* agent = military.commander->GetCharMoveProcessor()->NAV_MESH_AGENT();
            // Sampled before the order, which computes a path at once and would hide the standing
            // state. An agent that has not been ordered anywhere also counts as arrived.
            m_arrived = !agent->HasPath() && agent->Velocity() == glm::vec3(0.0f);
            if (order) {
                // The order runs once and is then cleared; an empty function tests as false, so
                // later frames skip it.
                order();
                order = nullptr;
            }
        };
        field.after = [this, &military] {
            FrameRecord r;
            r.commander = military.commander->GetCharMoveProcessor()->CURRENT_MOVE_STATE();
            for (auto& soldier : military.soldiers) {
                r.soldiers.push_back(soldier->GetCharMoveProcessor()->CURRENT_MOVE_STATE());
            }
            r.commanderRemaining = military.commander->GetCharMoveProcessor()->NAV_MESH_AGENT()->RemainingDistance();
            r.arrivedBefore = m_arrived;
            frames.push_back(r);
        };
    }

    // Given in the next stage update, before the squad's own (as a tap is picked before the updates).
    std::function<void()> order;
    // One record per stage update. After a single warm-up Step, index 0 is the idle frame and
    // index 1 the frame of the order.
    std::vector<FrameRecord> frames;

  private:
    // Carries the sample from the hook before the updates to the record made after them in the
    // same frame.
    bool m_arrived = false;
};

// Also true for a squad without soldiers, so it proves something only where the squad has some.
bool AllSoldiers(const FrameRecord& r, S state) {
    for (S s : r.soldiers) {
        if (s != state) {
            return false;
        }
    }
    return true;
}

TEST(CharMoveTest, ACommandersOrderLeadsItsSoldiersWhoPeelOffUnderFiveAndStandOnTheirSpots) {
    BattleField field;
    FakeMilitary& military = field.MakeMilitary(true, {0, 0, 0}, 3);
    MoveRecorder rec(field, military);
    // Fills frame 0, which makes the order's frame index 1 below.
    field.Step();
    const glm::vec3 tile{25, 0, 10};
    military.tile = tile;
    rec.order = [&] { Processor(*military.commander)->OnMoveTarget(tile); };
    field.Step(300);

    // The order's own frame: the path is computed at the call, so the commander walks from this update on and its
    // soldiers follow from the same update.
    ASSERT_GE(rec.frames.size(), 2u);
    const FrameRecord& ordered = rec.frames[1];
    EXPECT_EQ(ordered.commander, S::MOVE);
    EXPECT_TRUE(AllSoldiers(ordered, S::MOVE_FOLLOW_COMMANDER));
    EXPECT_EQ(military.followOrders, 1);

    // Finds the first frame with less than 5 left to walk; until then every soldier must follow.
    // If there is none, release stays 0 and the ASSERT after the loop fails.
    std::size_t release = 0;
    for (std::size_t f = 1; f < rec.frames.size(); ++f) {
        if (rec.frames[f].commanderRemaining < 5.0f) {
            release = f;
            break;
        }
        EXPECT_TRUE(AllSoldiers(rec.frames[f], S::MOVE_FOLLOW_COMMANDER)) << "frame " << f;
    }
    ASSERT_GT(release, 10u);
    EXPECT_TRUE(AllSoldiers(rec.frames[release], S::FINAL_POS)) << "frame " << release;

    // The search starts at release because the commander standing before its order would count as
    // arrived too.
    std::size_t arrival = 0;
    for (std::size_t f = release; f < rec.frames.size(); ++f) {
        if (rec.frames[f].arrivedBefore) {
            arrival = f;
            break;
        }
        // On the release frame the state is compared with itself, so any value passes: the
        // commander may still be in MOVE there, as in the short walk below. From the next frame on
        // it must be FINAL_POS.
        EXPECT_EQ(rec.frames[f].commander, f == release ? rec.frames[f].commander : S::FINAL_POS) << "frame " << f;
    }
    ASSERT_GT(arrival, release);
    // Arrival was sampled before this frame's update, so that same update must already have ended
    // the walk.
    EXPECT_EQ(rec.frames[arrival].commander, S::NONE);
    EXPECT_EQ(rec.frames[arrival - 1].commander, S::FINAL_POS);
    EXPECT_TRUE(OnGroundAt(At(*military.commander), tile));
    for (std::size_t i = 0; i < military.soldiers.size(); ++i) {
        EXPECT_EQ(military.soldiers[i]->GetCharMoveProcessor()->CURRENT_MOVE_STATE(), S::NONE) << i;
        EXPECT_TRUE(OnGroundAt(At(*military.soldiers[i]), tile + SpotOffset(static_cast<int>(i)))) << i;
    }
    // Home and idle: the unit processors saw the walk end.
    EXPECT_EQ(Processor(*military.commander)->CURRENT_STATE(), DEFENDER_STATE::IDLE);
    EXPECT_EQ(Processor(*military.soldiers[0])->CURRENT_STATE(), DEFENDER_STATE::IDLE);
}

TEST(CharMoveTest, AnOrderGivenAfterTheSquadsUpdateWaitsInFindPathUntilTheNextUpdate) {
    BattleField field;
    FakeMilitary& military = field.MakeMilitary(true, {0, 0, 0}, 2);
    MoveRecorder rec(field, military);
    military.tile = {25, 0, 0};
    // InLateUpdate runs the order after the squad's update of that frame, so nothing handles it
    // until the next Step. The follow order goes out with the change from FIND_PATH to MOVE, hence
    // 0 now and 1 afterwards.
    field.InLateUpdate([&] { Processor(*military.commander)->OnMoveTarget(military.tile); });
    EXPECT_EQ(military.commander->GetCharMoveProcessor()->CURRENT_MOVE_STATE(), S::FIND_PATH);
    EXPECT_EQ(military.followOrders, 0);
    EXPECT_TRUE(AllSoldiers(rec.frames.back(), S::NONE));
    field.Step();
    EXPECT_EQ(rec.frames.back().commander, S::MOVE);
    EXPECT_TRUE(AllSoldiers(rec.frames.back(), S::MOVE_FOLLOW_COMMANDER));
    EXPECT_EQ(military.followOrders, 1);
}

// From x = 5 to x = 8 is 3, already under 5, so the soldiers go straight to FINAL_POS in the
// order's frame; the commander follows one frame later.
TEST(CharMoveTest, WithACommanderWalkShorterThanFiveTheSoldiersLeaveAsSoonAsItsPathIsFound) {
    BattleField field;
    FakeMilitary& military = field.MakeMilitary(true, {5, 0, 5}, 2);
    MoveRecorder rec(field, military);
    field.Step();
    military.tile = {8, 0, 5};
    rec.order = [&] { Processor(*military.commander)->OnMoveTarget(military.tile); };
    field.Step();
    EXPECT_EQ(rec.frames.back().commander, S::MOVE);
    EXPECT_TRUE(AllSoldiers(rec.frames.back(), S::FINAL_POS));
    field.Step();
    EXPECT_EQ(rec.frames.back().commander, S::FINAL_POS);
    field.Step(60);
    EXPECT_TRUE(AllSoldiers(rec.frames.back(), S::NONE));
    EXPECT_TRUE(OnGroundAt(At(*military.soldiers[1]), military.tile + SpotOffset(1)));
}

// The distance to the target, here 3, decides the switch to FINAL_POS, although the final point
// lies 9 away from the start.
TEST(CharMoveTest, APersonalWalkWithinFiveOfItsTargetEndsOnTheFinalPointNotTheTarget) {
    BattleField field;
    FakeMilitary& military = field.MakeMilitary(false, {5, 0, 5}, 0);
    BattleCharUser& walker = *military.commander;
    CharMoveProcessor* move = walker.GetCharMoveProcessor();
    const glm::vec3 target{8, 0, 5};
    const glm::vec3 final{5, 0, 14};
    std::vector<S> states;
    field.before = [&] {
        // states is empty only before the first frame's record, so the order is given once.
        if (states.empty()) {
            move->OnMoveTarget(target, final, true, false);
        }
    };
    field.after = [&] { states.push_back(move->CURRENT_MOVE_STATE()); };
    field.Step(3);
    EXPECT_EQ(states, (std::vector<S>{S::MOVE, S::FINAL_POS, S::FINAL_POS}));
    EXPECT_EQ(move->FINAL_CHAR_POS(), final);
    EXPECT_EQ(move->CURRENT_MOVE_SORT(), CHAR_MOVE_SORT::PERSONAL);
    EXPECT_FALSE(move->IS_MOVE_MILITARY());
    field.Step(120);
    EXPECT_EQ(states.back(), S::NONE);
    EXPECT_TRUE(OnGroundAt(At(walker), final));
    // The path line stays hidden throughout.
    EXPECT_FALSE(walker.OBJECT()->GetComponent<fen::LineRenderer>()->Enabled());
}

// The expected speed is base times time scale, and for PERSONAL also times 0.75 and the balance: 4
// * 0.75 * 2.5 * 0.2 = 1.5. MILITARY ignores the balance: 4 * 0.2 = 0.8.
TEST(CharMoveTest, TheAgentSpeedFollowsSortBalanceAndTimeScale) {
    BattleField field;
    FakeMilitary& military = field.MakeMilitary(false, {5, 0, 5}, 0);
    military.speed = 4.0f;
    CharMoveProcessor* move = military.commander->GetCharMoveProcessor();
    struct Case {
        CHAR_MOVE_SORT sort;
        float balance;
        float timeScale;
        float speed;
    };
    const Case cases[] = {
        {CHAR_MOVE_SORT::PERSONAL, 1.0f, 1.0f, 3.0f}, {CHAR_MOVE_SORT::PERSONAL, 2.5f, 1.0f, 7.5f},
        {CHAR_MOVE_SORT::PERSONAL, 2.5f, 0.2f, 1.5f}, {CHAR_MOVE_SORT::PERSONAL, 1.0f, 0.0f, 0.0f},
        {CHAR_MOVE_SORT::MILITARY, 2.5f, 1.0f, 4.0f}, {CHAR_MOVE_SORT::MILITARY, 1.0f, 0.2f, 0.8f},
    };
    for (const Case& c : cases) {
        move->ChangeMoveSort(c.sort);
        move->SetSPEED_BALANCE(c.balance);
        UtilManager::Instance().OnGameTimeScale(c.timeScale);
        // Updating the processor directly applies the new speed without running a frame.
        move->Update();
        EXPECT_FLOAT_EQ(move->NAV_MESH_AGENT()->Speed(), c.speed) << c.balance << " " << c.timeScale;
    }
    // At time scale 0 a walker freezes where it stands.
    move->SetSPEED_BALANCE(1.0f);
    UtilManager::Instance().OnGameTimeScale(1.0f);
    // The last row left the sort at MILITARY; the distance expected below fits only PERSONAL, so
    // this order has to switch it back.
    move->OnMoveTarget({30, 0, 5}, {30, 0, 5}, false, false);
    field.Step(10);
    UtilManager::Instance().OnGameTimeScale(0.0f);
    // The new time scale reaches the agent's speed in an update, so one frame passes before the
    // position is taken as frozen.
    field.Step();
    const glm::vec3 frozen = At(*military.commander);
    field.Step(30);
    EXPECT_EQ(At(*military.commander), frozen);
    UtilManager::Instance().OnGameTimeScale(0.2f);
    field.Step(30);
    const float slow = glm::length(At(*military.commander) - frozen);
    // The speed is 4 * 0.75 * 0.2 = 0.6 per second and 30 frames make a second. 29 of them give
    // 0.58, and the added 0.02 makes 0.60.
    EXPECT_NEAR(slow, 0.6f * 29.0f / 30.0f + 0.02f, 0.05f);
}

TEST(CharMoveTest, TheFirstWalkingDirectionIsMeasuredFromTheWorldOrigin) {
    BattleField field;
    FakeMilitary& military = field.MakeMilitary(false, {5, 0, 15}, 0);
    BattleCharUser& walker = *military.commander;
    walker.GetCharMoveProcessor()->OnMoveTarget({30, 0, 15}, {30, 0, 15}, false, false);
    field.Step();  // FIND_PATH to MOVE; the agent takes its first step
    // Read between the two steps, because the second step measures its direction from the origin
    // to this point. Near (5, 15) that is a heading of about 18 degrees, although the walk goes
    // along +x.
    const glm::vec3 p = At(walker);
    field.Step();  // the first walking step records the direction
    const glm::vec2 expected = fen::Math::Normalized(glm::vec2(p.x, p.z));
    EXPECT_NEAR(walker.LAST_MOVE_DIR().x, expected.x, 1e-3f);
    EXPECT_NEAR(walker.LAST_MOVE_DIR().y, expected.y, 1e-3f);
    // x comes first in atan2, so 0 degrees is +z and the angle grows towards +x.
    EXPECT_NEAR(walker.LOOK_ANGLE(), std::atan2(p.x, p.z) * fen::Math::kRad2Deg, 0.1f);
    field.Step(5);
    EXPECT_NEAR(walker.LAST_MOVE_DIR().x, 1.0f, 1e-3f);
    EXPECT_NEAR(walker.LOOK_ANGLE(), 90.0f, 0.1f);
}

// The goal is about 17 away, so the soldiers follow at first. Once released they turn back to (0,
// 0, 0), both to the same point with no SpotOffset.
TEST(CharMoveTest, EnemySoldiersReleasedNearTheirCommandersGoalHeadForTheWorldOrigin) {
    BattleField field;
    FakeMilitary& enemy = field.MakeMilitary(false, {20, 0, 20}, 2);
    MoveRecorder rec(field, enemy);
    field.Step();
    const glm::vec3 goal{32, 0, 32};
    rec.order = [&] { enemy.commander->GetCharMoveProcessor()->OnMoveTarget(goal, goal, true, true); };
    // Long enough for the soldiers to walk out with the commander and then some 40 units back to
    // the origin.
    field.Step(700);
    EXPECT_EQ(enemy.followOrders, 1);
    EXPECT_EQ(rec.frames[1].soldiers, (std::vector<S>{S::MOVE_FOLLOW_COMMANDER, S::MOVE_FOLLOW_COMMANDER}));
    EXPECT_TRUE(OnGroundAt(At(*enemy.commander), goal));
    for (auto& soldier : enemy.soldiers) {
        EXPECT_EQ(soldier->GetCharMoveProcessor()->CURRENT_MOVE_STATE(), S::NONE);
        EXPECT_EQ(soldier->GetCharMoveProcessor()->FINAL_CHAR_POS(), glm::vec3(0.0f));
        EXPECT_TRUE(OnGroundAt(At(*soldier), glm::vec3(0.0f)));
    }
}

}  // namespace
}  // namespace battle_test
