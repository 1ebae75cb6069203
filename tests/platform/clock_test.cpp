// Dates, time spans and the test clock.

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"

namespace tallowby {
namespace {

TEST(DateTime, PartsRoundTrip) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* iso;
    };
    const Case cases[] = {
        {2024, 3, 15, 13, 45, 30, "2024-03-15T13:45:30"},
        {2024, 2, 29, 0, 0, 0, "2024-02-29T00:00:00"},      // leap day
        {1969, 12, 31, 23, 59, 59, "1969-12-31T23:59:59"},  // before 1970: negative microseconds
        {1900, 3, 1, 6, 7, 8, "1900-03-01T06:07:08"},
        {2000, 1, 1, 0, 0, 0, "2000-01-01T00:00:00"},
        {2099, 12, 31, 23, 59, 59, "2099-12-31T23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iso);
        const DateTime t = DateTime::from_parts(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(t.year(), c.year);
        EXPECT_EQ(t.month(), c.month);
        EXPECT_EQ(t.day(), c.day);
        EXPECT_EQ(t.hour(), c.hour);
        EXPECT_EQ(t.minute(), c.minute);
        EXPECT_EQ(t.second(), c.second);
        EXPECT_EQ(t.iso(), c.iso);
        DateTime parsed;
        ASSERT_TRUE(DateTime::parse_iso(c.iso, parsed));
        EXPECT_EQ(parsed, t);
    }
    const DateTime fractional = DateTime::from_parts(2024, 3, 15, 13, 45, 30.75);
    EXPECT_EQ(fractional.second(), 30);
    EXPECT_EQ(fractional.micros - DateTime::from_parts(2024, 3, 15, 13, 45, 30).micros, 750000);
}

TEST(DateTime, DifferencesAndSums) {
    const DateTime a = DateTime::from_parts(2024, 2, 28, 22, 0, 0);
    const DateTime b = DateTime::from_parts(2024, 3, 1, 1, 30, 0);  // across the leap day
    EXPECT_DOUBLE_EQ((b - a).total_hours(), 27.5);
    EXPECT_EQ(a + TimeSpan{27.5 * 3600}, b);
    EXPECT_EQ(b - TimeSpan{27.5 * 3600}, a);
    EXPECT_DOUBLE_EQ((a - b).total_minutes(), -27.5 * 60);
}

TEST(DateTime, ParseIsoRejectsMalformedText) {
    const char* const malformed[] = {
        "",
        "2024-03-15",
        "2024-03-15T13:45",
        "2024-03-15 13:45:30",
        "2024-03-15T13:45:30Z",
        "2024/03/15T13:45:30",
        "2024-03-15T13:45:3x",
        "abcd-ef-ghTij:kl:mn",
        "2024-13-01T00:00:00",
        "2024-00-10T00:00:00",
        "2023-02-29T00:00:00",
        "2024-04-31T00:00:00",
        "2024-03-15T24:00:00",
        "2024-03-15T23:60:00",
        "2024-03-15T23:59:60",
        "2024-03-15T-1:45:30",
        // Signs and blanks in place of digits.
        "+024-03-15T13:45:30",
        "2024-+3-15T13:45:30",
        "2024-03- 5T13:45:30",
        "2024-03-15T 1:45:30",
        "2024-03-15T+1:45:30",
        "2024-03-15T13:45:+0",
    };
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        DateTime out{12345};
        EXPECT_FALSE(DateTime::parse_iso(text, out));
        EXPECT_EQ(out.micros, 12345);  // left as it was
    }
}

TEST(TimeSpan, FormatsHoursMinutesAndSecondsOfTheDay) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"},        {312, "00:05:12"},     {59.9, "00:00:59"}, {3600, "01:00:00"},
        {86399, "23:59:59"},    {86400, "00:00:00"},   {25 * 3600, "01:00:00"},
        {49 * 3600 + 61, "01:01:01"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeSpan{c.seconds}.format_hms(), c.text) << c.seconds;
}

TEST(FakeClock, MovesOnlyWhenAdvanced) {
    FakeClock clock;
    const DateTime start = clock.now();
    EXPECT_EQ(start.iso(), "2026-01-01T12:00:00");
    EXPECT_EQ(clock.tick_ms(), 0);
    clock.advance(1.5);
    EXPECT_DOUBLE_EQ((clock.now() - start).total_seconds(), 1.5);
    EXPECT_EQ(clock.tick_ms(), 1500);

    // The engine moves it with every frame.
    Services services;
    services.clock = &clock;
    Engine engine(services, {1320, 2346});
    for (int i = 0; i < 4; ++i) engine.step(0.25);
    EXPECT_DOUBLE_EQ((clock.now() - start).total_seconds(), 2.5);
    EXPECT_EQ(clock.tick_ms(), 2500);

    clock.set_now(DateTime::from_parts(2024, 3, 15, 23, 59, 59));
    clock.advance(1);
    EXPECT_EQ(clock.now().iso(), "2024-03-16T00:00:00");
}

}  // namespace
}  // namespace tallowby
