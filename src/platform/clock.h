#pragma once
// The local date and time, the millisecond tick count and time spans.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

namespace tallowby {

// A local date and time, to the microsecond. Held as microseconds since
// 1970-01-01T00:00:00 in local time, so differences are plain subtraction.
struct DateTime {
    std::int64_t micros = 0;

    static DateTime from_parts(int year, int month, int day, int hour = 0, int minute = 0,
                               double second = 0);
    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    std::string iso() const;  // YYYY-MM-DDTHH:MM:SS
    // Parses YYYY-MM-DDTHH:MM:SS; false on any other text.
    static bool parse_iso(const std::string& text, DateTime& out);

    friend bool operator==(DateTime, DateTime) = default;
};

// A length of time, possibly negative.
struct TimeSpan {
    double seconds = 0;
    double total_hours() const { return seconds / 3600.0; }
    double total_minutes() const { return seconds / 60.0; }
    double total_seconds() const { return seconds; }
    // "hh:mm:ss" with the hours part 0-23 (whole days are not shown).
    std::string format_hms() const;
};

inline TimeSpan operator-(DateTime a, DateTime b) {
    return {static_cast<double>(a.micros - b.micros) / 1e6};
}
inline DateTime operator-(DateTime a, TimeSpan s) {
    return {a.micros - static_cast<std::int64_t>(std::llround(s.seconds * 1e6))};
}
inline DateTime operator+(DateTime a, TimeSpan s) {
    return {a.micros + static_cast<std::int64_t>(std::llround(s.seconds * 1e6))};
}

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
    virtual std::int64_t tick_ms() const = 0;
    // Called by the engine every frame; the fake clock moves with it.
    virtual void advance(double /*seconds*/) {}
};

// The device's clock.
class SystemClock : public Clock {
public:
    DateTime now() const override;
    std::int64_t tick_ms() const override;
};

// A clock for tests and the driver that moves only with frames.
class FakeClock : public Clock {
public:
    FakeClock() : now_(DateTime::from_parts(2026, 1, 1, 12, 0, 0)) {}
    DateTime now() const override { return now_; }
    std::int64_t tick_ms() const override { return tick_; }
    void advance(double seconds) override {
        now_.micros += static_cast<std::int64_t>(std::llround(seconds * 1e6));
        tick_ += static_cast<std::int64_t>(std::llround(seconds * 1e3));
    }
    void set_now(DateTime t) { now_ = t; }
    void set_tick(std::int64_t ms) { tick_ = ms; }

private:
    DateTime now_;
    std::int64_t tick_ = 0;
};

}  // namespace tallowby
