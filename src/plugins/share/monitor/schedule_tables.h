// Code tables of the self-calibration schedules: schedule type names and
// weekday names to the codes libmmc's schedule record holds. Process-wide
// constant tables, built once on first use; looked up by exact name.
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

// "Sunday" 0 .. "Saturday" 6.
std::map<std::string, int32_t> const& weekdayNameTable();

}  // namespace tw7
