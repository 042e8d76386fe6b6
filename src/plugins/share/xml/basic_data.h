// The basic data of a calibration or standard-mode result: when and by what
// it was made, the monitor's usage and the sensor, correction and
// correlation used.
#pragma once

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7::xml {

// Sets result "basicData" from a `BasicData` element; on a failure the
// result is left as it was.
void readBasicData(tinyxml2::XMLElement const* basicData, pocketjson::Value& result);

}  // namespace tw7::xml
