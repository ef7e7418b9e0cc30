/*
 * Turns elapsed nanoseconds into whole ticks, carrying the remainder from one Advance to the next.
 */
#include "platform/core/Clock.h"

#include <algorithm>
#include <utility>

namespace fen {

RealClock::RealClock(std::int64_t maxDeltaTicks, Now now) : m_now(std::move(now)), m_maxDeltaTicks(maxDeltaTicks) {
    if (!m_now) {
        m_now = [] {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
        };
    }
    m_last = m_now();
}

ClockStep RealClock::Advance() {
    std::chrono::nanoseconds now = m_now();
    // A source that steps back counts as no time, so ticks are never negative.
    std::int64_t elapsed = std::max<std::int64_t>(0, (now - m_last).count());
    m_last = now;
    // ticks = elapsed * 600 / 1e9, keeping the remainder.
    std::int64_t scaled = elapsed * kTicksPerSecond + m_remainderNanoTicks;
    // For example, 16,666,667 ns gives 10,000,000,200: 10 ticks, with 200 carried over.
    std::int64_t ticks = scaled / 1'000'000'000;
    m_remainderNanoTicks = scaled % 1'000'000'000;
    // With a cap of 200, a one-second stall yields 200 game ticks and 600 real ones.
    return {std::min(ticks, m_maxDeltaTicks), ticks};
}

}  // namespace fen
