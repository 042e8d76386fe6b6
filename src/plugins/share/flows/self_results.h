// Results the monitor made itself, as the page stores them: a calibration
// result from a mode's self-calibration or self-correction result, and a
// standard-mode result from the monitor's system chromaticities. The caller
// replaces "basicData".
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "monitor/standard_codes.h"

namespace tw7 {

pocketjson::Value createSelfCalibrationResult(std::string const& serial, std::string const& product,
                                              pocketjson::Value const& selfResult,
                                              pocketjson::Value const& calibrationResult,
                                              pocketjson::Value const& latestTWCalibrationResult);
pocketjson::Value createSelfStandardModeCalibrationResult(std::string const& serial, std::string const& product,
                                                          pocketjson::Value const& stdResult);
pocketjson::Value createMeasurementEntry(double r, double g, double b, pocketjson::Value const& color);
pocketjson::Value createPQRMeasurementEntry(double r, double g, double b, pocketjson::Value const& pqr);
pocketjson::Value createMeasurementEntryFromColor(double r, double g, double b, colour const& color);
// White, red, green, blue.
pocketjson::Value createPrimariesMeasurementData(monitor::PrimaryColours const& primaries);
bool hasLimited109Measurement(pocketjson::Value const& selfResult);

}  // namespace tw7
