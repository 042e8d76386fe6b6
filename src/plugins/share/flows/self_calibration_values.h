// What a stored calibration result becomes on a self-calibrating monitor:
// the monitor's gamma index for the mode's target, the result's measured
// values in the form of the monitor's self-calibration result, and its
// monitor parameters in the form of the monitor's result setting.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// 0 a plain value (newer generation), gamma x 10 - 13 a listed gamma, 240
// L*, 254 a LUT (newer generation), 255 none, else a standard curve's code.
int32_t getTargetGammaIndex(std::string const& serial, std::string const& product,
                            pocketjson::Value const& targetSetting);
// {"error", "PQR"} for a self-correction result, else the luminance and the
// white, red, green, blue and black colours (and the limited-109 members
// where the monitor has that setting).
pocketjson::Value selfCalibrationValuesToJson(std::string const& serial, std::string const& product,
                                              pocketjson::Value const& targetSetting,
                                              pocketjson::Value const& calibrationResult,
                                              pocketjson::Value const& latestResult);
pocketjson::Value selfCalibrationParameterToJson(std::string const& serial, std::string const& product,
                                                 uint32_t modeIndex, pocketjson::Value const& targetSetting,
                                                 pocketjson::Value const& calibrationResult);

}  // namespace tw7::monitor
