// A monitor's system chromaticity from a list of measured full-intensity
// patches: the xy chromaticity of every measurement, the red, green, blue and
// white patches picked out of the list, and the libmmc record filled from
// them. Pure JSON work; no monitor access.
#pragma once

#include <pocketjson/pocketjson.h>

#include "monitor/mmc.h"

namespace tw7::json {

// The first entry whose "RGB" "R", "G", "B" (read as numbers) each lie
// strictly within the tolerance of the wanted drive values; null when none
// does or the list is no array.
pocketjson::Value findMeasurementByRGB(pocketjson::Value const& list, double r, double g, double b,
                                       double tolerance = 1e-16);

}  // namespace tw7::json

namespace tw7::monitor {

// A copy of the list with "XYZ" "x" and "y" added: X / (X + Y + Z) and
// Y / (X + Y + Z), or the integers 0 when X, Y and Z are all 0.
pocketjson::Value xyChromaticities(pocketjson::Value const& list);
// {"red", "green", "blue", "white"}: the patches (1,0,0), (0,1,0), (0,0,1)
// and (1,1,1) with their chromaticities, each null when absent.
pocketjson::Value primariesFromMeasurements(pocketjson::Value const& list);
// Red, green, blue and white from the primaries' "XYZ" objects; black zero.
MmCtrlPrimaryColours systemChromaticityFromJson(pocketjson::Value const& primaries);

}  // namespace tw7::monitor
