// The colours a colour mode's display profile is built from: the primaries,
// white and black (and the limited-109 colours), computed for Standard modes
// and taken from the measurements for Calibration modes.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "monitor/mmc.h"

namespace tw7::xml {

// The model whose chroma-up switch lies at 750 cd/m2 (650 for every other).
inline constexpr char kChromaUp750Model[] = "TW3295H";

// {"Red", "Green", "Blue", "White", "Black"}, each {"XYZ": {"X", "Y", "Z"}}.
pocketjson::Value computeStandardModeXyz(char const* serial, char const* product, pocketjson::Value const& targetSetting);
// The same from the result's "measurementData" (a missing patch gives a
// null "XYZ"); the limited-109 colours when optimised for them.
pocketjson::Value computeCalibrationModeXyz(pocketjson::Value const& targetSetting,
                                            pocketjson::Value const& calibrationResult);

struct PrimaryRecords {
    colour red, green, blue;
};
PrimaryRecords gamutPrimariesXyz(colour const& white, pocketjson::Value const& gamut);
PrimaryRecords primariesToXyz(colour const& white, colour red, colour green, colour blue);
// Falls back to "sRGB" for an unknown name.
MmCtrlPrimaryColours standardChromaticityOrSrgb(std::string const& name);
double targetLuminance(pocketjson::Value const& brightness);

}  // namespace tw7::xml
