/*
 * Converts between UTC milliseconds and local calendar fields by way of an offset in minutes.
 * LocalNow adds the offset and splits the sum into fields; SetLocal joins fields and subtracts it
 * again. Both work on any clock's two virtual readings or stored values, and Current chooses which
 * clock answers.
 */
#include "platform/core/WallClock.h"

#include <ctime>

#include "platform/core/Engine.h"

namespace fen {
namespace {

using namespace std::chrono;

LocalDateTime FromLocalMilliseconds(std::int64_t localMs) {
    sys_time<milliseconds> t{milliseconds(localMs)};
    // Floor keeps the time of day non-negative before 1970: -1 ms falls on 1969-12-31 at
    // 23:59:59.999.
    sys_days days = floor<std::chrono::days>(t);
    year_month_day ymd{days};
    milliseconds inDay = t - days;
    hh_mm_ss<milliseconds> hms{inDay};
    LocalDateTime out;
    out.year = static_cast<int>(ymd.year());
    out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    out.hour = static_cast<int>(hms.hours().count());
    out.minute = static_cast<int>(hms.minutes().count());
    out.second = static_cast<int>(hms.seconds().count());
    out.millisecond = static_cast<int>(hms.subseconds().count());
    return out;
}

}  // namespace

LocalDateTime WallClock::LocalNow() const {
    return FromLocalMilliseconds(UtcMilliseconds() + static_cast<std::int64_t>(UtcOffsetMinutes()) * 60'000);
}

sys_time<milliseconds> WallClock::UtcNow() const {
    return sys_time<milliseconds>{milliseconds(UtcMilliseconds())};
}

const WallClock& WallClock::Current() {
    if (Engine* engine = Engine::Current()) {
        return engine->GetWallClock();
    }
    // Made once and not deleted, so it can still be used while statics are destroyed at exit.
    static const auto* system = new SystemWallClock();
    return *system;
}

std::int64_t SystemWallClock::UtcMilliseconds() const {
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemWallClock::UtcOffsetMinutes() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC, daylight saving included: 19800 gives 330.
    return static_cast<int>(local.tm_gmtoff / 60);
}

void ManualWallClock::SetLocal(const LocalDateTime& local) {
    year_month_day ymd{year(local.year), month(static_cast<unsigned>(local.month)),
                       day(static_cast<unsigned>(local.day))};
    sys_days days{ymd};
    milliseconds localMs = duration_cast<milliseconds>(days.time_since_epoch()) + hours(local.hour) +
                           minutes(local.minute) + seconds(local.second) + milliseconds(local.millisecond);
    // With an offset of 120, local 1970-01-01 02:00 is 7,200,000 - 7,200,000 = 0. A later offset
    // change keeps this instant and shifts the local time.
    m_utcMs = localMs.count() - static_cast<std::int64_t>(m_offset) * 60'000;
}

}  // namespace fen
