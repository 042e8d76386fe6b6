// The page's target setting of a mode rebuilt from what the monitor holds:
// from its self-calibration target (codes and raw values) for Calibration
// modes, from its present parameters for Standard modes. The results share
// no JSON container with their sources.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

#include "monitor/json_values.h"

namespace tw7 {

// 500 "InternalError" "Cannot convert white point." / "Cannot convert
// gamma." / "Cannot convert gamut." for a code the access layer cannot map.
pocketjson::Value selfTargetToTargetSetting(std::string const& serial, std::string const& product,
                                            pocketjson::Value const& selfTarget, int32_t targetMode);
// {"type": "LUT", "value": red} when the three curves are equal, else
// {"type": "Gamma", "value": 2.2}.
pocketjson::Value gammaFromFrontLut(pocketjson::Value const& frontLut);
pocketjson::Value detachTargetSetting(pocketjson::Value const& targetSetting);
pocketjson::Value stdParameterToTargetSetting(pocketjson::Value const& stdParameter);

}  // namespace tw7
