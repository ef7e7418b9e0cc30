#pragma once
// Frame clocks. Time is counted in integer ticks of 1/600 s so frames and fixed steps never drift apart.

#include <chrono>
#include <cstdint>
#include <functional>

namespace fen {

inline constexpr std::int64_t kTicksPerSecond = 600;
// The fixed physics step: 12 ticks = 0.02 s.
inline constexpr std::int64_t kFixedStepTicks = 12;

// What one frame advanced.
struct ClockStep {
    std::int64_t deltaTicks = 0;  // game time (capped in the window)
    std::int64_t realTicks = 0;   // real time, uncapped
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Called once at the start of every frame.
    virtual ClockStep Advance() = 0;
};

// Headless and in tests: every frame is exactly ticksPerFrame (20 = 1/30 s).
class FixedClock : public Clock {
  public:
    explicit FixedClock(std::int64_t ticksPerFrame = 20) : m_ticksPerFrame(ticksPerFrame) {}
    ClockStep Advance() override { return {m_ticksPerFrame, m_ticksPerFrame}; }
    void SetTicksPerFrame(std::int64_t ticks) { m_ticksPerFrame = ticks; }

  private:
    std::int64_t m_ticksPerFrame;
};

// The window: real elapsed time since the previous frame (the first frame counts from construction), game time
// capped at maxDeltaTicks per frame. Fractions of a tick carry over, so real time does not drift.
class RealClock : public Clock {
  public:
    using Now = std::function<std::chrono::nanoseconds()>;
    // now defaults to the steady clock; tests pass their own.
    explicit RealClock(std::int64_t maxDeltaTicks = 200, Now now = {});
    ClockStep Advance() override;

  private:
    Now m_now;
    std::int64_t m_maxDeltaTicks;
    std::chrono::nanoseconds m_last;
    std::int64_t m_remainderNanoTicks = 0;  // nanoseconds * 600 not yet a whole tick
};

}  // namespace fen
