/*
 * Converts between calendar dates, ISO text and a single count of ticks. FromParts checks the
 * parts and uses DaysFromCivil to turn the date into days; Civil reverses that for the date
 * getters and ToIsoText. ParseIso moves one shared position through the text with ReadNumber and
 * Expect, then leaves the range checks to FromParts. Both date conversions count years from 1
 * March, which puts the leap day at the end of a year.
 */
#include "platform/runtime/CalendarTime.h"

#include <cmath>
#include <limits>

namespace fen {
namespace {

// Days from 0001-01-01 to the date (proleptic Gregorian).
std::int64_t DaysFromCivil(int year, int month, int day) {
    // January and February belong to the previous March-based year. For 2024-05-01, y is 2024, era
    // 5 and yearOfEra 24.
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = y / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t monthIndex = month > 2 ? month - 3 : month + 9;
    // Months from March repeat 31, 30, 31, 30, 31, which is 153 days in five; May has index 2,
    // giving (306 + 2) / 5 = 61 days before it.
    const std::int64_t dayOfYear = (153 * monthIndex + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // era * 146097 + dayOfEra counts from 0000-03-01; 0001-01-01 is day 306 of that count.
    return era * 146097 + dayOfEra - 306;
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Month must be 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

TimeSpan FromUnits(double units, double ticksPerUnit) {
    const double ticks = std::round(units * ticksPerUnit);
    // Only NaN differs from itself. It becomes a zero span; fmin would otherwise drop it and
    // return the upper limit.
    if (!(ticks == ticks)) {
        return TimeSpan();
    }
    // Just inside the 64-bit range, so the cast is defined even for infinite input.
    constexpr double kMax = 9.2e18;
    return TimeSpan::FromTicks(static_cast<std::int64_t>(std::fmax(-kMax, std::fmin(kMax, ticks))));
}

// Pads with leading zeros; a number wider than width is written whole.
void AppendNumber(std::string& out, std::int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) {
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    }
    out += digits;
}

// Takes exactly width digits, with no sign or space. After a failure the position may have moved,
// so the caller has to give up.
bool ReadNumber(std::string_view text, std::size_t& at, int width, int& value) {
    if (at + static_cast<std::size_t>(width) > text.size()) {
        return false;
    }
    value = 0;
    for (int i = 0; i < width; ++i) {
        const char c = text[at++];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

// A mismatch leaves the position alone, which lets ParseIso try 'T' and then a space.
bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) {
        return false;
    }
    ++at;
    return true;
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    return FromUnits(seconds, TicksPerSecond);
}

TimeSpan TimeSpan::FromMinutes(double minutes) {
    return FromUnits(minutes, TicksPerMinute);
}

std::optional<CalendarTime> CalendarTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                                    int millisecond) {
    // The month is tested before DaysInMonth uses it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
        return std::nullopt;
    }
    const std::int64_t ticks = DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
                               minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
                               millisecond * TimeSpan::TicksPerMillisecond;
    return CalendarTime(ticks);
}

void CalendarTime::Civil(int& year, int& month, int& day) const {
    const std::int64_t z = m_ticks / TimeSpan::TicksPerDay + 306;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // The corrections take out leap days so that dividing by 365 gives the year. On the era's last
    // day, 146096 - 100 + 4 - 1 = 145999 gives 399; without the final 1 it would give 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February go back to the following calendar year.
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

int CalendarTime::Year() const {
    int year, month, day;
    Civil(year, month, day);
    return year;
}

int CalendarTime::Month() const {
    int year, month, day;
    Civil(year, month, day);
    return month;
}

int CalendarTime::Day() const {
    int year, month, day;
    Civil(year, month, day);
    return day;
}

std::string CalendarTime::ToIsoText() const {
    int year, month, day;
    Civil(year, month, day);
    std::string out;
    out.reserve(27);
    AppendNumber(out, year, 4);
    out.push_back('-');
    AppendNumber(out, month, 2);
    out.push_back('-');
    AppendNumber(out, day, 2);
    out.push_back('T');
    AppendNumber(out, Hour(), 2);
    out.push_back(':');
    AppendNumber(out, Minute(), 2);
    out.push_back(':');
    AppendNumber(out, Second(), 2);
    const std::int64_t fraction = m_ticks % TimeSpan::TicksPerSecond;
    if (fraction != 0) {
        std::string digits;
        // Padding to seven digits keeps the place value: 500 ticks become "0000500", then "00005".
        // The trimming ends because the fraction is not zero.
        AppendNumber(digits, fraction, 7);
        while (digits.back() == '0') {
            digits.pop_back();
        }
        out.push_back('.');
        out += digits;
    }
    return out;
}

std::optional<CalendarTime> CalendarTime::ParseIso(std::string_view text) {
    std::size_t at = 0;
    int year, month, day, hour, minute, second;
    if (!ReadNumber(text, at, 4, year) || !Expect(text, at, '-') || !ReadNumber(text, at, 2, month) ||
        !Expect(text, at, '-') || !ReadNumber(text, at, 2, day)) {
        return std::nullopt;
    }
    if (!Expect(text, at, 'T') && !Expect(text, at, ' ')) {
        return std::nullopt;
    }
    if (!ReadNumber(text, at, 2, hour) || !Expect(text, at, ':') || !ReadNumber(text, at, 2, minute) ||
        !Expect(text, at, ':') || !ReadNumber(text, at, 2, second)) {
        return std::nullopt;
    }
    std::int64_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 7) {
            fraction = fraction * 10 + (text[at++] - '0');
            ++digits;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        // Scales the digits read to ticks: ".25" reads 25 and becomes 2500000.
        for (; digits < 7; ++digits) {
            fraction *= 10;
        }
    }
    // Rejects whatever is left over, such as a zone suffix or an eighth fraction digit.
    if (at != text.size()) {
        return std::nullopt;
    }
    auto value = FromParts(year, month, day, hour, minute, second);
    if (!value) {
        return std::nullopt;
    }
    return *value + TimeSpan::FromTicks(fraction);
}

}  // namespace fen
