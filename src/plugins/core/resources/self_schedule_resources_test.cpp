// The schedule resources on the world's fifth-generation monitor (modes 0
// Standard, 1 SyncSignal, 2 and 3 Calibration): the schedule record decoded
// and written, the execution record, the next run of every mode, and the
// cached next schedule dropped after every change.
#include "resources/self_schedule_resources.h"

#include <gtest/gtest.h>

#include "core_test.h"
#include "flows/flows_test.h"
#include "libmmc_self_calibration.h"
#include "runtime/dynamic_library.h"
#include "selfcalibration/local_clock.h"
#include "selfcalibration/self_calibration_cache_writes.h"
#include "selfcalibration/self_schedule.h"

namespace {

using core_test::Answer;
using core_test::parse;
using core_test::text;
using namespace flows_test;
namespace bridge = tw7::bridge;

// Binds the tests to one fifth-generation monitor, so the helpers take no serial or product. The
// clock stands still at 2024-05-15 12:00:00, because the dates and the expired or unexpired status
// expected below are worked out against that moment.
class SelfSchedule : public FlowsWorld {
protected:
    std::string const s = kV5Serial, p = kV5Product;
    void SetUp() override {
        FlowsWorld::SetUp();
        fifthGeneration();
        MmSelfCalibrationResultTime time{2024, 1, 5, 7, 8};
        putRecord(s, p, "selfCalibrationResultTime", &time, sizeof time);
        tws_clear_faults();
        tw7::setLocalClockForTesting([] { return tw7::DateTimeRecord{2024, 5, 15, 12, 0, 0, 0}; });
    }
    void TearDown() override {
        // The pinned clock is not owned by the fixture object, so it is taken out here or later
        // tests would still see May 2024.
        tw7::setLocalClockForTesting(nullptr);
        FlowsWorld::TearDown();
    }
    template <class R>
    Answer on(char const* method, std::string const& data = "", std::string const& extraParams = "") const {
        std::string params = core_test::monitorParams(s, p);
        // Splices members into finished JSON text: the last character, the closing brace, is cut
        // off and put back after the addition. extraParams must therefore come without braces or a
        // leading comma, as in "modeIndex":3.
        if (!extraParams.empty()) params = params.substr(0, params.size() - 1) + "," + extraParams + "}";
        return core_test::request<R>(method, params, "", data);
    }
    void putSchedule(MmCtrlSelfCalibrationScheduleV2 const& record) const {
        putRecord(s, p, "selfCalibrationSchedule", &record, sizeof record);
        tws_clear_faults();
    }
    bool hasCachedNextSchedule() const {
        return tw7::BridgeLibrary::shared().monitorCache()[tw7::monitorKey(s, p)].hasKey("nextSchedule");
    }
};

// Hour 9, minute 30 and 200 hours of usage are the same in every record, so the keys present in an
// answer show which fields belong to its type: EveryUsageTime gives intervalHour without hour or
// minute, Daily gives neither weekday nor week.
TEST_F(SelfSchedule, GetDecodesTheMonitorsRecord) {
    struct Case {
        uint32_t timing, type;
        uint8_t month, week;
        int32_t weekday;
        char const* expected;
    };
    // Timing 0 leaves executeTiming out, 1 reads PowerSave and 2 Immediately. Weekday 0 is Sunday
    // and 6 Saturday; 7 lies past the names and gives empty text. Month 4 becomes the group
    // 2_5_8_11 for Quarterly and 9 becomes 4_10 for SemiAnnual, while Annual returns 11 and
    // Monthly returns 2 as plain numbers.
    std::vector<Case> const cases = {
        {0, 32, 0, 0, 0, R"({"hour":9,"minute":30,"type":"Daily"})"},
        {1, 33, 0, 2, 1, R"({"executeTiming":"PowerSave","hour":9,"intervalWeek":2,"minute":30,"type":"Weekly","weekday":"Monday"})"},
        {2, 51, 4, 1, 7, R"({"executeTiming":"Immediately","hour":9,"minute":30,"monthOfQuarterly":"2_5_8_11","thWeek":1,"type":"Quarterly","weekday":""})"},
        {0, 52, 9, 3, 6, R"({"hour":9,"minute":30,"monthOfSemiAnnual":"4_10","thWeek":3,"type":"SemiAnnual","weekday":"Saturday"})"},
        {0, 53, 11, 5, 0, R"({"hour":9,"minute":30,"month":11,"thWeek":5,"type":"Annual","weekday":"Sunday"})"},
        {0, 50, 2, 4, 3, R"({"hour":9,"intervalMonth":2,"minute":30,"thWeek":4,"type":"Monthly","weekday":"Wednesday"})"},
        {1, 31, 0, 0, 0, R"({"executeTiming":"PowerSave","intervalHour":200,"type":"EveryUsageTime"})"},
        // No name: hour, minute and weekday; 255 is no type rather than "Annual".
        {0, 7, 0, 0, 2, R"({"hour":9,"minute":30,"type":"","weekday":"Tuesday"})"},
        {0, 255, 0, 0, 2, R"({"hour":9,"minute":30,"type":"","weekday":"Tuesday"})"},
    };
    for (Case const& c : cases) {
        MmCtrlSelfCalibrationScheduleV2 record{};
        record.timing = c.timing;
        record.type = c.type;
        record.month = c.month;
        record.week = c.week;
        record.dayOfWeek = c.weekday;
        record.hour = 9;
        record.minute = 30;
        record.usageTime = 200;
        putSchedule(record);
        Answer const a = on<bridge::Monitor_SelfSchedule>("GET");
        ASSERT_EQ(a.status, 200) << a.message;
        EXPECT_EQ(text(a.value), c.expected) << c.type;
    }
    EXPECT_EQ(on<bridge::Monitor_SelfSchedule>("GET").uri, "/tw7/Monitors/TW3240H/83240001/SelfSchedule");
    // A failing library call has to surface as a 500 under its own error name, not as a schedule
    // decoded from an unfilled record.
    tws_inject("MmCtrlGetSelfCalibrationScheduleV2", static_cast<int32_t>(0x80000000u), 1);
    Answer const failed = on<bridge::Monitor_SelfSchedule>("GET");
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.name, "MonitorMmError");
}

TEST_F(SelfSchedule, ChangesWriteTheMonitorAndDropTheCachedNextSchedule) {
    // Fills the cache again and proves it is filled; without that check a later EXPECT_FALSE would
    // also pass on a cache that was empty all along. ASSERT_TRUE returns from the lambda only, so
    // after a failure here the test still runs on.
    auto reread = [&] {
        tw7::getNextSchedule(s, p, 2);
        ASSERT_TRUE(hasCachedNextSchedule());
    };
    reread();
    Answer const put = on<bridge::Monitor_SelfSchedule>(
        "PUT", R"({"executeTiming":"Immediately","type":"Weekly","intervalWeek":1,"weekday":"Friday","hour":3,"minute":4})");
    ASSERT_EQ(put.status, 200) << put.message;
    EXPECT_FALSE(hasCachedNextSchedule());
    EXPECT_EQ(text(on<bridge::Monitor_SelfSchedule>("GET").value),
              R"({"executeTiming":"Immediately","hour":3,"intervalWeek":1,"minute":4,"type":"Weekly","weekday":"Friday"})");

    // The current mode 2 is a calibration mode kept under self index 2.
    setSetting(s, p, "mode", {2});
    reread();
    Answer const executed = on<bridge::Monitor_ExecutionTime>("PUT", R"({"usageTime": 4321, "date": "2024-04-03 02:01:00"})");
    ASSERT_EQ(executed.status, 200) << executed.message;
    EXPECT_FALSE(hasCachedNextSchedule());
    // The self index is selected on the monitor as part of the write: mode 2 is found at index 2.
    EXPECT_EQ(getSetting(s, p, "selfTargetIndex"), std::vector<double>{2});
    EXPECT_NE(lastArgs("MmCtrlSetCalibrationExecutionTime").find("4321"), std::string::npos);
    EXPECT_EQ(tws_call_count("MmCtrlSetSelfCalibrationResultTime"), 1u);

    // A calibration mode without a self index writes nothing.
    setSetting(s, p, "selfTargetPairing", {0, 1, 3, -1});
    // No slot of the new pairing names mode 2, so the lookup yields -1. The counts start over here
    // because the first PUT has already made the calls that must now stay at zero.
    tws_clear_faults();
    ASSERT_EQ(on<bridge::Monitor_ExecutionTime>("PUT", R"({"usageTime": 1})").status, 200);
    EXPECT_EQ(tws_call_count("MmCtrlSetCalibrationExecutionTime"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlSetSelfTargetIndex"), 0u);
}

// With this daily policy the next run is reckoned from the executed date of each result, and the
// clock decides between expired and unexpired.
TEST_F(SelfSchedule, NextScheduleOfEveryMode) {
    char const* policy = R"("managementPolicy":{"type":"TWCalibration","schedule":{"type":"Daily","hour":9}})";
    Answer const bad = on<bridge::Monitor_NextSchedule>("POST", R"({"managementPolicy":"Daily"})");
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.message, "managementPolicy is not found.");
    EXPECT_TRUE(on<bridge::Monitor_NextSchedule>("POST", std::string("{") + policy + "}").value.isNull());

    Answer const three = on<bridge::Monitor_NextSchedule>(
        "POST", std::string("{") + policy + R"(,"calibrationResult":[{"basicData":{"executedDate":"2024-05-15 10:00:00"}},
            null, {"basicData":{"executedDate":"2024-05-16 10:00:00"}}],
            "standardModeCalibrationResult":{"basicData":{"executedDate":"2024-05-14 08:00:00"}}})");
    ASSERT_EQ(three.status, 200) << three.message;
    EXPECT_EQ(three.uri, "/tw7/Monitors/TW3240H/83240001/NextSchedule");
    pocketjson::Value const& modes = three.value["calibrationMode"];
    ASSERT_EQ(modes.size(), 3u) << text(three.value);
    // Executed on the 15th at 10:00, after that day's 9:00 slot, so the next run is the 16th at
    // 9:00, which is still ahead of the clock.
    EXPECT_EQ(modes[0ul]["next"]["dateString"].toString(""), "2024-05-16 09:00:00");
    EXPECT_EQ(modes[0ul]["status"].toString(""), "unexpired");
    EXPECT_TRUE(modes[1ul].isNull());
    // An execution dated after the clock's present is still the base: the 16th at 10:00 leads to
    // the 17th, where counting from the clock would give the 16th.
    EXPECT_EQ(modes[2ul]["next"]["dateString"].toString(""), "2024-05-17 09:00:00");
    // Executed at 8:00, before the 9:00 slot, so the run falls due the same day, the 14th, and
    // that has passed by the 15th at 12:00.
    EXPECT_EQ(three.value["standardMode"]["next"]["dateString"].toString(""), "2024-05-14 09:00:00");
    EXPECT_EQ(three.value["standardMode"]["status"].toString(""), "expired");

    // One result: "modeIndex" as a number, else the current mode.
    Answer const one = on<bridge::Monitor_NextSchedule>(
        "POST", std::string("{") + policy + R"(,"modeIndex":"2","calibrationResult":{"basicData":{"executedDate":"2024-05-15 10:00:00"}}})");
    ASSERT_EQ(one.status, 200) << one.message;
    EXPECT_EQ(one.value["calibrationMode"]["next"]["dateString"].toString(""), "2024-05-16 09:00:00");
    // Type names are matched by case: "daily" is refused where "Daily" was accepted above.
    Answer const invalid = on<bridge::Monitor_NextSchedule>(
        "POST", R"({"managementPolicy":{"type":"TWCalibration","schedule":{"type":"daily"}},"calibrationResult":[{"basicData":{}}]})");
    EXPECT_EQ(invalid.status, 400);
    EXPECT_EQ(invalid.message, "schedule.type is invalid.");
}

// The flags read the mode's availability (can it be used at all) and its
// menu enable (not skipped); the self-calibration enable bit is what they
// write, never what they read.
TEST_F(SelfSchedule, SelfSettingsOfOneModeFollowAvailabilityAndMenuEnable) {
    auto settings = [](char const* observer) {
        return std::string(R"({"target":{"targetSetting":{"modeType":"Calibration","brightness":{"type":"Max"},
            "whitePoint":{"type":"Native"},"gamut":{"type":"Native"},"calibrationPolicy":"FixedGamma",
            "gamma":{"type":"Gamma","value":2.2}}},
            "calibrationResult":{"basicData":{"executedDate":"2024-03-04 05:06:07",
            "monitorInformation":{"usageHours":4321},"sensorInformation":{"colorMatchingFunction":")") +
               observer + R"(","colorSensorCorrection":"ColorManagement","colorSensorID":20}},
            "measurementData":[{"RGB":{"R":1,"G":1,"B":1},"XYZ":{"Y":120,"x":0.31,"y":0.33}}],
            "monitorParameter":{"brightness":70,"contrast":60}}})";
    };
    struct Case {
        char const* name;
        bool skipped;
        double enableBefore;
        char const* observer;
        char const* flags;
        double enableAfter;
        char const* targetEnable;  // the written target's enable, "" when none is written enabled
    };
    // Mode 3 sits at self index 3, so its enable bit is 1 << 3 = 0x0008. The first case sets it,
    // 0x8000 to 0x8008; the second clears it, 0x8008 to 0x8000, and the high bit stays as it was;
    // the third goes from 0x0008 to 0.
    std::vector<Case> const cases = {
        {"usable, in the menu, bit clear", false, 0x8000, "CIE1931_2Deg",
         R"({"enable":true,"result":true,"target":true})", 0x8008, R"(["ptr",1])"},
        {"skipped in the menu", true, 0x8008, "CIE1931_2Deg", R"({"enable":false,"result":true,"target":true})",
         0x8000, R"(["ptr",0])"},
        {"another observer", false, 0x0008, "CIE1964_10Deg", R"({"enable":false,"result":true,"target":true})",
         0x0000, R"(["ptr",0])"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        setSetting(s, p, "modeSkip", {0, 0, 0, c.skipped ? 1.0 : 0.0});
        // modeSkipAll holds twelve entries, and mode 3 stands at 3, 7 and 11, the fourth place of
        // each group of four; it is set in step with modeSkip so the two settings agree.
        setSetting(s, p, "modeSkipAll", std::vector<double>{0, 0, 0, c.skipped ? 1.0 : 0.0, 0, 0, 0,
                                                            c.skipped ? 1.0 : 0.0, 0, 0, 0, c.skipped ? 1.0 : 0.0});
        setSetting(s, p, "selfTargetEnable", {c.enableBefore});
        tws_clear_faults();
        pocketjson::Value const data = parse(settings(c.observer));
        // Asked before the PUT, while the bit still holds its old value: the first case answers
        // enable true with the bit clear, the third false with it set.
        EXPECT_EQ(text(tw7::selfSettingFlags(s, p, 3, data)), c.flags);
        Answer const put = on<bridge::Monitor_SelfSettings_Index>("PUT", settings(c.observer), R"("modeIndex":3)");
        ASSERT_EQ(put.status, 200) << put.message;
        EXPECT_EQ(getSetting(s, p, "selfTargetEnable"), std::vector<double>{c.enableAfter});
        EXPECT_EQ(lastArgs("MmCtrlSelfCalTargetV5SetEnable"), c.targetEnable);
        // The result is written in the disabled cases too; enable does not hold it back.
        EXPECT_EQ(tws_call_count("MmCtrlSetCurrentSelfCalResultV5"), 1u);
    }
    // A mode past the modes is not offered.
    EXPECT_TRUE(tw7::selfSettingFlags(s, p, 7, parse(settings("CIE1931_2Deg"))).isNull());
}

// The pairing lists a mode for each self index. In {0, 1, 3, -1} mode 3 stands at position 2 and
// so has index 2, while mode 2 stands nowhere and gives -1; the index therefore can't be taken as
// equal to the mode.
TEST_F(SelfSchedule, SelfIndexOfAModeOnBothGenerations) {
    EXPECT_EQ(tw7::monitor::modeIndexToSelfIndex(s, p, 3), 3);
    setSetting(s, p, "selfTargetPairing", {0, 1, 3, -1});
    EXPECT_EQ(tw7::monitor::modeIndexToSelfIndex(s, p, 3), 2);
    EXPECT_EQ(tw7::monitor::modeIndexToSelfIndex(s, p, 2), -1);
}

}  // namespace
