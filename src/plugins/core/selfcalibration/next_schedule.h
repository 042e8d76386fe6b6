// When a colour mode's next scheduled run (calibration, validation or the
// monitor's own self-calibration) is due, from its management policy and the
// basic data of its last result, and whether that point has passed. All
// points are local time (localNow).
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

#include "monitor/date_readers.h"

namespace tw7 {

// The "next" value of the policy's schedule; 400 on a bad schedule.
pocketjson::Value computeNextFromPolicy(pocketjson::Value const& policy, pocketjson::Value const& basicData);

pocketjson::Value nextByUsageTime(pocketjson::Value const& policy, pocketjson::Value const& basicData);
pocketjson::Value nextDaily(pocketjson::Value const& policy, pocketjson::Value const& basicData);
pocketjson::Value nextWeekly(pocketjson::Value const& policy, pocketjson::Value const& basicData);
pocketjson::Value nextMonthly(pocketjson::Value const& policy, pocketjson::Value const& basicData);
pocketjson::Value nextQuarterly(pocketjson::Value const& policy, pocketjson::Value const& basicData);
pocketjson::Value nextSemiAnnual(pocketjson::Value const& policy, pocketjson::Value const& basicData);
pocketjson::Value nextAnnual(pocketjson::Value const& policy, pocketjson::Value const& basicData);

// The weekday of week thWeek (weeks Sunday to Saturday, week 1 holding the
// 1st) of the month the base's period of `monthsPerPeriod` months starts
// with plus `monthOffset`, at hour:minute; the same slot one period later
// when the base is not before it.
pocketjson::Value nextInMonthPeriod(int32_t monthsPerPeriod, int32_t monthOffset, int32_t thWeek, int32_t weekday,
                                    int32_t hour, int32_t minute, pocketjson::Value const& basicData);

// {"next", "status"[, "remains"]} for one mode, or null when the policy
// schedules nothing there.
pocketjson::Value computeNextSchedule(std::string const& serial, std::string const& product, int32_t modeIndex,
                                      pocketjson::Value const& policy, pocketjson::Value const& basicData);

}  // namespace tw7
