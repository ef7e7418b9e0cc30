/*
 * Checks when an attack or a sound counts as due, judged by how far an animation has played. The
 * manager is first asked for the percent window of each sort, then about animators moved by hand
 * through Play and Advance, where each advance is one sample. An answer depends on the latest
 * sample and the one before it, so the whole list of percents a test plays matters, not just the
 * last. The final test turns to ClipPlayer, where a sound's timing follows the clip that is
 * playing.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/combat/AnimationTimeCheckManager.h"
#include "battle/combat/CombatFixture.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"

namespace {

using combat_test::AnimatorOf;
using combat_test::CombatField;
using Window = AnimationTimeCheckManager::Window;

// One tick is 1/600 s; the test Attack clip is 1 s long, so 6 ticks are one percent.
constexpr std::int64_t kTicksPerPercent = 6;

// The bounds are percents of the attack clip. NONE and the cast numbers 99 and 7 have to give the
// empty window 0 to 0. The bounds are whole or half numbers, exact in float, so they are compared
// without a tolerance.
TEST(AnimationTimeCheck, WindowTables) {
    struct DefenderCase {
        DEFENDER_SORT sort;
        float min;
        float max;
    };
    const std::vector<DefenderCase> defenders = {
        {DEFENDER_SORT::NONE, 0, 0},
        {DEFENDER_SORT::ARCHER, 24.5f, 40},
        {DEFENDER_SORT::CROSSBOW, 32.5f, 40},
        {DEFENDER_SORT::INFANTRY, 30, 45},
        {DEFENDER_SORT::SHIELD_INFANTRY, 30, 45},
        {DEFENDER_SORT::POLEARM, 32.5f, 40},
        {DEFENDER_SORT::SPEAR, 30, 45},
        {DEFENDER_SORT::STAFF, 30, 45},
        {DEFENDER_SORT::TWOHANDED, 30, 45},
        {DEFENDER_SORT::CAVALRY, 28, 50},
        {DEFENDER_SORT::CAVALRY_SPEAR, 26, 62},
        {DEFENDER_SORT::HERO_NAILLIA, 25, 52},
        {DEFENDER_SORT::HERO_GUIDON, 25, 52},
        {DEFENDER_SORT::HERO_LYUI, 35, 70},
        {DEFENDER_SORT::HERO_lAITO, 53, 60},
        {DEFENDER_SORT::HERO_HIRO, 45, 75},
        {DEFENDER_SORT::HERO_GYEONSEUBDAEJANG, 35, 50},
        {DEFENDER_SORT::HERO_SUBIDAEJANG, 19, 30},
        {DEFENDER_SORT::HERO_GONGGYEOGDAEJANG, 17, 77},
        {DEFENDER_SORT::HERO_GAICHYEO, 47, 60},
        {DEFENDER_SORT::HERO_KEULLEMO, 55, 65},
        {DEFENDER_SORT::HERO_YOMI, 49, 60},
        {DEFENDER_SORT::HERO_PENTAD, 40, 80},
        {DEFENDER_SORT::HERO_GOLLUMAN, 36, 50},
        {static_cast<DEFENDER_SORT>(99), 0, 0},
    };
    for (const DefenderCase& c : defenders) {
        // The enum type picks the table: DEFENDER_SORT::ARCHER has 24.5 to 40, ENEMY_SORT::ARCHER
        // 25.5 to 38.
        const Window w = AnimationTimeCheckManager::GetWindow(c.sort);
        EXPECT_EQ(w.fMin, c.min) << static_cast<int>(c.sort);
        EXPECT_EQ(w.fMax, c.max) << static_cast<int>(c.sort);
    }
    struct EnemyCase {
        ENEMY_SORT sort;
        float min;
        float max;
    };
    const std::vector<EnemyCase> enemies = {
        {ENEMY_SORT::NONE, 0, 0},           {ENEMY_SORT::ARCHER, 25.5f, 38}, {ENEMY_SORT::INFANTRY, 32, 42},
        {ENEMY_SORT::SPEAR, 28, 42},        {ENEMY_SORT::CAVALRY, 24, 40},   {ENEMY_SORT::CATAPULTA, 6.5f, 15},
        {static_cast<ENEMY_SORT>(7), 0, 0},
    };
    for (const EnemyCase& c : enemies) {
        const Window w = AnimationTimeCheckManager::GetWindow(c.sort);
        EXPECT_EQ(w.fMin, c.min) << static_cast<int>(c.sort);
        EXPECT_EQ(w.fMax, c.max) << static_cast<int>(c.sort);
    }
}

// The attack is driven by hand: one advance per listed percent, from the entry at 0.
class WindowTest : public ::testing::Test {
  protected:
    // Members are initialised in the order they are declared, and this initialiser uses f, so f
    // has to stay declared above unit.
    WindowTest() : unit(f.Defender({0, 0, 0}, DEFENDER_SORT::ARCHER)) {}

    // Enters "Attack" and advances to each percent in turn.
    void PlayTo(const std::vector<int>& tenthsOfPercent) {
        // Advance(0) samples the entry at 0 percent, so the first real advance has a sample to
        // start from. The division below is exact for tenths in steps of 5: 245 * 6 / 10 is 147
        // ticks, 24.5 percent. Advance takes a difference, so the percents must rise.
        fen::Animator* animator = AnimatorOf(unit);
        animator->Play("Attack");
        animator->Advance(0);
        for (int tenths : tenthsOfPercent) {
            const std::int64_t target = tenths * kTicksPerPercent / 10;
            animator->Advance(target - m_ticks);
            m_ticks = target;
        }
    }

    CombatField f;
    BattleCharUser& unit;

  private:
    // Ticks played since the entry. PlayTo does not set it back to 0, so it serves one call per
    // test; a second call would measure its first advance from where the first call ended.
    std::int64_t m_ticks = 0;
};

TEST_F(WindowTest, BoundsAreExcludedAndAJumpOverTheWindowOpensIt) {
    struct Case {
        const char* name;
        std::vector<int> tenths;  // samples after the entry, in tenths of a percent
        DEFENDER_SORT sort;
        bool open;
    };
    // The archer's window is 24.5 to 40, the crossbow's and polearm's 32.5 to 40. For an archer,
    // 30 then 41 starts inside, so it is no jump and the window is shut; for a crossbow the same
    // samples lie on either side and open it for that one advance. 32.5 then 40 opens it too,
    // since neither bound is inside. NONE has no width, so passing over it opens nothing.
    const std::vector<Case> cases = {
        {"at the start bound", {245}, DEFENDER_SORT::ARCHER, false},
        {"just inside", {250}, DEFENDER_SORT::ARCHER, true},
        {"at the end bound from inside", {300, 400}, DEFENDER_SORT::ARCHER, false},
        {"past the window from inside", {300, 410}, DEFENDER_SORT::ARCHER, false},
        {"jumped over in one advance", {300, 410}, DEFENDER_SORT::CROSSBOW, true},
        {"jumped from the start bound to the end bound", {325, 400}, DEFENDER_SORT::CROSSBOW, true},
        {"the next advance after a jump", {300, 410, 450}, DEFENDER_SORT::CROSSBOW, false},
        {"jumped over from the entry", {500}, DEFENDER_SORT::POLEARM, true},
        {"no window is never jumped", {500}, DEFENDER_SORT::NONE, false},
        {"no window at its bound", {0}, DEFENDER_SORT::NONE, false},
    };
    for (const Case& c : cases) {
        // A new unit for each case, so no sample of an earlier case decides whether this one's
        // first advance is a jump.
        BattleCharUser& archer = f.Defender({0, 0, 0}, c.sort);
        fen::Animator* animator = AnimatorOf(archer);
        animator->Play("Attack");
        animator->Advance(0);
        std::int64_t ticks = 0;
        for (int tenths : c.tenths) {
            const std::int64_t target = tenths * kTicksPerPercent / 10;
            animator->Advance(target - ticks);
            ticks = target;
        }
        EXPECT_EQ(AnimationTimeCheckManager::Instance().IsAttackTiming(archer.OBJECT(), c.sort), c.open) << c.name;
    }
}

TEST_F(WindowTest, OnlyTheAttackStateOfAnAnimatorOpensAWindow) {
    AnimationTimeCheckManager& windows = AnimationTimeCheckManager::Instance();
    fen::Animator* animator = AnimatorOf(unit);
    animator->Advance(0);
    animator->Advance(30 * kTicksPerPercent);  // "Idle" at 30 percent
    // 30 percent lies inside the archer's window, so it is the state that keeps it shut;
    // IsAniPercent with "Idle" and the same bounds says yes.
    EXPECT_FALSE(windows.IsAttackTiming(unit.OBJECT(), DEFENDER_SORT::ARCHER));
    EXPECT_TRUE(windows.IsAniPercent(animator, "Idle", 24.5f, 40.0f));
    EXPECT_TRUE(windows.IsAniPlaying(unit.OBJECT(), "Idle"));
    EXPECT_FALSE(windows.IsAniPlaying(unit.OBJECT(), "Attack"));
    EXPECT_FALSE(windows.IsAttackTiming(nullptr, DEFENDER_SORT::ARCHER));
    EXPECT_FALSE(windows.IsAniPercent(nullptr, "Attack", 0.0f, 100.0f));

    // Disabling the animator does not stop advances made by hand: PlayTo below still moves it, and
    // a window still opens.
    animator->SetEnabled(false);
    fen::GameObject& bare = f.field.GetEngine().CreateObject("Bare");
    // No Animator was added to this object, and the answers have to be a plain false.
    EXPECT_FALSE(windows.IsAttackTiming(&bare, ENEMY_SORT::INFANTRY));
    EXPECT_FALSE(windows.IsAniPlaying(&bare, "Idle"));

    // 10 percent is inside the catapult's 6.5 to 15 and short of the enemy archer's 25.5. The sort
    // passed in picks the window, not the unit's own sort, which is a defending archer here.
    PlayTo({100});
    EXPECT_TRUE(windows.IsAttackTiming(unit.OBJECT(), ENEMY_SORT::CATAPULTA));
    EXPECT_FALSE(windows.IsAttackTiming(unit.OBJECT(), ENEMY_SORT::ARCHER));
}

TEST_F(WindowTest, ALingeringAttackPastItsEndNeverOpensAgain) {
    // The advance from 30 to 100 percent jumps the 40 to 80 window, but the question comes two
    // samples later, at 135 percent, where it has to be shut again.
    PlayTo({300, 1000, 1300, 1350});
    EXPECT_FALSE(AnimationTimeCheckManager::Instance().IsAttackTiming(unit.OBJECT(), DEFENDER_SORT::HERO_PENTAD));
}

TEST(AnimationTimeCheckClips, SoundTimingsReadTheLegacyClipPlayer) {
    CombatField f;
    AnimationTimeCheckManager& windows = AnimationTimeCheckManager::Instance();
    fen::GameObject& obj = f.field.GetEngine().CreateObject("Clips");
    EXPECT_FALSE(windows.IsAttackSoundTiming(&obj));
    EXPECT_FALSE(windows.IsDeadSoundTiming(nullptr));
    fen::ClipPlayer& clips = obj.AddComponent<fen::ClipPlayer>();
    clips.AddClip(fen::LoadAnimationClip("Animation/Character/Test/Attack"), "Attack");
    clips.AddClip(fen::LoadAnimationClip("Animation/Character/Test/Die"), "Die");
    // Adding a clip is not enough; it has to be playing.
    EXPECT_FALSE(windows.IsAttackSoundTiming(&obj));
    ASSERT_TRUE(clips.Play("Attack"));
    EXPECT_TRUE(windows.IsAttackSoundTiming(&obj));
    EXPECT_FALSE(windows.IsDeadSoundTiming(&obj));
    ASSERT_TRUE(clips.Play("Die"));
    EXPECT_TRUE(windows.IsDeadSoundTiming(&obj));
    EXPECT_FALSE(windows.IsAttackSoundTiming(&obj));

    // Half of the 1 s clip is 50 percent. The limit itself counts here, unlike the bounds of a
    // window, and Attack's own time is read although Die was played last.
    clips.GetState("Attack")->SetTime(0.5f);
    EXPECT_TRUE(windows.IsAniPercentExceed(&clips, "Attack", 50.0f));
    EXPECT_FALSE(windows.IsAniPercentExceed(&clips, "Attack", 50.1f));
    EXPECT_FALSE(windows.IsAniPercentExceed(&clips, "Missing", 0.0f));
    EXPECT_FALSE(windows.IsAniPercentExceed(nullptr, "Attack", 0.0f));
}

}  // namespace
