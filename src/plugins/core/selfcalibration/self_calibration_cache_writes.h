// The page's side of the self-calibration cache: what a finished calibration
// puts into it, the slots the schedule changes make stale, and one mode's
// self-calibration settings written into the monitor.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

#include "monitor/date_readers.h"

namespace tw7 {

// {"year", "month", "day", "hour", "minute", "dateString"}; seconds appear
// only in the text.
pocketjson::Value dateTimeToJson(DateTimeRecord const& record);

// {"target", "result", "enable"} for one mode's settings, {} on a monitor
// with neither self-calibration nor self-correction, null for a mode that
// cannot be used (getModeAvailability) or whose target is no calibration
// target. "enable" needs the mode enabled in the menu (getModeEnables).
pocketjson::Value selfSettingFlags(std::string const& serial, std::string const& product, uint32_t index,
                                   pocketjson::Value const& settings);

// Writes one mode's self-calibration target and result as the flags say,
// then its enable bit and its target pairing.
void applySelfSettingsAt(std::string const& serial, std::string const& product, uint32_t index,
                         pocketjson::Value settings);

}  // namespace tw7

namespace tw7::cache {

void updateSelfTarget(std::string const& serial, std::string const& product, uint32_t colorMode,
                      pocketjson::Value const& target, pocketjson::Value const& targetPQR,
                      pocketjson::Value const& result, pocketjson::Value const& latestTWCalibrationResult);
void updateSelfResult(std::string const& serial, std::string const& product, int32_t colorMode,
                      pocketjson::Value const& target, pocketjson::Value const& result,
                      pocketjson::Value const& latestTWCalibrationResult);
// Drops one member ("nextSchedule") of the monitor's entry.
void removeMember(std::string const& serial, std::string const& product, char const* member);
// Drops everything the cache keeps for the monitor.
void removeMonitor(std::string const& serial, std::string const& product);

}  // namespace tw7::cache
