// A calibration target that reproduces an ICC display profile: its
// luminance, white, primaries and red tone curve, as IccWrap's display
// record holds them, with the standard calibration policy and neutral
// adjustments. Used for the target creation assistant and for emulating
// another device on a monitor. Pure computation; never fails.
#pragma once

#include <vector>

#include <iccwrap/IccWrap.h>
#include <pocketjson/pocketjson.h>

namespace tw7::json {

// "Calibration" target of the record (curves of 256 or 1024 samples).
pocketjson::Value targetSettingFromDisplayData(IccProfExtDisplayData const& data);
pocketjson::Value targetSettingFromDisplayData10bit(IccProfExtDisplayData10bit const& data);
// {"type": "Gamma", "value": exponent} for a gamma; {"type": "LUT", "value":
// normalised samples} for a table or a parametric curve; Gamma 2.2 else.
pocketjson::Value gammaFromTRC(IccProfExtTRC const& curve);
pocketjson::Value gammaFromTRC(IccProfExtTRC10bit const& curve);

// {"RGB": R, G, B of the first record, "XYZ": X, Y, Z, x, y of the second}.
pocketjson::Value colourPairToJson(colour const& rgb, colour const& xyz);
// The ICC parametric curve of a kind-3 curve at n points from 0 to 1; a
// function type outside 0..4 gives zeros, any other kind nothing.
std::vector<double> sampleParametricCurve(IccProfExtTRC const& curve, std::size_t n);
std::vector<double> sampleParametricCurve(IccProfExtTRC10bit const& curve, std::size_t n);
// When the first value is above 2^-16, each v becomes (v - first) / (last -
// first); a curve whose last value equals its first cannot be stretched and
// is kept as it is, as is one that starts at (or below) 2^-16.
pocketjson::Value normalizeToneCurve(pocketjson::Value const& values);

}  // namespace tw7::json
