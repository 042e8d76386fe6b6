// The check of a management policy and its self-calibration schedule before
// a document carrying it is applied to a monitor: the policy kind, the
// schedule kind and every member that kind needs, of its JSON type and in
// the range the monitor's scheduler takes. Monitors of schedule version 1
// also want the interval of a self-calibration schedule, and take its minute
// on the hour or half hour only. Every failure is 500 "InternalError" with
// the message of the first failed test; nothing is changed.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::json {

// The whole policy; asks the monitor for its schedule version once a
// schedule kind has passed.
void validateManagementPolicy(pocketjson::Value const& policy, std::string const& serial,
                              std::string const& product);

// The single tests, in the order the whole check runs them. Numbers are JSON
// integers or doubles read as signed 32-bit integers (doubles rounded, values
// outside 32 bits 0); ranges include both ends.
void validateManagementPolicyType(pocketjson::Value const& policy);
void validateScheduleType(pocketjson::Value const& schedule);
void validateIntervalHour(pocketjson::Value const& schedule);   // 50 .. 500, step 50
void validateIntervalMonth(pocketjson::Value const& schedule);  // 1 .. 12
void validateIntervalWeek(pocketjson::Value const& schedule);   // 1 .. 5
void validateThWeek(pocketjson::Value const& schedule);         // 1 .. 5
void validateWeekday(pocketjson::Value const& schedule);        // "Sunday" .. "Saturday"
void validateHour(pocketjson::Value const& schedule);           // 0 .. 23
// 0 .. 55 in steps of 5; 0 or 30 for "SelfCalibration" on schedule version 1.
void validateMinute(pocketjson::Value const& schedule, std::string const& policyType, int scheduleVersion);
void validateMonth(pocketjson::Value const& schedule);             // 1 .. 12
void validateMonthOfQuarterly(pocketjson::Value const& schedule);  // "1_4_7_10", "2_5_8_11", "3_6_9_12"
void validateMonthOfSemiAnnual(pocketjson::Value const& schedule); // "1_7" .. "6_12"

}  // namespace tw7::json
