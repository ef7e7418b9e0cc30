// The character's animations on the fixture controller: the end of an attack, repeated attacks and deaths, the
// running pose while walking, and the two rates following the game's time scale.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/BattleFixture.h"
#include "platform/animation/Animator.h"
#include "shell/Util/UtilManager.h"

namespace battle_test {
namespace {

struct Seen {
    std::string animatorState;  // what the character's update saw
    CHAR_SUB_ANI sub = CHAR_SUB_ANI::NONE;
    CHAR_SUB_ANI ended = CHAR_SUB_ANI::NONE;
};

TEST(CharAnimationTest, AnAttackEndsInTheFirstUpdateAfterTheAnimatorLeftAttack) {
    BattleField field;
    FakeMilitary& military = field.MakeMilitary(true, {5, 0, 5}, 0);
    BattleCharUser& unit = *military.commander;
    fen::Animator* animator = unit.GetAniProcessor()->GetAnimator();
    ASSERT_NE(animator, nullptr);
    field.Step(5);
    std::vector<Seen> seen;
    field.before = [&] { seen.push_back({std::string(animator->CurrentStateName())}); };
    field.after = [&] {
        seen.back().sub = unit.GetAniProcessor()->GetCurrentSubAni();
        seen.back().ended = unit.GetAniProcessor()->GetSubAniEndSort();
    };
    // As the attack state does: after the squad's update.
    const std::int64_t plays = animator->PlayCount();
    field.InLateUpdate([&] { unit.Attack(); });
    EXPECT_EQ(animator->CurrentStateName(), "Attack");
    EXPECT_EQ(animator->PlayCount(), plays + 1);
    field.Step(40);

    std::size_t left = 0;
    for (std::size_t f = 1; f < seen.size(); ++f) {
        if (seen[f].animatorState != "Attack") {
            left = f;
            break;
        }
        EXPECT_EQ(seen[f].sub, CHAR_SUB_ANI::ATTACK) << "update " << f;
    }
    // One second of attack at rate 1: sampled at its end, left at the advance after.
    ASSERT_EQ(left, 32u);
    EXPECT_EQ(seen[left].animatorState, "Idle");
    EXPECT_EQ(seen[left].sub, CHAR_SUB_ANI::NONE);
    EXPECT_EQ(seen[left].ended, CHAR_SUB_ANI::ATTACK);
    EXPECT_EQ(seen[left + 1].ended, CHAR_SUB_ANI::NONE);
}

TEST(CharAnimationTest, WithoutAnAnimatorTheEndCheckWaitsTwoUpdatesAfterABaseChange) {
    BattleField field;
    FakeMilitary& military = field.MakeMilitary(true, {5, 0, 5}, 0);
    std::unique_ptr<BattleCharUser> plain = field.MakeChar(military, {6, 0, 6}, false, kNoAgentPath);
    CharAnimationProcessor* ani = plain->GetAniProcessor();
    ASSERT_EQ(ani->GetAnimator(), nullptr);
    for (int i = 0; i < 3; ++i) {
        ani->Update();
    }
    // Long after the last base change: the next update ends it.
    plain->Attack();
    EXPECT_EQ(ani->GetCurrentSubAni(), CHAR_SUB_ANI::ATTACK);
    ani->Update();
    EXPECT_EQ(ani->GetSubAniEndSort(), CHAR_SUB_ANI::ATTACK);
    EXPECT_EQ(ani->GetCurrentSubAni(), CHAR_SUB_ANI::NONE);
    // Right after one: not in the first update, in the second.
    ani->SetBaseAniState(CHAR_BASE_ANI::IDLE);
    plain->Attack();
    ani->Update();
    EXPECT_EQ(ani->GetCurrentSubAni(), CHAR_SUB_ANI::ATTACK);
    EXPECT_EQ(ani->GetSubAniEndSort(), CHAR_SUB_ANI::NONE);
    ani->Update();
    EXPECT_EQ(ani->GetCurrentSubAni(), CHAR_SUB_ANI::NONE);
    EXPECT_EQ(ani->GetSubAniEndSort(), CHAR_SUB_ANI::ATTACK);
    // The states are tracked all the same.
    plain->OnDie();
    EXPECT_EQ(ani->GetCurrentBaseAni(), CHAR_BASE_ANI::DIE);
}

TEST(CharAnimationTest, RepeatedAttacksAndDeathsPlayOnce) {
    BattleField field;
    BattleCharUser& unit = *field.MakeMilitary(true, {5, 0, 5}, 0).commander;
    fen::Animator* animator = unit.GetAniProcessor()->GetAnimator();
    field.Step(2);
    const std::int64_t plays = animator->PlayCount();
    field.InLateUpdate([&] {
        unit.Attack();
        unit.Attack();
    });
    EXPECT_EQ(animator->PlayCount(), plays + 1);
    field.InLateUpdate([&] { unit.Attack(); });
    EXPECT_EQ(animator->PlayCount(), plays + 1);
    // Dropped early while "Attack" still plays: no new swing; the character idles at its next update.
    unit.GetAniProcessor()->StopSubAni();
    field.InLateUpdate([&] { unit.Attack(); });
    EXPECT_EQ(unit.GetAniProcessor()->GetCurrentSubAni(), CHAR_SUB_ANI::NONE);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(animator->PlayCount(), plays + 2);
    // Once the animator has left it, a new call starts a new one.
    field.Step(2);
    ASSERT_EQ(animator->CurrentStateName(), "Idle");
    field.InLateUpdate([&] { unit.Attack(); });
    EXPECT_EQ(animator->CurrentStateName(), "Attack");
    EXPECT_EQ(animator->PlayCount(), plays + 3);

    field.InLateUpdate([&] {
        unit.OnDie();
        unit.OnDie();
    });
    EXPECT_EQ(animator->CurrentStateName(), "Die");
    EXPECT_EQ(animator->PlayCount(), plays + 4);
    field.Step(5);
    EXPECT_EQ(animator->CurrentStateName(), "Die");
    unit.Refresh();
    field.Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST(CharAnimationTest, AWalkerRunsByIsRunAndIdlesOnArrival) {
    BattleField field;
    BattleCharUser& unit = *field.MakeMilitary(true, {5, 0, 5}, 0).commander;
    fen::Animator* animator = unit.GetAniProcessor()->GetAnimator();
    unit.GetCharInitProcessor()->RefreshAniSpeed(1.25f, 1.1f);
    unit.GetCharMoveProcessor()->OnMoveTarget({15, 0, 5}, {15, 0, 5}, false, false);
    field.Step(3);
    EXPECT_EQ(unit.GetAniProcessor()->GetCurrentBaseAni(), CHAR_BASE_ANI::RUN);
    EXPECT_TRUE(animator->GetBool("IsRun"));
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    EXPECT_FLOAT_EQ(animator->StateSpeed(), 1.1f);
    field.Step(150);
    EXPECT_EQ(unit.GetAniProcessor()->GetCurrentBaseAni(), CHAR_BASE_ANI::IDLE);
    EXPECT_FALSE(animator->GetBool("IsRun"));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// The kept animator is the object's own look-up's answer through a destroy, its removal, other objects' removals
// and a new animator.
TEST(CharAnimationTest, TheAnimatorFollowsTheObjectsComponents) {
    BattleField field;
    BattleCharUser& unit = *field.MakeMilitary(true, {5, 0, 5}, 0).commander;
    fen::GameObject& obj = *unit.OBJECT();
    CharAnimationProcessor& ani = *unit.GetAniProcessor();
    auto same = [&](const char* when) { EXPECT_EQ(ani.GetAnimator(), obj.GetComponent<fen::Animator>()) << when; };
    fen::Animator* first = ani.GetAnimator();
    ASSERT_NE(first, nullptr);
    fen::Destroy(&field.GetEngine().CreateObject("Other"));
    field.Step();
    same("after another object's removal");
    fen::Destroy(first);
    same("destroyed, not yet removed");
    EXPECT_EQ(ani.GetAnimator(), first);
    field.Step();
    same("removed");
    EXPECT_EQ(ani.GetAnimator(), nullptr);
    fen::Animator& second = obj.AddComponent<fen::Animator>();
    same("a new one added");
    EXPECT_EQ(ani.GetAnimator(), &second);
    obj.AddComponent<fen::Animator>();
    same("a later one added");
}

TEST(CharAnimationTest, TheTwoRatesFollowTheTimeScaleWhileTheAnimatorIsOn) {
    BattleField field;
    BattleCharUser& unit = *field.MakeMilitary(true, {5, 0, 5}, 0).commander;
    fen::Animator* animator = unit.GetAniProcessor()->GetAnimator();
    UtilManager::Instance().OnGameTimeScale(0.0f);
    unit.GetCharInitProcessor()->RefreshAniSpeed(1.25f, 1.1f);
    // Written unscaled at once.
    EXPECT_FLOAT_EQ(animator->GetFloat("AttackSpeed"), 1.25f);
    EXPECT_FLOAT_EQ(animator->GetFloat("MoveAniSpeed"), 1.1f);
    struct Case {
        float timeScale;
        float attack;
        float move;
    };
    const Case cases[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.25f, 1.1f}, {0.2f, 0.25f, 0.22f}};
    for (const Case& c : cases) {
        UtilManager::Instance().OnGameTimeScale(c.timeScale);
        for (int frame = 0; frame < 2; ++frame) {
            field.Step();
            EXPECT_FLOAT_EQ(animator->GetFloat("AttackSpeed"), c.attack) << c.timeScale;
            EXPECT_FLOAT_EQ(animator->GetFloat("MoveAniSpeed"), c.move) << c.timeScale;
        }
    }
    animator->SetEnabled(false);
    UtilManager::Instance().OnGameTimeScale(1.0f);
    field.Step();
    EXPECT_FLOAT_EQ(animator->GetFloat("AttackSpeed"), 0.25f);
    animator->SetEnabled(true);
    field.Step();
    EXPECT_FLOAT_EQ(animator->GetFloat("AttackSpeed"), 1.25f);
    // Parameters put back to their defaults get the same rates again at the next update.
    animator->SetController(animator->Controller());
    ASSERT_NE(animator->GetFloat("AttackSpeed"), 1.25f);
    field.Step();
    EXPECT_FLOAT_EQ(animator->GetFloat("AttackSpeed"), 1.25f);
    EXPECT_FLOAT_EQ(animator->GetFloat("MoveAniSpeed"), 1.1f);
}

}  // namespace
}  // namespace battle_test
