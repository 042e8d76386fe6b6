// Self-calibration schedules and times between the plug-ins' JSON and
// libmmc's records: the schedule the monitor keeps, its next run, the time
// of the last result, the calibration execution time (usage hours) and a
// fresh result setting. Failed libmmc calls are the monitor error of their
// operation text; values a conversion cannot take become 0 and the monitor
// decides what the record means.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// "executeTiming" other than "PowerSave" and "Immediately" switches the
// schedule off.
void setSelfCalibrationSchedule(std::string const& serial, std::string const& product,
                                pocketjson::Value const& schedule);
// The kept schedule with execute timing 0.
void disableSelfCalibrationSchedule(std::string const& serial, std::string const& product);
// {"usageTime": {"hour", "minute"}}, {"year" .. "minute", "dateString"}, or
// null. The mode index (-1 current) serves the usage-time form of monitors
// without the next-schedule query.
pocketjson::Value getNextSelfCalibrationSchedule(std::string const& serial, std::string const& product,
                                                 int32_t modeIndex);

// {"year", "month", "day", "hour", "minute", "dateString"}.
pocketjson::Value getSelfCalibrationResultTime(std::string const& serial, std::string const& product);
// "YYYY-MM-DD hh:mm:ss"; the seconds are dropped.
void setSelfCalibrationResultTime(std::string const& serial, std::string const& product, std::string const& text);
// Writes "no time"; the result is not examined.
void clearSelfCalibrationResultTime(std::string const& serial, std::string const& product);

// On the G5 models the time of the mode's calibration Claritone value (-1
// when it has none); the mode index is not used elsewhere.
uint32_t getCalibrationExecutionTime(std::string const& serial, std::string const& product, int32_t modeIndex);
void setCalibrationExecutionTime(std::string const& serial, std::string const& product, uint32_t hours,
                                 int32_t modeIndex);

// Stores an empty result setting (brightness 0 on V5 monitors, else 255).
void resetSelfCalibrationResultSetting(std::string const& serial, std::string const& product);

}  // namespace tw7::monitor
