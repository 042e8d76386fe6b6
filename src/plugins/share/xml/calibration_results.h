// The colour modes' calibration results and emulation LUTs
// (`CalibrationModeResult` under the root) and the page's "modes" built from
// them and the colour-mode settings.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7::json {

// The value is an object holding the member, and the member is not null.
bool hasNonNullMember(pocketjson::Value const& value, std::string const& name);

}  // namespace tw7::json

namespace tw7::xml {

// Sets modes to one entry per colour-mode setting; leaves it null without any.
void readModes(tinyxml2::XMLElement const* root, pocketjson::Value& modes);
// Fills the arrays "calibrationResult" and "emulation" of results by each
// `ColorMode`'s `Index`.
void readCalibrationModeResult(std::string const& serial, std::string const& product,
                               tinyxml2::XMLElement const* calibrationModeResult, pocketjson::Value& results);
void readCalibrationResult(std::string const& serial, std::string const& product, tinyxml2::XMLElement const* colorMode,
                           pocketjson::Value& result);
// `CalibrationModeResult` with one `ColorMode` per mode that has a target.
void writeCalibrationModeResult(std::string const& serial, std::string const& product, pocketjson::Value const& document,
                                tinyxml2::XMLElement* parent);
// Nothing for a mode without a target, of another mode type, or a
// calibration mode without a result.
void writeResultColorMode(std::string const& serial, std::string const& product, int index,
                          pocketjson::Value const& document, tinyxml2::XMLElement* parent);
void writeEmulationLUT(pocketjson::Value const& mode, tinyxml2::XMLElement* colorMode);

// Whether the result's black measurement has a colour.
bool hasValidMeasuredBlackValue(pocketjson::Value const& measurements);

}  // namespace tw7::xml
