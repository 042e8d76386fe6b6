// The check of the calibration result the page holds for the standard
// modes against the monitor's own standard-mode self-calibration result:
// the result step alone, without target, emulation or warnings.
#pragma once

#include <pocketjson/pocketjson.h>

namespace tw7 {

class MonitorStandardModeCalibrationResultChecker {
public:
    virtual ~MonitorStandardModeCalibrationResultChecker() = default;

    // A copy of the request's "response" after the result step; the step's
    // errors pass through. The request is the checker's own copy.
    pocketjson::Value check(char const* serial, char const* product, pocketjson::Value request);
};

}  // namespace tw7
