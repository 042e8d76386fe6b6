// The measured data a display profile of a colour mode is built from: white,
// black and the three primaries as XYZ and the target's tone curve, each
// colour taken from the calibration result's measurements where they hold
// it, else computed from the target and the monitor's system
// chromaticities. The primaries are always fitted so that they add up to
// the white. Reads the monitor only.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "monitor/standard_codes.h"

namespace tw7 {

// {"measuredXYZs": [white, black, red, green, blue], "src", "targetCurve",
// "hlgSystemGamma"}; null for a calibration target without a result.
// 400 "Gamut primaries are invalid." when the primaries lie on one line.
pocketjson::Value createMeasuredData(std::string const& serial, std::string const& product,
                                     pocketjson::Value const& targetSetting, pocketjson::Value const& result);

// The white of a "User" white point: the drive values {"red", "green",
// "blue"} through the RGB-to-XYZ matrix of the chromaticities; all zero
// when the colour library gives no matrix.
colour userWhitePoint(monitor::PrimaryColours const& chromaticities, pocketjson::Value const& value);

}  // namespace tw7
