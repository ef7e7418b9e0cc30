#pragma once
// Time: a read-only view of the current engine's clock for game code. Values are derived from integer ticks of
// 1/600 s. Inside a fixed step (FixedUpdate, physics, triggers, WaitForFixedUpdate routines) DeltaTime is the fixed
// step and GameTime the time of that step. The time scale is always 1. Before the first frame everything is 0.

#include <cstdint>

#include "platform/core/Clock.h"

namespace fen {

// The engine's clock state; Time reads it.
struct TimeState {
    std::int64_t frameCount = 0;  // 0 before the first frame, 1 during the first
    std::int64_t timeTicks = 0;   // game time at the start of this frame
    std::int64_t deltaTicks = 0;  // this frame's game time
    std::int64_t realTicks = 0;   // real time since start
    std::int64_t fixedTicks = 0;  // time of the last fixed step begun
    bool inFixedStep = false;
};

class Time {
  public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float GameTime();
    static float UnscaledTime();
    static float FixedTime();
    static float RealtimeSinceStartup();
    // Real time since start in ticks, for spans that must not round.
    static std::int64_t RealTicks();
    static std::int64_t FrameCount();
    static float TimeScale() { return 1.0f; }
    // Game time in ticks (the fixed step's time inside a fixed step).
    static std::int64_t Ticks();
    static bool InFixedStep();

    static constexpr float TicksToSeconds(std::int64_t ticks) {
        return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(kTicksPerSecond));
    }
    // Seconds to the nearest tick.
    static std::int64_t SecondsToTicks(double seconds);
};

}  // namespace fen
