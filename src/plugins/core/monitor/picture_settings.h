// Picture settings of the mode shown that the core plug-in handles beside
// the access layer: the custom contrast ratio ({"enable", "contrastRatio"}
// over the sixteen ratio codes), the media emulation's gamut warning, and
// the list and the reset of the standard-mode advanced settings. Stateless;
// the request's thread; unsupported functions are skipped without an error.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// Null on a monitor without custom contrast.
pocketjson::Value getCustomContrast(std::string const& serial, std::string const& product);
// 400 "customContrast is invalid." for a value that is no object, 500
// "Invalid custom contrast ratio value." for an enabled ratio that is none
// of the sixteen; nothing is written then.
void setCustomContrast(std::string const& serial, std::string const& product, pocketjson::Value const& value);

// Supported, the media emulation selection read without failure, and its
// second value 128 or 129. Never fails.
bool getGamutWarning(std::string const& serial, std::string const& product);
// When the warning is on: clears the selection, selects the BT.2020 gamut
// and saves.
void disableGamutWarning(std::string const& serial, std::string const& product);

// The six colours' members read as integers are all 0.
bool sixColorsAllZero(pocketjson::Value const& json);
// "hue", "saturation", "blackLevel", "6colors.hue", "6colors.saturation",
// "6colors.lightness" where they differ from neutral; null for none.
pocketjson::Value changedAdvancedSettings(pocketjson::Value const& advanced);
// Every advanced setting the monitor offers back to neutral.
void resetAdvancedSettings(std::string const& serial, std::string const& product);

}  // namespace tw7::monitor
