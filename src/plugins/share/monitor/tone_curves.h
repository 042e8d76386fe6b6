// Tone curves as numbers: one value per front-LUT entry for red, green and
// blue, built from a gamma code or a gamma JSON of a target (power curves,
// the CIE L* curve, a standard's curve, a stored curve resampled to the LUT
// size). No monitor access; the caller gives the LUT size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7 {

// Resamples src (n values) into dst (m values): stretching interpolates
// linearly between source entries placed at rounded positions, shrinking
// picks the nearest source entry. An empty source leaves dst as it is.
void interpolateLut(double const* src, size_t n, double* dst, size_t m);

}  // namespace tw7

namespace tw7::monitor {

// "LStar": the colour library's L* curve between the two luminances (its
// failure is 500 "OtherMmError" "Get LStar lut value."); any other name the
// standard values' curve, unchanged (null without one).
pocketjson::Value createLStarLut(std::string const& name, double white, double black, size_t size);
// {"red", "green", "blue"} each createLStarLut's curve.
pocketjson::Value createLStarLutRgb(std::string const& name, double white, double black, size_t size);
// Power curves for 1..239, standard curves by name, L* for 240 with both
// luminances above 0; null for anything else and for a power curve of size 0.
pocketjson::Value createToneCurve(int32_t code, double white, double black, size_t size);
// "Standard" by its "value" name, "LStar", "Gamma" by exponent; any other
// type's "value" is a stored curve, resampled unless it has the size already.
pocketjson::Value createToneCurveFromJson(pocketjson::Value const& gamma, double white, double black, size_t size);

}  // namespace tw7::monitor
