#pragma once
// The wall clock (date and time of day), injected into the engine so tests can set the date.

#include <chrono>
#include <cstdint>

namespace fen {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const LocalDateTime&) const = default;
};

class WallClock {
  public:
    virtual ~WallClock() = default;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t UtcMilliseconds() const = 0;
    // Minutes that local time is ahead of UTC, now.
    virtual int UtcOffsetMinutes() const = 0;

    // Local date and time now.
    LocalDateTime LocalNow() const;
    std::chrono::sys_time<std::chrono::milliseconds> UtcNow() const;

    // The current engine's wall clock (the system's when no engine exists).
    static const WallClock& Current();
};

// The system clock and time zone.
class SystemWallClock : public WallClock {
  public:
    std::int64_t UtcMilliseconds() const override;
    int UtcOffsetMinutes() const override;
};

// A clock that stands still until set or advanced.
class ManualWallClock : public WallClock {
  public:
    explicit ManualWallClock(std::int64_t utcMilliseconds = 0, int utcOffsetMinutes = 0)
        : m_utcMs(utcMilliseconds), m_offset(utcOffsetMinutes) {}
    std::int64_t UtcMilliseconds() const override { return m_utcMs; }
    int UtcOffsetMinutes() const override { return m_offset; }

    // Sets the local date and time (interpreted with the current offset).
    void SetLocal(const LocalDateTime& local);
    void SetUtcMilliseconds(std::int64_t ms) { m_utcMs = ms; }
    void SetUtcOffsetMinutes(int minutes) { m_offset = minutes; }
    void Advance(std::chrono::milliseconds by) { m_utcMs += by.count(); }

  private:
    std::int64_t m_utcMs;
    int m_offset;
};

}  // namespace fen
