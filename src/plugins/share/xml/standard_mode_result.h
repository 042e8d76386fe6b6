// The monitor's standard-mode calibration result (`StandardModeResult`) and
// the built-in sensor's correlation (`CorrelationInfo`), both under the root.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7 {

// The built-in sensor's correlation with its reference sensor, or null when
// it cannot be read.
pocketjson::Value readSensorCorrelationInfo(std::string const& serial, std::string const& product);

}  // namespace tw7

namespace tw7::xml {

void writeStandardModeResult(pocketjson::Value const& request, tinyxml2::XMLElement* root);
void writeCorrelationInfo(std::string const& serial, std::string const& product, tinyxml2::XMLElement* root);
// Fills the value, or leaves it null when the document holds no complete result.
void readStandardModeResult(tinyxml2::XMLElement const* root, pocketjson::Value& result);
void readMeasurementDataSecondary(tinyxml2::XMLElement const* secondary, pocketjson::Value& result);

}  // namespace tw7::xml
