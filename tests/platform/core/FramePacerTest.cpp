// The window's frame pacing on a stepped clock: frame work and swaps advance it, the pacer's sleeps jump it.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/core/FramePacer.h"
#include "platform/core/Log.h"

namespace fen {
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

struct SteppedClock {
    nanoseconds now{1'000'000'000};
    int sleeps = 0;

    FramePacer Pacer(bool vsyncSet, int refreshRate) {
        return FramePacer(
            vsyncSet, refreshRate, [this] { return now; },
            [this](nanoseconds until) {
                ++sleeps;
                if (until > now) {
                    now = until;
                }
            });
    }

    // Runs frames that each take `frame` (work and swap); gives the time from each frame's end to the next's.
    std::vector<nanoseconds> Run(FramePacer& pacer, int frames, nanoseconds frame, int target) {
        std::vector<nanoseconds> intervals;
        nanoseconds last = now;
        for (int i = 0; i < frames; ++i) {
            now += frame;
            pacer.EndFrame(target);
            intervals.push_back(now - last);
            last = now;
        }
        return intervals;
    }
};

constexpr nanoseconds kSecond = std::chrono::seconds(1);
constexpr nanoseconds kAt60 = kSecond / 60;
constexpr nanoseconds kAt30 = kSecond / 30;

TEST(FramePacerTest, HoldsFramesToTheTargetOrLeavesThemToTheSwap) {
    struct Case {
        const char* what;
        bool vsyncSet;
        int refreshRate;
        nanoseconds frame;  // work plus swap
        int target;
        nanoseconds expected;
        bool vsyncAfter;
    };
    const Case cases[] = {
        {"the game's target over a working vsync", true, 60, kAt60, 30, kAt30, true},
        {"the game's target without vsync", false, 60, microseconds(2000), 30, kAt30, false},
        {"no target, vsync waits for the refresh", true, 60, kAt60, -1, kAt60, true},
        {"no target, vsync waits for a fast display", true, 144, kSecond / 144, -1, kSecond / 144, true},
        {"no target, a heavy frame over vsync", true, 60, microseconds(40000), -1, microseconds(40000), true},
        {"no target, the swap interval not set", false, 60, microseconds(2000), -1, kAt60, false},
        {"no target, swaps sooner than the refresh", true, 60, microseconds(2000), -1, kAt60, false},
        {"no target, swaps sooner than an unknown refresh", true, 0, microseconds(2500), -1, kAt60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SteppedClock clock;
        FramePacer pacer = clock.Pacer(c.vsyncSet, c.refreshRate);
        const auto intervals = clock.Run(pacer, 200, c.frame, c.target);
        // Past the frames that judge the swap, every frame keeps the expected beat.
        for (std::size_t i = 2 * FramePacer::kJudgedFrames; i < intervals.size(); ++i) {
            ASSERT_LE(std::chrono::abs(intervals[i] - c.expected), nanoseconds(1)) << "frame " << i;
        }
        EXPECT_EQ(pacer.VsyncPaces(), c.vsyncAfter);
    }
}

TEST(FramePacerTest, FastSwapsAreFoundAfterOneJudgedWindowAndSaySo) {
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    SteppedClock clock;
    FramePacer pacer = clock.Pacer(true, 60);
    // The first frame has nothing to measure from; the next kJudgedFrames are measured unheld.
    clock.Run(pacer, FramePacer::kJudgedFrames, microseconds(2000), -1);
    EXPECT_TRUE(pacer.VsyncPaces());
    EXPECT_EQ(clock.sleeps, 0);
    clock.Run(pacer, 1, microseconds(2000), -1);
    EXPECT_FALSE(pacer.VsyncPaces());
    EXPECT_TRUE(sink->Contains("Swaps come back sooner than the display's refresh"));
    Log::RemoveSink(sink);
}

TEST(FramePacerTest, OneSlowFrameAmongFastSwapsStillShowsThemFast) {
    SteppedClock clock;
    FramePacer pacer = clock.Pacer(true, 60);
    clock.Run(pacer, 10, microseconds(2000), -1);
    clock.Run(pacer, 1, std::chrono::milliseconds(200), -1);  // a load
    clock.Run(pacer, 60, microseconds(2000), -1);
    EXPECT_FALSE(pacer.VsyncPaces());
}

TEST(FramePacerTest, ALateFrameStartsANewBeatInsteadOfABurst) {
    SteppedClock clock;
    FramePacer pacer = clock.Pacer(true, 60);
    clock.Run(pacer, 5, microseconds(5000), 30);
    const auto late = clock.Run(pacer, 1, std::chrono::milliseconds(100), 30);
    EXPECT_EQ(late[0], std::chrono::milliseconds(100));
    // The frame after it is held a whole period from the late frame's end, not run at once to catch up.
    const auto after = clock.Run(pacer, 3, microseconds(5000), 30);
    for (nanoseconds interval : after) {
        EXPECT_LE(std::chrono::abs(interval - kAt30), nanoseconds(1));
    }
}

TEST(FramePacerTest, AFrameLateByLessThanAPeriodKeepsTheBeat) {
    SteppedClock clock;
    FramePacer pacer = clock.Pacer(true, 60);
    const nanoseconds start = clock.now;
    clock.Run(pacer, 3, microseconds(5000), 30);
    clock.Run(pacer, 1, microseconds(40000), 30);  // 6.7 ms past its beat
    clock.Run(pacer, 1, microseconds(5000), 30);   // back on the beat at once
    // The first frame ends unheld after its 5 ms; four beats follow it.
    EXPECT_LE(std::chrono::abs(clock.now - start - microseconds(5000) - 4 * kAt30), nanoseconds(5));
}

TEST(FramePacerTest, TheTargetTakesOverAndLetsGoBetweenFrames) {
    SteppedClock clock;
    FramePacer pacer = clock.Pacer(true, 60);
    // The title runs at the refresh; the game stage's load ends with its target of 30.
    clock.Run(pacer, 40, kAt60, -1);
    EXPECT_EQ(clock.sleeps, 0);
    const auto held = clock.Run(pacer, 10, microseconds(3000), 30);
    for (nanoseconds interval : held) {
        EXPECT_LE(std::chrono::abs(interval - kAt30), nanoseconds(1));
    }
    EXPECT_TRUE(pacer.VsyncPaces());
    const int sleeps = clock.sleeps;
    clock.Run(pacer, 10, kAt60, -1);
    EXPECT_EQ(clock.sleeps, sleeps);
    EXPECT_TRUE(pacer.VsyncPaces());
}

}  // namespace
}  // namespace fen
