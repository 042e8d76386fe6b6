// The basic data of a calibration or standard-mode result: when and by what
// it was made, the monitor's usage and the sensor, correction and
// correlation used.
#pragma once

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7::xml {

// Appends `BasicData` from the result's "basicData", "justCalibratedWhite"
// and "measurementData" and the document's sensor names; the white comes
// from the limited-109 grey when optimizeForLimited109 is set.
void writeBasicData(pocketjson::Value const& result, pocketjson::Value const& sensorList,
                    tinyxml2::XMLElement* parent, bool optimizeForLimited109);
// 3 with a compensation, 1 "MultiMonitorMatching", 2 "NoCorrection", else 0.
int colorSensorCorrectionCode(pocketjson::Value const& sensorInformation);
// 0 for "Uniformity", else 1.
int evnPriorityCode(pocketjson::Value const& monitorInformation);

// Sets result "basicData" from a `BasicData` element; on a failure the
// result is left as it was.
void readBasicData(tinyxml2::XMLElement const* basicData, pocketjson::Value& result);

}  // namespace tw7::xml
