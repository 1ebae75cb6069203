/*
 * Converts between calendar fields and a single count of local microseconds, and reads the
 * device's clocks. from_parts builds the count, and the field getters split it again into a day
 * number and a time within that day. Parsing and the system clock both go through from_parts, so
 * they share one epoch and rounding.
 */
#include "platform/clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace tallowby {

namespace chr = std::chrono;

namespace {
constexpr std::int64_t kMicrosPerDay = 86'400'000'000LL;

// Division that rounds down instead of towards zero, so times before 1970 land on the right day.
// For -1 microsecond the day is -1, not 0, and time_of_day gives 86399999999, which reads as
// 23:59:59.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

chr::year_month_day civil(std::int64_t micros) {
    return chr::year_month_day{chr::sys_days{chr::days{floor_div(micros, kMicrosPerDay)}}};
}
std::int64_t time_of_day(std::int64_t micros) { return micros - floor_div(micros, kMicrosPerDay) * kMicrosPerDay; }
}  // namespace

// The date is not validated here, which is why parse_iso checks it first. The time parts are
// simply summed, so hour 25 becomes 01:00 on the next day.
DateTime DateTime::from_parts(int y, int mo, int d, int h, int mi, double s) {
    const auto day_count = chr::sys_days{chr::year{y} / chr::month{static_cast<unsigned>(mo)} /
                                         chr::day{static_cast<unsigned>(d)}}
                               .time_since_epoch()
                               .count();
    const auto secs = static_cast<double>(h) * 3600.0 + static_cast<double>(mi) * 60.0 + s;
    return {static_cast<std::int64_t>(day_count) * kMicrosPerDay + std::llround(secs * 1e6)};
}

int DateTime::year() const { return static_cast<int>(civil(micros).year()); }
int DateTime::month() const { return static_cast<int>(static_cast<unsigned>(civil(micros).month())); }
int DateTime::day() const { return static_cast<int>(static_cast<unsigned>(civil(micros).day())); }
int DateTime::hour() const { return static_cast<int>(time_of_day(micros) / 3'600'000'000LL); }
int DateTime::minute() const { return static_cast<int>(time_of_day(micros) / 60'000'000LL % 60); }
int DateTime::second() const { return static_cast<int>(time_of_day(micros) / 1'000'000LL % 60); }

std::string DateTime::iso() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year(), month(), day(), hour(), minute(),
                  second());
    return buf;
}

bool DateTime::parse_iso(const std::string& text, DateTime& out) {
    // sscanf alone would take signs and blanks where the digits belong.
    static constexpr char kShape[] = "dddd-dd-ddTdd:dd:dd";
    // The terminating null is not counted, so the text must be exactly 19 characters.
    if (text.size() != sizeof kShape - 1) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (kShape[i] == 'd' ? c < '0' || c > '9' : c != kShape[i]) return false;
    }
    int y, mo, d, h, mi, s;
    char tail;
    // Six conversions mean the numbers were read and nothing was left for the trailing %c; a
    // seventh would mean extra text.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    const chr::year_month_day ymd{chr::year{y} / chr::month{static_cast<unsigned>(mo)} /
                                  chr::day{static_cast<unsigned>(d)}};
    // ok() knows month lengths and leap years, so 2023-02-29 is refused. On any failure out keeps
    // its previous value.
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return false;
    out = from_parts(y, mo, d, h, mi, s);
    return true;
}

std::string TimeSpan::format_hms() const {
    // The sign is dropped before rounding down, so -1.5 shows as 00:00:01. A span of 90061 seconds
    // is 25:01:01 and shows as 01:01:01.
    const auto whole = static_cast<std::int64_t>(std::floor(std::abs(seconds)));
    const auto h = (whole / 3600) % 24, m = (whole / 60) % 60, s = whole % 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(h), static_cast<long long>(m),
                  static_cast<long long>(s));
    return buf;
}

DateTime SystemClock::now() const {
    const auto t = chr::system_clock::now();
    const std::time_t secs = chr::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&secs, &local);
    // The broken-down local time stops at whole seconds, so the fraction is taken from the
    // original reading and added afterwards.
    const auto micro = chr::duration_cast<chr::microseconds>(t.time_since_epoch()).count() % 1'000'000;
    DateTime dt = DateTime::from_parts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                       local.tm_min, local.tm_sec);
    dt.micros += micro;
    return dt;
}

std::int64_t SystemClock::tick_ms() const {
    // A steady clock is unaffected by changes to the wall time. Its starting point is arbitrary,
    // so only differences between ticks mean anything.
    return chr::duration_cast<chr::milliseconds>(chr::steady_clock::now().time_since_epoch()).count();
}

}  // namespace tallowby
