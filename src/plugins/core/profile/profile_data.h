// The profile data a display profile is made from: the measured colours of
// a measured data set, the version and black-level choice of the profile
// policy, and the tone curve in the form the policy asks for (one gamma
// value, a parametric curve, or a table of 1024 entries for the input levels
// i / 1023). Pure JSON work.
#pragma once

#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "model/profile_validation.h"

namespace tw7::icc {

inline constexpr size_t kToneCurveEntries = 1024;

// {"src", "reflectBlackLevels", "profileVersion", "measuredXYZs", "trc",
// "hlgSystemGamma" when the source holds it as a number}. The black ratio is
// the measured black's Y over the white's when the policy reflects black
// levels, else 0.
pocketjson::Value makeProfileData(pocketjson::Value const& source, json::ProfilePolicy const& policy);

// {"gamma", "a": 1 - blackRatio, "b": 0, "c": blackRatio}.
pocketjson::Value parametricToneCurve(pocketjson::Value const& gamma, double blackRatio);
// The curve of type "Gamma" (value the exponent) or a table resampled to
// 1024 entries (any other type; a value that is no array is an empty table).
pocketjson::Value lutToneCurve(pocketjson::Value const& value, std::string const& type, double blackRatio);
// The table stretched or shrunk to 1024 entries, its first entry on input 0
// and its last on input 1023, then lifted by the black ratio when above 0.
std::vector<double> resampleLut(std::vector<double> const& table, double blackRatio);

// Writes a "trc" object into the channel's TRC tag (0 red, 1 green, any
// other blue): "gamma" as a gamma curve (a number, or a text that is one),
// else "lut" as curve entries, else "parametric" (missing parameters 0) as
// a curve of function type 2. The setter's IccProfError.
int32_t setToneCurveTag(int32_t profile, int32_t channel, pocketjson::Value const& trc);

}  // namespace tw7::icc
