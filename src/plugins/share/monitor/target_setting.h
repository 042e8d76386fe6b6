// The target setting of the colour mode in force, between the monitor and
// the page's JSON: brightness (cd/m2 or percent, through the candela map
// where the monitor takes only percent), white point, gamma with its HLG
// settings, gamut and clipping, advanced settings, custom contrast. Writes
// run in a fixed order and undo nothing when a later step fails.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

pocketjson::Value getTargetSetting(std::string const& serial, std::string const& product);
// Writes the members present; limited 109 and custom contrast follow the
// gamma type and "customContrast" also when they are missing (off).
void setTargetSetting(std::string const& serial, std::string const& product, pocketjson::Value const& setting);
// {"targetSetting": brightness, gamma and gamut as type "SyncSignal" without
// values, "currentValue": those three as read}.
pocketjson::Value getSyncSignalTargetSetting(std::string const& serial, std::string const& product);
// Everything but brightness, gamma and gamut, then the gamut's clipping.
void setGamutClipping(std::string const& serial, std::string const& product, pocketjson::Value const& setting);

}  // namespace tw7::monitor
