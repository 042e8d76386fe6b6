// The standard-mode calibration of monitors that correct their standard
// modes themselves: system chromaticities, maximum luminance and
// self-correction target (PQR); the reset of the stored standard-mode
// result; and the cached standard-mode result with its execution time.
#pragma once

#include <pocketjson/pocketjson.h>

#include "monitor/standard_codes.h"
#include "resources/core_resource.h"

namespace tw7::bridge {

class Monitor_StandardModeCalibration_Setting : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_StandardModeCalibrationResult_Setting : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Delete)
};

class Monitor_StandardModeCalibration_ExecutionTime : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
};

}  // namespace tw7::bridge

namespace tw7 {

// {"red", "green", "blue", "white"}, each {"XYZ": {"x", "y", "X", "Y", "Z"}}.
pocketjson::Value chromaticitiesToJson(monitor::PrimaryColours const& record);
// 400 "Chromaticity is invalid." unless "XYZ" "x" and "y" are above 0.
void validateChromaticity(pocketjson::Value const& colour);
void validateChromaticities(pocketjson::Value const& chromaticities);

}  // namespace tw7
