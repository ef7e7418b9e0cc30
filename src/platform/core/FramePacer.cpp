#include "platform/core/FramePacer.h"

#include <thread>
#include <utility>

#include "platform/core/Log.h"

namespace fen {

using std::chrono::nanoseconds;
// In nanoseconds, so that a second divided by a frame rate keeps its fraction.
constexpr nanoseconds kSecond = std::chrono::seconds(1);

FramePacer::FramePacer(bool vsyncSet, int refreshRate, Now now, SleepUntil sleepUntil)
    : m_now(std::move(now)),
      m_sleepUntil(std::move(sleepUntil)),
      m_vsync(vsyncSet),
      m_refreshPeriod(kSecond / (refreshRate > 0 ? refreshRate : kFallbackFrameRate)) {
    if (!m_now) {
        m_now = [] {
            return std::chrono::duration_cast<nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
        };
    }
    if (!m_sleepUntil) {
        m_sleepUntil = [](nanoseconds until) {
            std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(until)));
        };
    }
    if (!m_vsync) {
        Log::Platform(LogLevel::Information, "The swap interval cannot be set; frames are held to 60 a second");
    }
}

void FramePacer::Judge(nanoseconds interval) {
    // A window of frames is judged at once, so one slow frame (a load) cannot hide many fast swaps, nor one
    // early swap (the first of a triple buffer) condemn a working vsync.
    m_judgedSpan += interval;
    if (++m_judged < kJudgedFrames) {
        return;
    }
    if (m_judgedSpan * 4 < m_refreshPeriod * 3 * kJudgedFrames) {
        m_vsync = false;
        Log::Platform(LogLevel::Information,
                      "Swaps come back sooner than the display's refresh; frames are held to 60 a second");
    }
    m_judged = 0;
    m_judgedSpan = nanoseconds(0);
}

void FramePacer::EndFrame(int targetFrameRate) {
    nanoseconds now = m_now();
    // Only the frames the swap alone paced tell whether it waits for the refresh.
    if (m_vsync && m_started && !m_lastHeld && targetFrameRate <= 0) {
        Judge(now - m_lastEnd);
    }
    const int rate = targetFrameRate > 0 ? targetFrameRate : (m_vsync ? 0 : kFallbackFrameRate);
    m_lastHeld = false;
    if (rate > 0 && m_started) {
        // Frames keep their beat, one period after the last; a frame more than a period late starts a new one.
        const nanoseconds period = kSecond / rate;
        const nanoseconds due = m_next + period;
        m_next = due + period > now ? due : now;
        if (m_next > now) {
            m_sleepUntil(m_next);
            now = m_now();
            m_lastHeld = true;
        }
    } else {
        m_next = now;
    }
    m_lastEnd = now;
    m_started = true;
}

}  // namespace fen
