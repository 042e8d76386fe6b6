// Six-colour adjustment (hue, saturation and, where the monitor has it,
// lightness of red, green, blue, cyan, magenta, yellow) as fractions -1..1 of
// each quantity's range. Reads any mode; writes the mode shown and undoes
// nothing when a later write fails.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

struct SixColorsRange {
    int32_t upper = 0, lower = 0;
};

// {"hue", "saturation", "lightness" (with lightness support)}; mode -1 the
// mode shown.
pocketjson::Value getSixColors(std::string const& serial, std::string const& product, int32_t mode);
// Writes each quantity whose member is an object.
void setSixColors(std::string const& serial, std::string const& product, pocketjson::Value const& adjustment);

// (v - lower) x 2 / (upper - lower) - 1 per colour; 0 for a range whose ends
// are equal.
pocketjson::Value normalizeSixColors(SixColorsRange const& range, pocketjson::Value const& values);
// round((upper - lower) x (f + 1) x 0.5 + lower), halves away from zero.
pocketjson::Value denormalizeSixColors(SixColorsRange const& range, pocketjson::Value const& fractions);

}  // namespace tw7::monitor
