// A page target setting in the form of the monitor's self-calibration
// target: integer codes for white, gamma and gamut where the monitor knows
// them, chromaticities and luminances corrected toward the monitor's sensor
// where it does not. Reads the monitor, never changes it.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

#include "flows/colour_record.h"

namespace tw7 {

// A self-correction target is {"PQR": ...} alone; otherwise "luminance",
// "colorTemperatureIndex", "white", "blackLuminance", "calibrationPriority",
// "hlgSystemGamma", "hlgClipping", "gammaIndex", "gamma", "targetLUT",
// "gamutIndex", "red", "green", "blue", "clipping", "optimizeForLimited109"
// as the target and the monitor call for.
pocketjson::Value toMonitorSelfCalibrationTarget(std::string const& serial, std::string const& product,
                                                 pocketjson::Value const& targetSetting,
                                                 pocketjson::Value const& calibrationResult,
                                                 pocketjson::Value const& pqrTarget,
                                                 pocketjson::Value const& latestResult);

// "FixedGamma" 0, "Standard" 1, anything else 2.
uint32_t calibrationPriorityFromPolicy(std::string policy);

}  // namespace tw7

namespace tw7::json {

// The white measurement's "PQR" holds numbers "P", "Q" and "R".
bool hasWhiteMeasurementPQR(pocketjson::Value const& calibrationResult);

}  // namespace tw7::json

namespace tw7::monitor {

// "D65_CRT" the monitor's own D65 (CRT) white, else the standard's white.
ColorRecord getStandardWhiteColor(std::string const& serial, std::string const& product, std::string const& name);

}  // namespace tw7::monitor
