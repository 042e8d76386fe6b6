// The checks a target document and its parts must pass before a resource
// uses them. Each function returns when the value is acceptable and throws a
// BridgeResultError (500, "InternalError" unless said otherwise) naming the
// member's dotted path at the first rule that fails. The value is never
// changed; pure functions, any thread.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::json {

// The whole target; skipProfilePolicy leaves "profilePolicy" unchecked (for
// stored targets and conversions).
void validateTarget(pocketjson::Value const& target, bool skipProfilePolicy);
void validateTargetSetting(pocketjson::Value const& targetSetting);
// Blank, "()-._", digits and ASCII letters only; 500 "InvalidModeNameError"
// "modeName has invalid characters" otherwise.
void validateModeName(pocketjson::Value const& modeName);

void validateBrightness(pocketjson::Value const& brightness, std::string const& modeType);
void validateBlackLevel(pocketjson::Value const& blackLevel, std::string const& modeType);
void validateWhitePoint(pocketjson::Value const& whitePoint, std::string const& modeType);
void validateGamma(pocketjson::Value const& gamma, std::string const& modeType);
void validateGamut(pocketjson::Value const& gamut, std::string const& modeType);

void validateAdvancedSettings(pocketjson::Value const& advancedSettings);
void validateAdvancedBlackLevel(pocketjson::Value const& blackLevel);
void validateSixColors(pocketjson::Value const& sixColors);
void validateSixColorsComponent(pocketjson::Value const& sixColors, std::string const& component);
// A number (integer or double) with min <= value <= max; name only serves
// the messages.
void validateNumberRange(pocketjson::Value const& value, double min, double max, std::string const& name);
// space "XYZ": "XYZ"."X", "Y", "Z" are numbers; "xy": "XYZ"."x", "y".
void validateColor(pocketjson::Value const& color, std::string const& space);

}  // namespace tw7::json
