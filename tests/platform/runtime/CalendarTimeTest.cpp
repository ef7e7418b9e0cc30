/*
 * Pins down the calendar arithmetic: a point in time is a count of 100 ns ticks from the start of
 * year 1, built from parts or from ISO text, and shifted or compared through TimeSpan. FromParts
 * and ParseIso return an empty optional for input they refuse, so the refusal tests check for that
 * and not for an exception.
 */
#include "platform/runtime/CalendarTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace fen {
namespace {

// value() throws on an empty optional, so an impossible date in a test fails loudly. Use FromParts
// directly where a refusal is expected.
CalendarTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return CalendarTime::FromParts(y, mo, d, h, mi, s, ms).value();
}

TEST(CalendarTimeTest, PartsRoundTrip) {
    struct Case {
        int y, mo, d, h, mi, s;
    };
    // Takes in both ends of the supported years, a leap day and the day after one, where counting
    // days most easily slips by one.
    for (const Case& c : std::vector<Case>{{1, 1, 1, 0, 0, 0},
                                           {2000, 2, 29, 23, 59, 59},
                                           {2024, 3, 1, 12, 0, 0},
                                           {1999, 12, 31, 6, 7, 8},
                                           {9999, 12, 31, 23, 59, 59}}) {
        const CalendarTime value = At(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(value.Year(), c.y);
        EXPECT_EQ(value.Month(), c.mo);
        EXPECT_EQ(value.Day(), c.d);
        EXPECT_EQ(value.Hour(), c.h);
        EXPECT_EQ(value.Minute(), c.mi);
        EXPECT_EQ(value.Second(), c.s);
    }
    // The tick count of 2000-01-01 from 0001-01-01 in 100 ns units.
    EXPECT_EQ(At(2000, 1, 1).Ticks(), 630822816000000000LL);
    EXPECT_EQ(At(1, 1, 1).Ticks(), 0);
}

// 1900 has no 29 February because it is divisible by 100 but not by 400; 2000 is divisible by 400
// and has one.
TEST(CalendarTimeTest, ImpossibleDatesAreRefused) {
    EXPECT_FALSE(CalendarTime::FromParts(2023, 2, 29));
    EXPECT_FALSE(CalendarTime::FromParts(1900, 2, 29));
    EXPECT_TRUE(CalendarTime::FromParts(2000, 2, 29));
    EXPECT_FALSE(CalendarTime::FromParts(2024, 4, 31));
    EXPECT_FALSE(CalendarTime::FromParts(2024, 13, 1));
    EXPECT_FALSE(CalendarTime::FromParts(0, 1, 1));
    EXPECT_FALSE(CalendarTime::FromParts(2024, 1, 1, 24, 0, 0));
    EXPECT_FALSE(CalendarTime::FromParts(2024, 1, 1, 0, 60, 0));
}

TEST(CalendarTimeTest, IsoTextRoundTrip) {
    EXPECT_EQ(At(2024, 5, 1, 13, 45, 30).ToIsoText(), "2024-05-01T13:45:30");
    // Trailing zeros of the fraction are dropped: 250 ms becomes ".25". The year is padded to four
    // digits.
    EXPECT_EQ(At(7, 1, 2, 3, 4, 5, 250).ToIsoText(), "0007-01-02T03:04:05.25");
    // 1234567 ticks of 100 ns are 0.1234567 s, so all seven decimals are needed.
    const CalendarTime fine = At(2024, 5, 1) + TimeSpan::FromTicks(1234567);
    EXPECT_EQ(fine.ToIsoText(), "2024-05-01T00:00:00.1234567");
    for (const CalendarTime value : {At(2024, 5, 1, 13, 45, 30), At(7, 1, 2, 3, 4, 5, 250), fine}) {
        EXPECT_EQ(CalendarTime::ParseIso(value.ToIsoText()), value);
    }
}

TEST(CalendarTimeTest, ParseIsoTable) {
    // The form is strict: two-digit fields, "T" or one space between date and time, and one to
    // seven decimals if there is a point. A zone letter or leading blank is refused.
    const std::vector<std::pair<std::string, std::optional<CalendarTime>>> cases = {
        {"2024-05-01T13:45:30", At(2024, 5, 1, 13, 45, 30)},
        {"2024-05-01 13:45:30", At(2024, 5, 1, 13, 45, 30)},
        {"2024-05-01T13:45:30.5", At(2024, 5, 1, 13, 45, 30, 500)},
        {"2024-02-30T00:00:00", std::nullopt},
        {"2024-05-01T24:00:00", std::nullopt},
        {"2024-05-01", std::nullopt},
        {"2024-5-1T1:2:3", std::nullopt},
        {"2024-05-01T13:45:30.", std::nullopt},
        {"2024-05-01T13:45:30.12345678", std::nullopt},
        {"2024-05-01T13:45:30Z", std::nullopt},
        {" 2024-05-01T13:45:30", std::nullopt},
        {"05/01/2024 13:45:30", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(CalendarTime::ParseIso(text), expected) << "'" << text << "'";
    }
}

TEST(CalendarTimeTest, DifferencesAndSpans) {
    const CalendarTime before = At(2024, 2, 28, 23, 58, 0);
    const CalendarTime after = before + TimeSpan::FromMinutes(5.0);
    // Two minutes reach midnight and three remain. 2024 is a leap year, so the next day is 29
    // February.
    EXPECT_EQ(after, At(2024, 2, 29, 0, 3, 0));
    EXPECT_DOUBLE_EQ((after - before).TotalSeconds(), 300.0);
    EXPECT_DOUBLE_EQ((before - after).TotalSeconds(), -300.0);
    EXPECT_LT(before, after);
    EXPECT_DOUBLE_EQ((At(2025, 1, 1) - At(2024, 1, 1)).TotalSeconds(), 366.0 * 86400.0);

    // 3725.5 s is 3600 + 2 * 60 + 5 + 0.5, and each accessor returns its own part, not a total.
    const TimeSpan span = TimeSpan::FromSeconds(3725.5);
    EXPECT_EQ(span.Hours(), 1);
    EXPECT_EQ(span.Minutes(), 2);
    EXPECT_EQ(span.Seconds(), 5);
    EXPECT_EQ(span.Milliseconds(), 500);
    // Negative spans split toward zero, with the sign on each part: -90 s is -1 minute and -30
    // seconds.
    EXPECT_EQ(TimeSpan::FromSeconds(-90.0).Minutes(), -1);
    EXPECT_EQ(TimeSpan::FromSeconds(-90.0).Seconds(), -30);
    EXPECT_EQ(At(2024, 5, 1, 13, 45, 30).TimeOfDay(), TimeSpan::FromSeconds(13 * 3600 + 45 * 60 + 30));
    EXPECT_EQ(TimeSpan::FromSeconds(1e30).Ticks() > 0, true);  // saturates instead of overflowing
}

}  // namespace
}  // namespace fen
