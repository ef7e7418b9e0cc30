#pragma once
// Paces the window's frames. With a target frame rate of the game's own, frames are held to it; without one the
// swap waits for the display's refresh where vsync works, and frames are held to 60 a second where it does not
// (the swap interval could not be set, or swaps come back sooner than the refresh).

#include <chrono>
#include <functional>

namespace fen {

class FramePacer {
  public:
    using Now = std::function<std::chrono::nanoseconds()>;
    using SleepUntil = std::function<void(std::chrono::nanoseconds)>;

    static constexpr int kFallbackFrameRate = 60;
    // Frames not held by the pacer that are measured before vsync is judged.
    static constexpr int kJudgedFrames = 30;

    // vsyncSet: the swap interval was set to wait for the refresh; refreshRate: the display's, 0 when unknown
    // (taken as 60). now and sleepUntil default to the steady clock and a sleep; tests pass their own.
    FramePacer(bool vsyncSet, int refreshRate, Now now = {}, SleepUntil sleepUntil = {});

    // Called once a frame is presented, with the frame rate the game asks for (0 or less: none of its own);
    // sleeps until the frame's time has come when the frames are to be held.
    void EndFrame(int targetFrameRate);

    // Whether the swap is still trusted to wait for the refresh.
    bool VsyncPaces() const { return m_vsync; }

  private:
    void Judge(std::chrono::nanoseconds interval);

    Now m_now;
    SleepUntil m_sleepUntil;
    bool m_vsync;
    std::chrono::nanoseconds m_refreshPeriod;
    std::chrono::nanoseconds m_next{0};     // when the next held frame may end
    std::chrono::nanoseconds m_lastEnd{0};  // when the previous frame ended
    bool m_started = false;
    bool m_lastHeld = false;
    int m_judged = 0;
    std::chrono::nanoseconds m_judgedSpan{0};
};

}  // namespace fen
