// Code tables of the self-calibration schedules: schedule type names and
// weekday names to the codes libmmc's schedule record holds, and the names
// of the schedule's kind, weekday and month group to the codes the stored
// monitor information document holds. Process-wide constant tables, never
// changed; looked up by exact, case-sensitive name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tw7::monitor {

// The two codes of a schedule type: on monitors that also have the
// first-form schedule (MmCtrlSupportedSelfCalibrationSchedule), and on all
// others.
struct ScheduleTypeCodes {
    int32_t firstForm = 0;
    int32_t secondForm = 0;
};

// "Annual" .. "EveryUsageTime" (7 rows).
std::map<std::string, ScheduleTypeCodes> const& scheduleTypeTable();

}  // namespace tw7::monitor

namespace tw7 {

// "Sunday" 0 .. "Saturday" 6 (weekdayCodeTable as a map).
std::map<std::string, int32_t> const& weekdayNameTable();

// One code and its name; every table ends with {255, ""}.
struct ScheduleCodeEntry {
    int32_t code;
    char const* name;
};

// Schedule kinds of the first form (schedule version 1): "Monthly" 1,
// "Weekly" 2, "EveryUsageTime" 3.
extern ScheduleCodeEntry const scheduleTypeCodeTable[];
// Of the second form (versions 0 and 2): "Specified" 17, "EveryUsageTime" 31,
// "Daily" 32, "Weekly" 33, "Monthly" 50, "Quarterly" 51, "SemiAnnual" 52,
// "Annual" 53.
extern ScheduleCodeEntry const scheduleTypeCodeTableV2[];
// Of self-correction monitors (version 3): "EveryUsageTime" 3.
extern ScheduleCodeEntry const selfCorrectionScheduleTypeCodeTable[];
// "Sunday" 0 .. "Saturday" 6.
extern ScheduleCodeEntry const weekdayCodeTable[];
// "1_4_7_10" 0, "2_5_8_11" 1, "3_6_9_12" 2.
extern ScheduleCodeEntry const monthOfQuarterlyCodeTable[];
// "1_7" 0 .. "6_12" 5.
extern ScheduleCodeEntry const monthOfSemiAnnualCodeTable[];

// The code of the name; 255 for a name not in the table (the empty one too).
int32_t scheduleCode(ScheduleCodeEntry const* table, std::string const& name);
// The name of the code; "" for a code not in the table (255 too).
std::string scheduleCodeName(ScheduleCodeEntry const* table, int32_t code);

}  // namespace tw7
