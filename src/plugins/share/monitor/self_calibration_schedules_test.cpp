/*
 * Checks the schedule, result-time, execution-time and result-setting calls against a simulated
 * monitor whose records and settings the tests write and read directly. A typical test sets what
 * the monitor supports, stores a raw record, makes one call and compares the JSON or the stored
 * bytes. What support() last set decides which libmmc form a call takes, and tws_inject makes a
 * named libmmc call fail so that the error can be checked; both have to be in place before the
 * call under test.
 */
#include "monitor/self_calibration_schedules.h"

#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "monitor/self_calibration_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

class SelfCalibrationSchedules : public MonitorWorld {
protected:
    std::string const s = kSerial, p = kProduct;
    // No fifth-generation object outlives a test, whatever it threw.
    void TearDown() override {
        EXPECT_EQ(liveObjects(), 0u);
        MonitorWorld::TearDown();
    }
    void SetUp() override {
        MonitorWorld::SetUp();
        support(s, p, {"SelfCalibration", "SelfCalibrationScheduleV2"});
    }
    // Returns the record the write left on the monitor, not what a getter of the module makes of
    // it, so a wrong write cannot be hidden by an equally wrong read.
    MmCtrlSelfCalibrationScheduleV2 written(std::string const& json) {
        mon::setSelfCalibrationSchedule(s, p, parse(json));
        return recordAs<MmCtrlSelfCalibrationScheduleV2>(s, p, "selfCalibrationSchedule");
    }
};

TEST_F(SelfCalibrationSchedules, UnknownTimingSwitchesTheKeptScheduleOff) {
    MmCtrlSelfCalibrationScheduleV2 kept{};
    kept.timing = 2;
    kept.type = 0x21;
    kept.year = 2025;
    kept.week = 3;
    kept.dayOfWeek = 4;
    kept.usageTime = 77;
    for (char const* json : {R"({"executeTiming": "Immediate", "type": "Daily"})", "{}", "null"}) {
        // Stored again for each JSON text, because the previous pass left timing 0 and the next
        // would then pass without doing anything.
        putRecord(s, p, "selfCalibrationSchedule", &kept, sizeof kept);
        MmCtrlSelfCalibrationScheduleV2 const r = written(json);
        EXPECT_EQ(r.timing, 0u) << json;
        EXPECT_EQ(r.type, 0x21u);
        EXPECT_EQ(r.year, 2025);
        EXPECT_EQ(r.week, 3);
        EXPECT_EQ(r.dayOfWeek, 4);
        EXPECT_EQ(r.usageTime, 77u);
    }
    tws_inject("MmCtrlGetSelfCalibrationScheduleV2", kUnsupported, 1);
    auto const f = failure([&] { mon::disableSelfCalibrationSchedule(s, p); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Get current self calibration schedule.");
}

TEST_F(SelfCalibrationSchedules, RecordFieldsFromTheScheduleJson) {
    // Fields are converted one by one whatever the type is: a monthly schedule still carries its
    // year and its 500 usage hours. The string "15" is taken as day 15 and 30.2 as minute 30.
    MmCtrlSelfCalibrationScheduleV2 const r = written(
        R"({"executeTiming": "PowerSave", "type": "Monthly", "year": 2025, "month": 7, "day": "15",
            "thWeek": 2, "weekday": "Saturday", "hour": 22, "minute": 30.2, "intervalHour": 500})");
    EXPECT_EQ(r.timing, 1u);
    EXPECT_EQ(r.type, 0x32u);
    EXPECT_EQ(r.year, 2025);
    EXPECT_EQ(r.month, 7);
    EXPECT_EQ(r.day, 15);
    EXPECT_EQ(r.week, 2);
    EXPECT_EQ(r.dayOfWeek, 6);
    EXPECT_EQ(r.hour, 22);
    EXPECT_EQ(r.minute, 30);
    EXPECT_EQ(r.usageTime, 500u);
    // What the monitor bridge reads back.
    Pepper pepper;
    ASSERT_TRUE(pepper.ok());
    EXPECT_EQ(text(pepper.get("SelfCalibrationSchedule", s, p)),
              R"({"day":15,"dayOfWeek":6,"hour":22,"minute":30,"month":7,"timing":1,"type":50,"usageTime":500,)"
              R"("week":2,"year":2025})");

    // What the conversions cannot take becomes 0; an unknown type 255.
    MmCtrlSelfCalibrationScheduleV2 const bad = written(
        R"({"executeTiming": "Immediately", "type": "Hourly", "year": 70000, "hour": 300, "day": "x",
            "weekday": "Caturday", "intervalHour": -5})");
    EXPECT_EQ(bad.timing, 2u);
    EXPECT_EQ(bad.type, 255u);
    // Out-of-range numbers are not wrapped. Cut to 16 bits, 70000 would be year 4464, and cut to 8
    // bits, 300 would be hour 44; both are 0 instead, and so are the text "x" and the negative
    // interval.
    EXPECT_EQ(bad.year, 0);
    EXPECT_EQ(bad.hour, 0);
    EXPECT_EQ(bad.day, 0);
    EXPECT_EQ(bad.dayOfWeek, 0);
    EXPECT_EQ(bad.usageTime, 0u);
}

// The same type name has two codes: Weekly is 1 with the first-form schedule and 0x21 without it.
// A name with no code in the form in use, such as Annual in the first, gives 255. Case matters, so
// "weekly" is unknown.
TEST_F(SelfCalibrationSchedules, TypeCodesDependOnTheFirstFormSchedule) {
    struct Case {
        char const* type;
        int firstForm;
        uint32_t code;
    };
    for (Case const& c : std::vector<Case>{{"Annual", 0, 0x35}, {"Annual", 1, 255}, {"Weekly", 0, 0x21},
                                           {"Weekly", 1, 1}, {"EveryUsageTime", 1, 2}, {"weekly", 0, 255}}) {
        support(s, p, {"SelfCalibrationSchedule"}, c.firstForm);
        std::string const json = std::string(R"({"executeTiming": "PowerSave", "type": ")") + c.type + R"("})";
        EXPECT_EQ(written(json).type, c.code) << c.type << c.firstForm;
    }
}

// The 28 bytes of a second-form schedule record, laid out by hand.
std::vector<uint8_t> scheduleBytes(int32_t timing, int32_t type, uint16_t year, uint8_t month, uint8_t day,
                                   uint8_t week, int32_t weekday, uint8_t hour, uint8_t minute, uint32_t interval) {
    // Starts as zeros so that the gaps at bytes 13 to 15 and 22 to 23 are zero too; the comparison
    // covers them, so the written record must have its padding cleared.
    std::vector<uint8_t> b(28, 0);
    // Stores the lowest byte first: the year 2027 is 0x07EB and goes in as EB 07, the interval 500
    // is 0x01F4 and goes in as F4 01 00 00.
    auto put = [&](size_t at, uint64_t value, size_t width) {
        for (size_t i = 0; i < width; ++i) b[at + i] = uint8_t(value >> (8 * i));
    };
    put(0, uint32_t(timing), 4);
    put(4, uint32_t(type), 4);
    put(8, year, 2);
    put(10, month, 1);
    put(11, day, 1);
    put(12, week, 1);
    put(16, uint32_t(weekday), 4);
    put(20, hour, 1);
    put(21, minute, 1);
    put(24, interval, 4);
    return b;
}

TEST_F(SelfCalibrationSchedules, EachFormWritesItsRecordOnBothKindsOfMonitor) {
    struct Case {
        char const* json;
        int32_t firstFormType, otherType;
        std::vector<uint8_t> (*bytes)(int32_t type);
    };
    // The months of SemiAnnual and Quarterly schedules are given as text counted from 1 and stored
    // counted from 0, so "2" becomes 1 and "3" becomes 2. Plain numbers such as intervalMonth 2
    // are stored as they are.
    std::vector<Case> const cases = {
        {R"({"executeTiming": "PowerSave", "type": "Annual", "year": 2027, "month": 4, "day": 15, "hour": 3,
             "minute": 30})",
         255, 0x35, [](int32_t type) { return scheduleBytes(1, type, 2027, 4, 15, 0, 0, 3, 30, 0); }},
        {R"({"executeTiming": "Immediately", "type": "SemiAnnual", "monthOfSemiAnnual": "2", "day": 1, "hour": 0,
             "minute": 0})",
         255, 0x34, [](int32_t type) { return scheduleBytes(2, type, 0, 1, 1, 0, 0, 0, 0, 0); }},
        {R"({"executeTiming": "PowerSave", "type": "Quarterly", "monthOfQuarterly": "3", "day": 10, "hour": 12,
             "minute": 5})",
         255, 0x33, [](int32_t type) { return scheduleBytes(1, type, 0, 2, 10, 0, 0, 12, 5, 0); }},
        {R"({"executeTiming": "PowerSave", "type": "Monthly", "intervalMonth": 2, "thWeek": 3, "weekday": "Tuesday",
             "hour": 9, "minute": 15})",
         0, 0x32, [](int32_t type) { return scheduleBytes(1, type, 0, 2, 0, 3, 2, 9, 15, 0); }},
        {R"({"executeTiming": "PowerSave", "type": "Weekly", "intervalWeek": 2, "weekday": "Friday", "hour": 18,
             "minute": 45})",
         1, 0x21, [](int32_t type) { return scheduleBytes(1, type, 0, 0, 0, 2, 5, 18, 45, 0); }},
        {R"({"executeTiming": "Immediately", "type": "Daily", "hour": 23, "minute": 59})", 255, 0x20,
         [](int32_t type) { return scheduleBytes(2, type, 0, 0, 0, 0, 0, 23, 59, 0); }},
        {R"({"executeTiming": "PowerSave", "type": "EveryUsageTime", "intervalHour": 500})", 2, 0x1F,
         [](int32_t type) { return scheduleBytes(1, type, 0, 0, 0, 0, 0, 0, 0, 500); }},
    };
    for (Case const& c : cases) {
        for (int firstForm : {1, 0}) {
            support(s, p, {"SelfCalibrationSchedule"}, firstForm);
            mon::setSelfCalibrationSchedule(s, p, parse(c.json));
            EXPECT_EQ(record(s, p, "selfCalibrationSchedule"), c.bytes(firstForm ? c.firstFormType : c.otherType))
                << c.json << " first form " << firstForm;
        }
    }
}

TEST_F(SelfCalibrationSchedules, MonthAndWeekTakeTheirFirstApplicableKey) {
    struct Case {
        char const* keys;
        int month, week;
    };
    // intervalMonth and intervalWeek count only as numbers: the text "3" is passed over and
    // monthOfQuarterly "2" gives 1, the text "2" is passed over and thWeek gives 4. An empty
    // monthOfSemiAnnual is still the key that is used, so the month is 0 and not the 9 of the
    // plain month key.
    for (Case const& c : std::vector<Case>{
             {R"("intervalMonth": 3, "monthOfQuarterly": "2", "month": 9)", 3, 0},
             {R"("intervalMonth": "3", "monthOfQuarterly": "2", "month": 9)", 1, 0},
             {R"("monthOfQuarterly": 2, "monthOfSemiAnnual": "3", "month": 9)", 2, 0},
             {R"("monthOfSemiAnnual": "", "month": 9)", 0, 0},
             {R"("month": 9, "intervalWeek": 2, "thWeek": 4)", 9, 2},
             {R"("intervalWeek": "2", "thWeek": 4)", 0, 4},
         }) {
        std::string const json = std::string(R"({"executeTiming": "PowerSave", )") + c.keys + "}";
        MmCtrlSelfCalibrationScheduleV2 const r = written(json);
        EXPECT_EQ(r.month, c.month) << c.keys;
        EXPECT_EQ(r.week, c.week) << c.keys;
    }
}

TEST_F(SelfCalibrationSchedules, NextScheduleFromTheNextScheduleQuery) {
    support(s, p, {"SelfNextSchedule"});
    MmCtrlSelfNextSchedule next{};
    next.type = 1;
    next.at.usage.hour = 350;
    next.at.usage.minute = 30;
    putRecord(s, p, "selfNextSchedule", &next, sizeof next);
    EXPECT_EQ(text(mon::getNextSelfCalibrationSchedule(s, p, -1)), R"({"usageTime":{"hour":350,"minute":30}})");
    EXPECT_EQ(lastArgs("MmCtrlGetSelfNextSchedule"), R"([")" + s + R"(",")" + p + R"(",2,"ptr"])");

    next = {};
    next.type = 2;
    next.at.date = {2026, 1, 2, 3, 4};
    putRecord(s, p, "selfNextSchedule", &next, sizeof next);
    EXPECT_EQ(text(mon::getNextSelfCalibrationSchedule(s, p, -1)),
              R"({"dateString":"2026-01-02 03:04:00","day":2,"hour":3,"minute":4,"month":1,"year":2026})");

    // The date of the previous step is still in the record, so null shows that the type alone
    // decides whether it is read.
    next.type = 3;
    putRecord(s, p, "selfNextSchedule", &next, sizeof next);
    EXPECT_TRUE(mon::getNextSelfCalibrationSchedule(s, p, -1).isNull());
}

TEST_F(SelfCalibrationSchedules, NextScheduleFromTheFirstFormSchedule) {
    support(s, p, {"SelfCalibrationSchedule"});
    setSetting(s, p, "calibrationExecutionTime", {250});
    MmSelfCalibrationSchedule first{};
    first.kind = 2;
    first.usageInterval = 100;
    putRecord(s, p, "selfCalibrationScheduleV1", &first, sizeof first);
    // The first form stores an interval, not a next run: the 250 hours already used plus the
    // interval of 100 give 350, with minute 0 because both are whole hours.
    EXPECT_EQ(text(mon::getNextSelfCalibrationSchedule(s, p, 2)), R"({"usageTime":{"hour":350,"minute":0}})");

    first = {};
    first.year = 2027;
    first.month = 6;
    first.day = 1;
    // Three different values, so the time in the result shows which two fields were read: kind 0
    // takes 9 and 10 as hour and minute, kind 1 takes 8 and 9.
    first.at8 = 8;
    first.at9 = 9;
    first.at10 = 10;
    putRecord(s, p, "selfCalibrationScheduleV1", &first, sizeof first);
    EXPECT_EQ(mon::getNextSelfCalibrationSchedule(s, p, -1)["dateString"].toString(""), "2027-06-01 09:10:00");
    first.kind = 1;
    putRecord(s, p, "selfCalibrationScheduleV1", &first, sizeof first);
    EXPECT_EQ(mon::getNextSelfCalibrationSchedule(s, p, -1)["dateString"].toString(""), "2027-06-01 08:09:00");

    // With neither the next-schedule query nor the first form supported there is nothing to work
    // out a next run from, and the call fails instead of returning null.
    support(s, p, {"SelfCalibrationSchedule"}, 0);
    auto const f = failure([&] { mon::getNextSelfCalibrationSchedule(s, p, -1); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Get self calibration schedule.");
    EXPECT_EQ(f->code, 0x80000007);
}

TEST_F(SelfCalibrationSchedules, ResultTimeIsWrittenReadAndBlanked) {
    mon::setSelfCalibrationResultTime(s, p, "2024-03-05 06:07:59");
    auto const kept = recordAs<MmSelfCalibrationResultTime>(s, p, "selfCalibrationResultTime");
    EXPECT_EQ(kept.year, 2024);
    EXPECT_EQ(kept.minute, 7);
    EXPECT_EQ(text(mon::getSelfCalibrationResultTime(s, p)),
              R"({"dateString":"2024-03-05 06:07:00","day":5,"hour":6,"minute":7,"month":3,"year":2024})");

    // "No time" is a record with the largest value in its fields, 65535 for the year and 255 for
    // the others. It reads back as an ordinary date object and not as null, so a caller has to
    // recognise it by its values.
    mon::clearSelfCalibrationResultTime(s, p);
    EXPECT_EQ(text(mon::getSelfCalibrationResultTime(s, p)),
              R"({"dateString":"65535-255-255 255:255:00","day":255,"hour":255,"minute":255,"month":255,)"
              R"("year":65535})");
    tws_inject("MmCtrlSetSelfCalibrationResultTime", kFailed, 1);
    EXPECT_NO_THROW(mon::clearSelfCalibrationResultTime(s, p));

    support(s, p, {"SelfCalibration"}, 0);
    for (auto const& [work, reason] : std::vector<std::pair<std::function<void()>, std::string>>{
             {[&] { mon::getSelfCalibrationResultTime(s, p); }, "Get self calibration result time."},
             {[&] { mon::setSelfCalibrationResultTime(s, p, "2024-01-01 00:00:00"); },
              "Set self calibration result time."}}) {
        auto const f = failure(work);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->reason, reason);
    }
}

TEST_F(SelfCalibrationSchedules, ExecutionTimeOfTheMonitorOrOfAG5CalibrationMode) {
    setSetting(s, p, "calibrationExecutionTime", {0});
    mon::setCalibrationExecutionTime(s, p, 1234, 3);
    EXPECT_EQ(mon::getCalibrationExecutionTime(s, p, -1), 1234u);
    EXPECT_EQ(getSetting(s, p, "calibrationExecutionTime"), (std::vector<double>{1234}));

    // A G5 model keeps one time per calibration Claritone value.
    addVariant("TW24G5", "24500001", 1);
    std::string const gs = "24500001", gp = "TW24G5";
    // Three different times, so a result tells which slot it came from. Mode 3 reads the second
    // slot, and writing 99 through mode 4 changes the third and leaves 10 and 20 alone.
    setSetting(gs, gp, "calibrationExecutionTimeG5", {10, 20, 30});
    EXPECT_EQ(mon::getCalibrationExecutionTime(gs, gp, 3), 20u);  // Claritone 29
    mon::setCalibrationExecutionTime(gs, gp, 99, 4);
    EXPECT_EQ(getSetting(gs, gp, "calibrationExecutionTimeG5"), (std::vector<double>{10, 20, 99}));
    // The current value 10 is no calibration mode: value -1 is asked for.
    auto const f = failure([&] { mon::getCalibrationExecutionTime(gs, gp, -1); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Get calibration execution time.");
    EXPECT_EQ(lastArgs("MmCtrlGetCalibrationExecutionTimeForG5"), R"([")" + gs + R"(",")" + gp + R"(",-1,"ptr"])");
    // Index -1 follows the current Claritone value, so with 28 the call that just failed now finds
    // the first slot.
    setSetting(gs, gp, "claritone", {28});
    EXPECT_EQ(mon::getCalibrationExecutionTime(gs, gp, -1), 10u);
}

TEST_F(SelfCalibrationSchedules, FreshResultSettingIsStoredAndReleased) {
    auto brightness = [&] { return recordAs<uint32_t>(s, p, "selfCalResultSettingV5.Brightness"); };
    mon::resetSelfCalibrationResultSetting(s, p);
    EXPECT_EQ(brightness(), 255u);
    support(s, p, {"SelfCalibrationV5"});
    mon::resetSelfCalibrationResultSetting(s, p);
    EXPECT_EQ(brightness(), 0u);
    EXPECT_FALSE(record(s, p, "selfCalResultSettingV5.Brightness").empty());

    tws_clear_faults();
    tws_inject("MmCtrlSetCurrentSelfCalResultSettingV5", kFailed, 1);
    auto const f = failure([&] { mon::resetSelfCalibrationResultSetting(s, p); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Set self calibration result setting.");
    // The store failed, yet the object was released: its owner has to free it when the error is
    // thrown as well.
    EXPECT_EQ(tws_call_count("MmCtrlReleaseSelfCalResultSettingV5"), 1u);

    // A create call that returns 0 gives no object, so there is nothing to release and the count
    // stays at 1. The failure then carries the code 2147483648, which is 0x80000000.
    tws_inject("MmCtrlCreateSelfCalResultSettingV5", 0, 1);
    auto const g = failure([&] { mon::resetSelfCalibrationResultSetting(s, p); });
    ASSERT_TRUE(g);
    EXPECT_EQ(g->message, "Failed.");
    EXPECT_EQ(g->code, 2147483648);
    EXPECT_EQ(g->reason, "Create buffer for self calibration result.");
    EXPECT_EQ(tws_call_count("MmCtrlReleaseSelfCalResultSettingV5"), 1u);
}

}  // namespace
