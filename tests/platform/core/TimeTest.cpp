// Ticks, the float times derived from them, the clocks and the wall clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace fen {
namespace {

// Asks for the same two times in both hooks: inside a fixed step they are the step's length and
// time, in Update those of the frame.
class TimeProbe : public Component {
  public:
    std::vector<float> fixedDeltas, fixedTimes, updateDeltas, updateTimes;

  protected:
    void FixedUpdate() override {
        fixedDeltas.push_back(Time::DeltaTime());
        fixedTimes.push_back(Time::GameTime());
        EXPECT_TRUE(Time::InFixedStep());
    }
    void Update() override {
        updateDeltas.push_back(Time::DeltaTime());
        updateTimes.push_back(Time::GameTime());
        EXPECT_FALSE(Time::InFixedStep());
    }
};

// There are 600 ticks in a second, so a frame of 1/30 s is 20 ticks and a fixed step of 0.02 s is
// 12. Three frames make 60 ticks, which hold exactly five fixed steps.
TEST(TimeTest, FrameAndFixedTimesComeFromTicks) {
    Engine engine;
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::GameTime(), 0.0f);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    auto& probe = engine.CreateObject("P").AddComponent<TimeProbe>();
    engine.RunFrames(3);
    EXPECT_THAT(probe.updateDeltas, ::testing::Each(::testing::FloatEq(1.0f / 30.0f)));
    EXPECT_THAT(probe.updateTimes, ::testing::ElementsAre(::testing::FloatEq(1.0f / 30), ::testing::FloatEq(2.0f / 30),
                                                          ::testing::FloatEq(3.0f / 30)));
    EXPECT_THAT(probe.fixedDeltas, ::testing::Each(::testing::FloatEq(0.02f)));
    EXPECT_THAT(probe.fixedTimes,
                ::testing::ElementsAre(::testing::FloatEq(0.02f), ::testing::FloatEq(0.04f), ::testing::FloatEq(0.06f),
                                       ::testing::FloatEq(0.08f), ::testing::FloatEq(0.10f)));
    EXPECT_FLOAT_EQ(Time::RealtimeSinceStartup(), 0.1f);
    EXPECT_FLOAT_EQ(Time::UnscaledTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Time::Ticks(), 60);
    EXPECT_EQ(Time::SecondsToTicks(0.1), 60);
}

// Frames of 10 ticks do not line up with steps of 12, so some frames run no step. Sixty frames
// still add up to 600 ticks, or 50 whole steps, with no drift.
TEST(TimeTest, AnotherFrameLengthStillKeepsFixedStepsExact) {
    EngineOptions options;
    options.clock = std::make_unique<FixedClock>(10);  // 60 frames a second
    Engine engine(std::move(options));
    engine.RunFrames(60);
    EXPECT_EQ(engine.GetTimeState().fixedTicks, 600);
    EXPECT_FLOAT_EQ(Time::GameTime(), 1.0f);
}

TEST(RealClockTest, MeasuresRealTimeCapsTheFrameAndCarriesFractions) {
    std::chrono::nanoseconds now{1'000'000'000};
    // The clock reads the time through the lambda, which refers to now, so the test moves time by
    // changing that variable. The 200 is the most ticks one frame may give to the game.
    RealClock clock(200, [&] { return now; });
    now += std::chrono::milliseconds(33);  // 19.8 ticks
    ClockStep first = clock.Advance();
    EXPECT_EQ(first.deltaTicks, 19);
    EXPECT_EQ(first.realTicks, 19);
    // 0.8 carried plus 19.8 is 20.6: 20 ticks are given out and 0.6 is kept.
    now += std::chrono::milliseconds(33);  // the carried 0.8 makes 20
    EXPECT_EQ(clock.Advance().deltaTicks, 20);
    now += std::chrono::seconds(2);  // a stall: the game sees at most 200 ticks
    ClockStep stall = clock.Advance();
    EXPECT_EQ(stall.deltaTicks, 200);
    // The cap applies to the game's ticks alone; real time still reports the full two seconds.
    EXPECT_EQ(stall.realTicks, 1200);
    now -= std::chrono::seconds(1);  // a clock going back gives no time
    EXPECT_EQ(clock.Advance().realTicks, 0);
}

TEST(WallClockTest, ManualClockGivesLocalDateAndTime) {
    ManualWallClock clock(0, 9 * 60);  // UTC+9
    clock.SetLocal({2024, 2, 29, 23, 59, 58, 500});
    EXPECT_EQ(clock.LocalNow(), (LocalDateTime{2024, 2, 29, 23, 59, 58, 500}));
    // The offset is in whole minutes, so it leaves the milliseconds as they are.
    EXPECT_EQ(clock.UtcMilliseconds() % 1000, 500);
    // 1.5 s after 23:59:58.500 is exactly midnight, and 2024 is a leap year, so the date goes from
    // 29 February to 1 March.
    clock.Advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(clock.LocalNow(), (LocalDateTime{2024, 3, 1, 0, 0, 0, 0}));
    clock.SetUtcOffsetMinutes(0);
    // Midnight at UTC+9 is 15:00 UTC; changing the offset moves the local reading, not the
    // instant.
    EXPECT_EQ(clock.LocalNow().hour, 15);
}

TEST(WallClockTest, TheEngineCarriesTheInjectedClock) {
    auto clock = std::make_unique<ManualWallClock>();
    // Taken before ownership moves to the options and then to the engine, so the test can still
    // move the clock while the engine lives.
    ManualWallClock* raw = clock.get();
    raw->SetLocal({2030, 1, 2, 3, 4, 5, 0});
    EngineOptions options;
    options.wallClock = std::move(clock);
    Engine engine(std::move(options));
    EXPECT_EQ(WallClock::Current().LocalNow(), (LocalDateTime{2030, 1, 2, 3, 4, 5, 0}));
    raw->Advance(std::chrono::hours(24));
    EXPECT_EQ(WallClock::Current().LocalNow().day, 3);
}

}  // namespace
}  // namespace fen
