/*
 * Exercises the toolkit's clock and zone functions through their C interface. Zone-dependent tests
 * set TZ through a fixture, whose teardown drops the rule and clears the fixed text, since both
 * are process-wide. Zone texts have exact expected values, while clock readings are checked by
 * shape, by range or against a second reading of the system clock.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "mtk/mtk.h"
#include <twtest/twtest.h>

namespace {

using twtest::ScopedEnv;

// POSIX zone rules need no zone database.
class Zone : public ::testing::Test {
protected:
    std::unique_ptr<ScopedEnv> tz;
    // The old guard is destroyed before the new one is made. Plain assignment would construct the
    // new one first and destroy the old one afterwards, so the old cleanup would run over the new
    // rule.
    void use(const char* rule) {
        tz.reset();
        tz = std::make_unique<ScopedEnv>("TZ", rule);
        tzset();
    }
    // tzset() must follow the reset, so that the C library rereads TZ as the guard left it. The
    // empty text turns the fixed time off, which would otherwise carry over into later tests.
    void TearDown() override {
        tz.reset();
        tzset();
        mtk_time_set_local_time_iso_string_stub("");
    }
};

// POSIX rules count hours west of UTC, so their sign is the reverse of the result: JST-9 gives
// +540. The last rule starts summer time on 1 January at 00:00 and ends it on day 365 at 25:00, so
// it never lapses; 60 minutes of CET plus the default 60 of summer time make 120.
TEST_F(Zone, OffsetIsMinutesEastOfUtcIncludingDaylightSaving) {
    struct Case {
        const char* rule;
        int minutes;
    } cases[] = {
        {"UTC0", 0},
        {"JST-9", 540},
        {"EST5", -300},
        {"IST-5:30", 330},
        {"NPT-5:45", 345},
        {"NST3:30", -210},
        // Daylight-saving time all year, so the test does not depend on the date.
        {"CET-1CEST,J1/0,J365/25", 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        use(c.rule);
        EXPECT_EQ(mtk_time_get_td_min(), c.minutes);
    }
}

// The return value counts characters without the terminator, hence strlen. 5999 is 99 * 60 + 59,
// the largest offset whose hours still fit two digits.
TEST(ZoneText, BasicAndExtendedForms) {
    struct Case {
        int offset;
        const char* basic;
        const char* extended;
    } cases[] = {
        {0, "Z", "Z"},         {-330, "-0530", "-05:30"}, {60, "+0100", "+01:00"},
        {540, "+0900", "+09:00"}, {-720, "-1200", "-12:00"}, {5999, "+9959", "+99:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        char basic[MTK_TZ_ISO_STRING_SIZE];
        char ext[MTK_TZ_ISO_EXT_STRING_SIZE];
        EXPECT_EQ(mtk_time_get_tz_iso_string(&c.offset, basic), static_cast<int>(strlen(c.basic)));
        EXPECT_STREQ(basic, c.basic);
        EXPECT_EQ(mtk_time_get_tz_iso_ext_string(&c.offset, ext), static_cast<int>(strlen(c.extended)));
        EXPECT_STREQ(ext, c.extended);
    }
}

TEST(ZoneText, OffsetsThatDoNotFitAndNullBuffersGiveMinusOne) {
    char basic[MTK_TZ_ISO_STRING_SIZE];
    char ext[MTK_TZ_ISO_EXT_STRING_SIZE];
    // 6000 minutes is 100 hours, the first value refused. INT32_MIN is worth a case because its
    // negation overflows an int; the toolkit widens to long long before it negates.
    for (int offset : {6000, -6000, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(mtk_time_get_tz_iso_string(&offset, basic), -1);
        EXPECT_STREQ(basic, "");
        EXPECT_EQ(mtk_time_get_tz_iso_ext_string(&offset, ext), -1);
        EXPECT_STREQ(ext, "");
    }
    // The buffer is checked before a null offset is resolved, so these calls return without
    // reading the clock or the zone.
    EXPECT_EQ(mtk_time_get_tz_iso_string(nullptr, nullptr), -1);
    EXPECT_EQ(mtk_time_get_tz_iso_ext_string(nullptr, nullptr), -1);
}

TEST_F(Zone, NullOffsetUsesTheCurrentZone) {
    use("IST-5:30");
    char basic[MTK_TZ_ISO_STRING_SIZE];
    char ext[MTK_TZ_ISO_EXT_STRING_SIZE];
    EXPECT_EQ(mtk_time_get_tz_iso_string(nullptr, basic), 5);
    EXPECT_STREQ(basic, "+0530");
    EXPECT_EQ(mtk_time_get_tz_iso_ext_string(nullptr, ext), 6);
    EXPECT_STREQ(ext, "+05:30");
}

// Shape check: '9' in the pattern stands for any digit.
bool shaped(const std::string& text, const std::string& pattern) {
    // Equal sizes let one index serve both strings below.
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool ok = pattern[i] == '9' ? (text[i] >= '0' && text[i] <= '9') : text[i] == pattern[i];
        if (!ok) return false;
    }
    return true;
}

// Gives the call a buffer with eight extra bytes filled with '#'. The longest usual text has 24
// characters and a terminator, so the byte at index 25 is the first one a longer write would
// change.
std::string iso(int with_ms) {
    char buf[MTK_LOCAL_TIME_ISO_STRING_SIZE + 8];
    std::memset(buf, '#', sizeof buf);
    mtk_time_get_local_time_iso_string(with_ms, buf);
    EXPECT_EQ(buf[MTK_LOCAL_TIME_ISO_STRING_SIZE], '#') << "wrote past 25 bytes";
    return buf;
}

// The value 7 shows that any nonzero with_ms asks for milliseconds. A zero offset shortens the
// text, as Z replaces five characters.
TEST_F(Zone, LocalTimeTextHasTheDocumentedShape) {
    struct Case {
        const char* rule;
        int with_ms;
        const char* pattern;
    } cases[] = {
        {"JST-9", 1, "99999999T999999.999+0900"},
        {"JST-9", 0, "99999999T999999+0900"},
        {"IST-5:30", 7, "99999999T999999.999+0530"},
        {"NST3:30", 1, "99999999T999999.999-0330"},
        {"UTC0", 1, "99999999T999999.999Z"},
        {"UTC0", 0, "99999999T999999Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + std::to_string(c.with_ms));
        use(c.rule);
        const std::string text = iso(c.with_ms);
        EXPECT_TRUE(shaped(text, c.pattern)) << text;
    }
}

TEST_F(Zone, FixedTextReplacesTheClockUntilCleared) {
    use("UTC0");
    mtk_time_set_local_time_iso_string_stub("20200101T000000.000Z");
    EXPECT_EQ(iso(1), "20200101T000000.000Z");
    EXPECT_EQ(iso(0), "20200101T000000.000Z");

    // Thirty characters are cut to 24, which leaves the last of the 25 bytes for the terminator.
    mtk_time_set_local_time_iso_string_stub("123456789012345678901234567890");
    EXPECT_EQ(iso(1), "123456789012345678901234");

    mtk_time_set_local_time_iso_string_stub("");
    EXPECT_TRUE(shaped(iso(1), "99999999T999999.999Z"));

    // Setting "x" first makes the null call prove something: without it the clock would be in use
    // anyway.
    mtk_time_set_local_time_iso_string_stub("x");
    mtk_time_set_local_time_iso_string_stub(nullptr);
    EXPECT_NE(iso(1), "x");
}

// Days since 1970-01-01, taken from timegm() so that the expected value does not rest on the
// toolkit's own calendar arithmetic. Midnight UTC is a whole multiple of 86400, so the division is
// exact.
long long days_from_civil(long long y, unsigned m, unsigned d) {
    tm t{};
    t.tm_year = static_cast<int>(y - 1900);
    t.tm_mon = static_cast<int>(m - 1);
    t.tm_mday = static_cast<int>(d);
    return static_cast<long long>(timegm(&t)) / 86400;
}

TEST_F(Zone, LocalTimeRecordIsConsistent) {
    use("JST-9");
    mtk_time_get_local_time(nullptr);
    mtk_time t;
    // Filling with 0xff makes a 16-bit field that the call leaves unwritten read as 65535, beyond
    // the limits below.
    std::memset(&t, 0xff, sizeof t);
    mtk_time_get_local_time(&t);
    EXPECT_GE(t.year, 2020);
    EXPECT_LE(t.year, 9999);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_GE(t.day, 1);
    EXPECT_LE(t.day, 31);
    EXPECT_LE(t.hour, 23);
    EXPECT_LE(t.minute, 59);
    EXPECT_LE(t.second, 59);
    EXPECT_LE(t.millisecond, 999);
    // 1970-01-01 was a Thursday (4).
    EXPECT_EQ(t.day_of_week, (days_from_civil(t.year, t.month, t.day) % 7 + 4) % 7);

    // The record is local time: nine hours ahead of UTC.
    const time_t now = time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    // Counting from whole days absorbs a date difference: 20:00 UTC is 05:00 the next day in this
    // zone, and 1440 + 300 - 1200 is 540. The tolerance of one minute covers a minute that turns
    // between the two readings.
    const long long local_min = days_from_civil(t.year, t.month, t.day) * 1440 + t.hour * 60 + t.minute;
    const long long utc_min =
        days_from_civil(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday) * 1440 + utc.tm_hour * 60 + utc.tm_min;
    EXPECT_NEAR(static_cast<double>(local_min - utc_min), 540.0, 1.0);
}

TEST(Clock, MillisecondsOfTheUtcDay) {
    const time_t before = time(nullptr);
    const uint32_t ms = mtk_get_msec();
    EXPECT_LT(ms, 86400000u);
    const long long expected = static_cast<long long>(before % 86400) * 1000;
    long long diff = static_cast<long long>(ms) - expected;
    // With before at 86399 s and ms at 5, diff is -86398995 and becomes 1005. The half-day
    // threshold keeps a small step backwards negative, so it still fails.
    if (diff < -43200000) diff += 86400000;  // the day turned between the readings
    EXPECT_GE(diff, 0);
    EXPECT_LT(diff, 2000);
}

TEST(Clock, UsageTimeGrowsWithWork) {
    const double before = mtk_get_usage_time();
    EXPECT_GE(before, 0.0);
    // The reading is user CPU time, which sleeping would not advance, so the loop has to compute.
    // volatile keeps the compiler from removing the additions.
    volatile unsigned long sink = 0;
    while (mtk_get_usage_time() <= before) {
        for (int i = 0; i < 100000; ++i) sink = sink + static_cast<unsigned long>(i);
    }
    EXPECT_GT(mtk_get_usage_time(), before);
}

}  // namespace
