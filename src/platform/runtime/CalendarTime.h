#pragma once
// Local date and time values and durations, counted in ticks of 100 ns from 0001-01-01 00:00:00 (proleptic
// Gregorian calendar, no time zone). The wall clock that says what "now" is lives in core.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fen {

class TimeSpan {
  public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
    // The nearest whole tick to the given number of seconds or minutes (saturating).
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes);

    constexpr std::int64_t Ticks() const { return m_ticks; }
    double TotalSeconds() const { return static_cast<double>(m_ticks) / TicksPerSecond; }
    double TotalMinutes() const { return static_cast<double>(m_ticks) / TicksPerMinute; }

    // Components, truncated toward zero: hours 0..23, minutes and seconds 0..59 (negative for negative spans).
    constexpr int Days() const { return static_cast<int>(m_ticks / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(m_ticks / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(m_ticks / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(m_ticks / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(m_ticks / TicksPerMillisecond % 1000); }

    constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(m_ticks + other.m_ticks); }
    constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(m_ticks - other.m_ticks); }
    constexpr TimeSpan operator-() const { return TimeSpan(-m_ticks); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

  private:
    constexpr explicit TimeSpan(std::int64_t ticks) : m_ticks(ticks) {}
    std::int64_t m_ticks = 0;
};

class CalendarTime {
  public:
    // 0001-01-01 00:00:00.
    constexpr CalendarTime() = default;
    // The date and time, or nothing when a part is out of range (year 1..9999, a real day of the month).
    static std::optional<CalendarTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                                 int second = 0, int millisecond = 0);
    static constexpr CalendarTime FromTicks(std::int64_t ticks) { return CalendarTime(ticks); }

    // ISO-8601 text without zone: "2024-05-01T13:45:30", with ".fffffff" (trailing zeros dropped) when the
    // time has a fraction of a second.
    std::string ToIsoText() const;
    // Reads "yyyy-MM-ddTHH:mm:ss" with an optional fraction of 1 to 7 digits ('T' or one space between date
    // and time); nothing for any other text or an impossible date.
    static std::optional<CalendarTime> ParseIso(std::string_view text);

    constexpr std::int64_t Ticks() const { return m_ticks; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(m_ticks / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(m_ticks / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(m_ticks / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(m_ticks / TimeSpan::TicksPerMillisecond % 1000); }
    // The time elapsed since midnight of the same day.
    TimeSpan TimeOfDay() const { return TimeSpan::FromTicks(m_ticks % TimeSpan::TicksPerDay); }

    CalendarTime operator+(TimeSpan span) const { return CalendarTime(m_ticks + span.Ticks()); }
    CalendarTime operator-(TimeSpan span) const { return CalendarTime(m_ticks - span.Ticks()); }
    TimeSpan operator-(CalendarTime other) const { return TimeSpan::FromTicks(m_ticks - other.m_ticks); }
    constexpr auto operator<=>(const CalendarTime&) const = default;

  private:
    constexpr explicit CalendarTime(std::int64_t ticks) : m_ticks(ticks) {}
    void Civil(int& year, int& month, int& day) const;
    std::int64_t m_ticks = 0;
};

}  // namespace fen
