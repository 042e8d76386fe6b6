// The monitor's standard-mode calibration result (`StandardModeResult`) and
// the built-in sensor's correlation (`CorrelationInfo`), both under the root.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

struct GDCorrelationDataDescription;

namespace tw7 {

// The built-in sensor's correlation with its reference sensor, or null when
// it cannot be read. The sensor is closed again in every case.
pocketjson::Value readSensorCorrelationInfo(std::string const& serial, std::string const& product);
// The correlation object of a descriptor; its serial is read within its field.
pocketjson::Value correlationInfoFromDescription(GDCorrelationDataDescription const& description,
                                                 int32_t correlationID, int32_t matrixID);

}  // namespace tw7

namespace tw7::xml {

void writeStandardModeResult(pocketjson::Value const& request, tinyxml2::XMLElement* root);
void writeCorrelationInfo(std::string const& serial, std::string const& product, tinyxml2::XMLElement* root);
// Fills the value, or leaves it null when the document holds no complete result.
void readStandardModeResult(tinyxml2::XMLElement const* root, pocketjson::Value& result);
void readMeasurementDataSecondary(tinyxml2::XMLElement const* secondary, pocketjson::Value& result);

}  // namespace tw7::xml
