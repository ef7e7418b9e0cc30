// The wave timer frame by frame: intervals in scaled game time, one ship a frame, the leftover dropped, and the
// states that hold it back.

#include <gtest/gtest.h>

#include "WaveFixture.h"
#include "shell/Util/UtilManager.h"

using namespace wave_test;

namespace {

// Stage 1's rows with these intervals, each ship carrying its own commander-only troop (ids 11, 12, ...).
void AddRows(const std::vector<float>& intervals) {
    // Rows go in by ascending index, so the first interval belongs to troop 11, the id the pause
    // test below asks Landed() about.
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        const std::int64_t troop = 11 + static_cast<std::int64_t>(i);
        AddTroop(troop, 0);
        AddSpawnRow(1, intervals[i], troop);
    }
}

}  // namespace

// A hook run after the stage's frame compares the spawn count with the last one it saw and notes
// the frame of each rise, counting from the first frame it was called in.
TEST(WaveTimerTest, ShipsSailInTheTimerFrameTheirIntervalHasGathered) {
    struct Case {
        std::vector<float> intervals;
        float gameSpeed;
        std::vector<std::int64_t> frames;  // timer frames, the wave's first frame being 1
    };
    // A step adds about 1/30 s times the speed. In the second case 2 s would be 60 steps, but the
    // float sum falls just short and the ship sails in frame 61. The zero interval follows in 62,
    // and 5 s takes 151 more steps, to 213, since each interval gathers from zero.
    const Case cases[] = {
        {{3.0f}, 1.0f, {91}},  // 2.9999986 after 90 frames
        {{2.0f, 0.0f, 5.0f}, 1.0f, {61, 62, 213}},
        {{3.0f}, 1.5f, {61}},
        {{0.0f, 0.0f}, 1.0f, {1, 2}},  // one ship a frame, even with nothing to wait for
    };
    for (const Case& c : cases) {
        WaveField field({.routes = 1, .extraLength = 0.0f});
        AddRows(c.intervals);
        UtilManager::Instance().SetGAME_SPEED(c.gameSpeed);
        std::vector<std::int64_t> sailed;
        // -1 means the hook has not run yet. Frames are counted from its first call, so the
        // expected numbers do not depend on where the field's own frame count stands.
        std::int64_t first = -1;
        int seen = 0;
        field.Stage().after = [&] {
            if (first < 0) {
                first = field.Frame();
            }
            const int count = StageSpawnManager::Instance().CURRENT_SPAWN_COUNT();
            if (count > seen) {
                // A jump from 0 to 2 fails here and is also recorded as one sailing, so the list
                // comparison below fails too.
                EXPECT_EQ(count, seen + 1) << "two ships in one frame";
                sailed.push_back(field.Frame() - first + 1);
                seen = count;
            }
        };
        field.StartWave(1);
        // 260 steps leave room past 213, the latest frame expected. A ship that never sails ends
        // the loop with a list that is too short.
        for (int i = 0; i < 260 && seen < static_cast<int>(c.intervals.size()); ++i) {
            field.Step();
        }
        // The hook holds references to locals declared after the field, which are destroyed before
        // it, so it must be unhooked while they still live.
        field.Stage().after = nullptr;
        EXPECT_EQ(sailed, c.frames) << c.intervals.front() << " at speed " << c.gameSpeed;
        EXPECT_FALSE(StageSpawnManager::Instance().IS_START_WAVE());
        EXPECT_EQ(field.Log()->Count("TRACE, "), 0u) << "the trace is off";
    }
}

TEST(WaveTimerTest, PauseHoldsTheTimerButNotTheShipsAndTimeScaleZeroHoldsBoth) {
    struct Case {
        const char* what;
        IN_GAME_SUB_STATE subState;
        float timeScale;
        bool shipLands;
    };
    for (const Case c :
         {Case{"pause", IN_GAME_SUB_STATE::PAUSE, 1.0f, true}, Case{"result", IN_GAME_SUB_STATE::RESULT, 1.0f, true},
          Case{"time scale 0", IN_GAME_SUB_STATE::PLAY, 0.0f, false}}) {
        WaveField field;
        // The zero interval puts one ship at sea at once; the 1 s interval is the one that gets
        // held.
        AddRows({0.0f, 1.0f});
        field.StartWave(1);
        // This must be fatal, because front() on an empty ship list just below would be undefined.
        ASSERT_EQ(StageSpawnManager::Instance().CURRENT_SPAWN_COUNT(), 1) << c.what;
        const ShipEnemySpawn* ship = StageSpawnManager::Instance().SHIP_LIST()->front().Get();
        const glm::vec3 start = ship->GetTransform().Position();
        DefineManager::Instance().IN_GAME_SUB_STATE = c.subState;
        UtilManager::Instance().OnGameTimeScale(c.timeScale);
        // 120 steps are 4 s at normal speed, four times the pending interval, so a timer that
        // still ran would have sent the second ship.
        field.Step(120);
        EXPECT_EQ(StageSpawnManager::Instance().CURRENT_SPAWN_COUNT(), 1) << c.what;
        EXPECT_EQ(WaveField::Landed(11) != nullptr, c.shipLands) << c.what;
        // The ship is looked at again only where it must not have landed. The position is compared
        // exactly, as no movement at all is allowed.
        if (!c.shipLands) {
            EXPECT_EQ(ship->GetTransform().Position(), start) << c.what;
        }
        // Back in play the next interval starts from where it stood: 1 s gathers in the 30th frame.
        DefineManager::Instance().IN_GAME_SUB_STATE = IN_GAME_SUB_STATE::PLAY;
        UtilManager::Instance().OffGameTimeScale();
        const std::int64_t resumed = field.Frame();
        // Had the 120 held steps counted, the second ship would sail at once instead of 30 frames
        // after play resumes.
        EXPECT_EQ(field.StepUntilSailed(2, 40) - resumed, 30) << c.what;
    }
}

TEST(WaveTimerTest, TheTimerStandsStillOutsidePlayAndWithoutAWave) {
    WaveField field;
    AddRows({0.0f});
    DefineManager::Instance().IN_GAME_STATE = IN_GAME_STATE::IN_GAME_LOBBY;
    // The wave is started while still in the lobby, and its zero interval would send a ship in the
    // first timer frame. Ten steps without one show that the game state holds the timer.
    field.StartWave(1);
    field.Step(10);
    EXPECT_EQ(StageSpawnManager::Instance().CURRENT_SPAWN_COUNT(), 0);
    DefineManager::Instance().IN_GAME_STATE = IN_GAME_STATE::IN_GAME_PLAY;
    field.Step();
    EXPECT_EQ(StageSpawnManager::Instance().CURRENT_SPAWN_COUNT(), 1);

    // A stage without rows starts no wave and reads no first interval.
    field.InFrame([] { StageSpawnManager::Instance().InitWave(4); });
    EXPECT_TRUE(field.Log()->Has("ERROR, InitWave() StageSpawnData is null : 4"));
    EXPECT_FALSE(StageSpawnManager::Instance().IS_START_WAVE());
    EXPECT_TRUE(StageSpawnManager::Instance().IsWaveEnd());
    // The stage number is taken over even though the stage has no rows to start a wave with.
    EXPECT_EQ(StageSpawnManager::Instance().CURRENT_STAGE(), 4);
}

TEST(WaveTimerTest, TheEndCheckStopsTheTimerOnlyOnceEveryRowHasSailed) {
    WaveField field;
    AddRows({0.0f, 2.0f});
    field.StartWave(1);
    ASSERT_EQ(StageSpawnManager::Instance().CURRENT_SPAWN_COUNT(), 1);
    StageSpawnManager::Instance().CheckSpawnEnemyIsEnd();
    EXPECT_TRUE(StageSpawnManager::Instance().IS_START_WAVE()) << "a row is still to sail";
    // 2 s takes about 60 steps, so 90 leave a margin. A result above 0 is the frame in which the
    // second ship sailed.
    ASSERT_GT(field.StepUntilSailed(2, 90), 0);
    // The timer stops itself after the last row; the check finds it so and leaves it so.
    StageSpawnManager::Instance().CheckSpawnEnemyIsEnd();
    EXPECT_FALSE(StageSpawnManager::Instance().IS_START_WAVE());
}

TEST(WaveTimerTest, TheBattleEndStopsTheWavesAndSinksTheShipsAtSea) {
    WaveField field;
    // Two ships sail at once, while the 30 s row keeps the wave unfinished when the battle ends.
    AddRows({0.0f, 0.0f, 30.0f});
    field.StartWave(1);
    field.Step();
    ASSERT_EQ(WaveField::ShipsAtSea(), 2u);
    // References to the objects are taken before the stage ends, so each ship can be seen to be
    // gone without going through the ship list.
    std::vector<fen::Ref<fen::GameObject>> ships;
    for (const auto& ship : *StageSpawnManager::Instance().SHIP_LIST()) {
        ships.emplace_back(&ship->GetGameObject());
    }
    EXPECT_FALSE(StageSpawnManager::Instance().IsWaveEnd());
    field.InFrame([] { StageSpawnManager::Instance().OnStageEnd(); });
    for (const auto& ship : ships) {
        EXPECT_FALSE(ship);
    }
    EXPECT_EQ(WaveField::ShipsAtSea(), 0u);
    EXPECT_TRUE(StageSpawnManager::Instance().IsWaveEnd());
    // 1200 steps are 40 s, well past the third row's 30 s, so a timer still running would raise
    // the count to 3.
    field.Step(40 * 30);
    EXPECT_EQ(StageSpawnManager::Instance().CURRENT_SPAWN_COUNT(), 2);
}
