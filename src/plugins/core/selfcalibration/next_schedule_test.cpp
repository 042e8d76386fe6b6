// The schedule arithmetic on fixed dates (one table over every schedule
// type), the date addition and weekday rules, and the status of a mode's
// next run against a fixed clock and the world's usage time.
#include "selfcalibration/next_schedule.h"

#include <gtest/gtest.h>

#include "core_test.h"
#include "flows/flows_test.h"
#include "selfcalibration/local_clock.h"

namespace {

using core_test::parse;
using core_test::text;
using tw7::DateTimeRecord;

// Appends the milliseconds, which formatDateTime leaves out, so that a carry from them can be
// checked.
std::string format(DateTimeRecord const& r) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s.%03d", tw7::formatDateTime(r).c_str(), r.msec);
    return buffer;
}

// Durations use the record's own field order: year, month, day, hour, minute, second, millisecond.
TEST(DateTimeArithmetic, AddNormalisesDaysBeforeMonthsAndClampsTheDay) {
    struct Case {
        DateTimeRecord start, duration;
        char const* expected;
    };
    // 31 January plus one month is clamped to 29 February instead of running over into March. 31
    // May 2024 minus 15 months lands in February 2023 and is clamped to the 28th. Month 14 of 2024
    // is February 2025, where day 40 plus 1 is 41, and 41 - 28 gives 13 March.
    std::vector<Case> const cases = {
        {{2024, 1, 31, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0}, "2024-02-29 00:00:00.000"},
        {{2024, 2, 29, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, "2025-02-28 00:00:00.000"},
        {{2024, 12, 31, 23, 59, 59, 999}, {0, 0, 0, 0, 0, 0, 1}, "2025-01-01 00:00:00.000"},
        {{2024, 3, 1, 0, 0, 0, 0}, {0, 0, -1, 0, 0, 0, 0}, "2024-02-29 00:00:00.000"},
        {{2023, 2, 28, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0}, "2023-03-01 00:00:00.000"},
        {{2024, 1, 1, 0, 0, 0, 0}, {0, 0, 0, -1, 0, 0, 0}, "2023-12-31 23:00:00.000"},
        {{2024, 5, 31, 0, 0, 0, 0}, {0, -15, 0, 0, 0, 0, 0}, "2023-02-28 00:00:00.000"},
        // A month outside 1..12 is brought in rather than looping on a 0-day month.
        {{2024, 14, 40, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0}, "2025-03-13 00:00:00.000"},
    };
    for (Case const& c : cases) {
        // add() changes the record it is called on, so the case's start is copied and stays intact
        // for the failure message.
        DateTimeRecord r = c.start;
        EXPECT_EQ(format(r.add(c.duration)), c.expected) << format(c.start);
    }
    // 1 January 2024 is a Monday (2), 1 June 2024 a Saturday (7) and 29 February 2000 a Tuesday
    // (3), which fixes Sunday as 1.
    EXPECT_EQ((DateTimeRecord{2024, 1, 1}.weekday()), 2);
    EXPECT_EQ((DateTimeRecord{2024, 6, 1}.weekday()), 7);
    EXPECT_EQ((DateTimeRecord{2000, 2, 29}.weekday()), 3);
    // 1900 is no leap year but 2000 is, as a century year must divide by 400. A month outside the
    // calendar has 0 days.
    EXPECT_EQ(tw7::daysInMonth(1900, 2), 28);
    EXPECT_EQ(tw7::daysInMonth(2000, 2), 29);
    EXPECT_EQ(tw7::daysInMonth(2024, 13), 0);
}

// Each row gives a schedule, the last run and the point expected after it. Members a row leaves
// out, such as "minute", are read as 0.
TEST(NextFromPolicy, EveryScheduleTypeOnItsEdgeDates) {
    struct Case {
        char const* schedule;
        char const* executed;  // the base point
        char const* next;      // "dateString" of the next point
    };
    // The daily rows cross a month end, a leap day and a year end, and show that a base exactly on
    // the slot moves on. 12 May 2024 is a Sunday and so opens a new week, whose Monday is the
    // 13th. May 2024 starts on a Wednesday: the Monday of week 1 would fall in April and slips to
    // the 6th, the same day as the Monday of week 2. In the semi-annual row, November belongs to
    // the half-year from July, whose slot month is October; that slot has passed, so April 2025
    // follows.
    std::vector<Case> const cases = {
        {R"({"type":"Daily","hour":9,"minute":0})", "2024-01-31 23:30:00", "2024-02-01 09:00:00"},
        {R"({"type":"Daily","hour":9,"minute":0})", "2024-03-10 08:59:59", "2024-03-10 09:00:00"},
        {R"({"type":"Daily","hour":9,"minute":0})", "2024-03-10 09:00:00", "2024-03-11 09:00:00"},
        {R"({"type":"Daily","hour":9,"minute":0})", "2024-02-28 10:00:00", "2024-02-29 09:00:00"},
        {R"({"type":"Daily","hour":9,"minute":0})", "2023-12-31 10:00:00", "2024-01-01 09:00:00"},
        {R"({"type":"Weekly","weekday":"Monday","hour":9})", "2024-05-15 10:00:00", "2024-05-20 09:00:00"},
        {R"({"type":"Weekly","weekday":"Monday","hour":9})", "2024-05-13 08:00:00", "2024-05-13 09:00:00"},
        {R"({"type":"Weekly","weekday":"Monday","hour":9})", "2024-05-13 09:00:00", "2024-05-20 09:00:00"},
        {R"({"type":"Weekly","weekday":"Monday","hour":9})", "2024-05-12 09:00:00", "2024-05-13 09:00:00"},
        {R"({"type":"Weekly","weekday":"Monday","hour":9})", "2024-12-30 09:00:00", "2025-01-06 09:00:00"},
        // An unknown weekday counts as Sunday.
        {R"({"type":"Weekly","weekday":"monday","hour":9})", "2024-05-15 10:00:00", "2024-05-19 09:00:00"},
        {R"({"type":"Monthly","thWeek":1,"weekday":"Monday","hour":9})", "2024-05-02 00:00:00", "2024-05-06 09:00:00"},
        {R"({"type":"Monthly","thWeek":1,"weekday":"Monday","hour":9})", "2024-05-10 00:00:00", "2024-06-03 09:00:00"},
        {R"({"type":"Monthly","thWeek":2,"weekday":"Monday","hour":9})", "2024-05-02 00:00:00", "2024-05-06 09:00:00"},
        {R"({"type":"Monthly","thWeek":5,"weekday":"Friday","hour":9})", "2024-02-01 00:00:00", "2024-02-23 09:00:00"},
        {R"({"type":"Monthly","thWeek":5,"weekday":"Thursday","hour":9})", "2024-02-01 00:00:00", "2024-02-29 09:00:00"},
        {R"({"type":"Monthly","thWeek":5,"weekday":"Wednesday","hour":9})", "2023-02-01 00:00:00", "2023-02-22 09:00:00"},
        {R"({"type":"Monthly","thWeek":1,"weekday":"Saturday","hour":9})", "2024-06-01 08:00:00", "2024-06-01 09:00:00"},
        {R"({"type":"Monthly","thWeek":1,"weekday":"Sunday","hour":9})", "2024-06-01 08:00:00", "2024-06-02 09:00:00"},
        {R"({"type":"Quarterly","monthOfQuarterly":"2_5_8_11","thWeek":1,"weekday":"Monday","hour":9})",
         "2024-12-15 00:00:00", "2025-02-03 09:00:00"},
        {R"({"type":"Quarterly","monthOfQuarterly":"1_4_7_10","thWeek":1,"weekday":"Monday","hour":9})",
         "2024-05-15 00:00:00", "2024-07-01 09:00:00"},
        {R"({"type":"SemiAnnual","monthOfSemiAnnual":"4_10","thWeek":2,"weekday":"Tuesday","hour":9})",
         "2024-11-01 00:00:00", "2025-04-08 09:00:00"},
        {R"({"type":"Annual","month":2,"thWeek":1,"weekday":"Sunday","hour":9})", "2024-03-01 00:00:00",
         "2025-02-02 09:00:00"},
        {R"({"type":"Annual","month":12,"thWeek":5,"weekday":"Saturday","hour":9})", "2024-12-31 00:00:00",
         "2025-12-27 09:00:00"},
    };
    for (Case const& c : cases) {
        // computeNextFromPolicy reads the schedule alone; the policy's own type matters to
        // computeNextSchedule.
        pocketjson::Value policy = parse(R"({"type":"TWCalibration"})");
        policy["schedule"] = parse(c.schedule);
        pocketjson::Value basic(pocketjson::Type::Object);
        basic["executedDate"] = c.executed;
        pocketjson::Value const next = tw7::computeNextFromPolicy(policy, basic);
        EXPECT_EQ(next["dateString"].toString(""), c.next) << c.schedule << " " << c.executed;
        // The point is given to the minute, with seconds present in the date text but not as a
        // member.
        EXPECT_FALSE(next.hasKey("second"));
    }
    // No executed date: a run on 2000-01-01 00:00.
    EXPECT_EQ(tw7::computeNextFromPolicy(parse(R"({"schedule":{"type":"Daily","hour":9}})"), parse("{}"))["dateString"]
                  .toString(""),
              "2000-01-01 09:00:00");
    // 1200 + 500 gives 1700 hours, and the 30 minutes are copied. No date takes part, so none
    // appears in the result.
    EXPECT_EQ(text(tw7::computeNextFromPolicy(parse(R"({"schedule":{"type":"EveryUsageTime","intervalHour":500}})"),
                                              parse(R"({"monitorInformation":{"usageHours":1200,"usageMinutes":30}})"))),
              R"({"usageTime":{"hour":1700,"minute":30}})");
}

// Type names are case-sensitive, and a schedule given as plain text has no type member to read. An
// empty month text and an absent one lead to the same kind of message, which names the member
// concerned.
TEST(NextFromPolicy, BadSchedulesAreRefused) {
    struct Case {
        char const* policy;
        char const* message;
    };
    for (Case const& c : {Case{R"({"schedule":{"type":"daily"}})", "schedule.type is invalid."},
                          Case{R"({"schedule":"Daily"})", "schedule.type is invalid."},
                          Case{R"({})", "schedule.type is invalid."},
                          Case{R"({"schedule":{"type":"Quarterly","monthOfQuarterly":""}})",
                               "managementPolicy.schedule.monthOfQuarterly is not existed."},
                          Case{R"({"schedule":{"type":"SemiAnnual"}})",
                               "managementPolicy.schedule.monthOfSemiAnnual is not existed."}}) {
        // The basic data is an empty object throughout, so the error can come only from the
        // schedule.
        auto const f = monitor_test::failure([&] { tw7::computeNextFromPolicy(parse(c.policy), parse("{}")); });
        ASSERT_TRUE(f) << c.policy;
        EXPECT_EQ(f->status, 400) << c.policy;
        EXPECT_EQ(f->message, c.message) << c.policy;
    }
}

// Against a clock fixed at 2024-05-15 12:00:00.000 and the fifth-generation
// monitor (modes 0 Standard, 2 Calibration).
class NextSchedule : public flows_test::FlowsWorld {
protected:
    // The clock is fixed so that the status of a calendar schedule does not depend on the day the
    // test runs.
    void SetUp() override {
        FlowsWorld::SetUp();
        fifthGeneration();
        tw7::setLocalClockForTesting([] { return DateTimeRecord{2024, 5, 15, 12, 0, 0, 0}; });
    }
    // Removes the fixed clock so that it does not outlast the fixture.
    void TearDown() override {
        tw7::setLocalClockForTesting(nullptr);
        FlowsWorld::TearDown();
    }
    static pocketjson::Value compute(int32_t mode, char const* policy, char const* basic) {
        return tw7::computeNextSchedule(flows_test::kV5Serial, flows_test::kV5Product, mode, parse(policy),
                                        parse(basic));
    }
};

TEST_F(NextSchedule, StatusAgainstTheClockAndTheUsageTime) {
    // The slot is noon, the exact time of the fixed clock, which puts the comparison on its edge.
    char const* daily = R"({"type":"TWCalibration","schedule":{"type":"Daily","hour":12,"minute":0}})";
    // The next point equal to now to the millisecond has expired.
    EXPECT_EQ(text(compute(2, daily, R"({"executedDate":"2024-05-14 12:00:00"})")),
              R"({"next":{"dateString":"2024-05-15 12:00:00","day":15,"hour":12,"minute":0,"month":5,"year":2024},"status":"expired"})");
    // A run carried out at noon today moves the next point to noon tomorrow.
    EXPECT_EQ(compute(2, daily, R"({"executedDate":"2024-05-15 12:00:00"})")["status"].toString(""), "unexpired");
    // Null basic data leaves a validation unscheduled.
    EXPECT_TRUE(compute(2, R"({"type":"TWValidation","schedule":{"type":"Daily"}})", "null").isNull());
    // A policy type that is not handled gives null even with basic data present.
    EXPECT_TRUE(compute(2, R"({"type":"Other","schedule":{"type":"Daily"}})", "{}").isNull());

    // With the last run at 1200:30 and an interval of 500 hours, the next one is due at 1700:30.
    char const* usage = R"({"type":"TWCalibration","schedule":{"type":"EveryUsageTime","intervalHour":500}})";
    char const* last = R"({"monitorInformation":{"usageHours":1200,"usageMinutes":30}})";
    struct Case {
        double hours, minutes;
        char const* expected;
    };
    // At 1650:00 the whole hours leave 50. At 1700:30 the reading is reached, so the run has
    // expired and "remains" is absent. At 1700:29 one minute is missing, which is unexpired with 0
    // whole hours left.
    for (Case const& c : {Case{1650, 0, R"("remains":50,"status":"unexpired")"}, Case{1700, 30, R"("status":"expired")"},
                          Case{1700, 29, R"("remains":0,"status":"unexpired")"}}) {
        // The stored usage time is the current reading that computeNextSchedule asks the monitor
        // for.
        monitor_test::setSetting(flows_test::kV5Serial, flows_test::kV5Product, "usageTime", {c.hours, c.minutes});
        EXPECT_EQ(text(compute(2, usage, last)),
                  std::string(R"({"next":{"usageTime":{"hour":1700,"minute":30}},)") + c.expected + "}")
            << c.hours;
    }
}

// Mode 2 is a calibration mode, so the policy's daily schedule is not used although it is valid.
TEST_F(NextSchedule, TheMonitorsOwnScheduleAndTheCarriedOutException) {
    char const* policy = R"({"type":"SelfCalibration","schedule":{"type":"Daily"}})";
    // A self-calibration monitor's modes take the monitor's stored point; one
    // holding none has expired whatever the last run was.
    pocketjson::Value const none = compute(2, policy, R"({"executedDate":"2024-05-01 00:00:00"})");
    // The null point is kept in the result, so callers must expect "next" to be null beside a
    // status.
    EXPECT_TRUE(none["next"].isNull()) << text(none);
    // The exception for a run already carried out needs a point that is an object, which null is
    // not.
    EXPECT_EQ(none["status"].toString(""), "expired");
    // Shows that the point was asked of the monitor and not computed from the policy.
    EXPECT_GT(tws_call_count("MmCtrlGetSelfNextSchedule"), 0u);
}

}  // namespace
