// A monitor's ICC display profile (class "mntr", RGB to PCS XYZ, matrix and
// curves, with 'vcgt') built through IccWrap from measured colours, saved in
// the profile destination with rotation, and answered as its path and bytes.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "model/profile_validation.h"
#include "monitor/mmc.h"

namespace tw7::icc {

// Below this the luminance factor is taken as none.
inline constexpr double kNoLuminanceFactor = 2.220446049250313e-16;
// The largest luminance 'lumi' holds.
inline constexpr double kMaxLuminance = 32767;

// profileData: "measuredXYZs" (drive levels "RGB" with "XYZ"), "trc",
// optional "hlgSystemGamma" with "src". The answer: {"path", "data",
// "profileVersion", "toneCurve", "reflectBlackLevels"}. With noFile nothing
// goes to the destination and "path" is where the profile would have gone
// (<folder>/<description>.icc). Failures are thrown as BridgeResultError.
pocketjson::Value createDisplayProfile(pocketjson::Value const& profileData, json::ProfilePolicy const& policy,
                                       json::ProfileDestination const& destination, std::string const& fileName,
                                       std::string const& description, bool noFile, double luminanceFactor);

// Scales red, green and blue so that they add up to the white, taking out of
// each the share blackRatio of the other two.
void correctPrimaries(colour& red, colour& green, colour& blue, colour const& white, double blackRatio);

}  // namespace tw7::icc
