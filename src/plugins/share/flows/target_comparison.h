// Whether a mode's stored target still matches the monitor: a Standard or
// SyncSignal setting against the mode's present parameters, a Calibration
// setting (in the monitor's self-calibration form) against the monitor's own
// self-calibration target. Both stop at the first difference, so gain
// ranges, LUT sizes and advanced-setting ranges are read only when every
// member before them matched. Nothing is written to the monitor.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7 {

bool isSameStandardTarget(std::string const& serial, std::string const& product, bool checkAdvanced,
                          pocketjson::Value const& targetSetting, pocketjson::Value const& parameter);
bool isSameCalibrationTarget(std::string const& serial, std::string const& product, bool checkAdvanced,
                             pocketjson::Value const& targetSetting, pocketjson::Value const& selfTarget,
                             pocketjson::Value const& calibrationResult, pocketjson::Value const& targetPQR,
                             pocketjson::Value const& latestTWCalibrationResult);
// count entries of each (missing ones 0), values above 1 marked out of
// range, compared by libmmc one 16-bit step apart at most.
bool isSameTargetLut(std::string const& serial, std::string const& product, pocketjson::Value const& lutA,
                     pocketjson::Value const& lutB, uint64_t count);

}  // namespace tw7
