// A synchronised standard-mode calibration result written into the monitor:
// its measured primaries and white as the system chromaticity, the measured
// white's P, Q, R as the self-correction target and its maximum white as the
// maximum candela, each only where the monitor has the feature. The first
// failure stops; what was written before stays. A validity error is raised
// before the write it guards.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7 {

// The tests applyStandardModeResult runs, on their own: they write nothing.
void checkStandardModeResult(std::string const& serial, std::string const& product, pocketjson::Value const& result);
// Nothing for a result that is not an object.
void applyStandardModeResult(std::string const& serial, std::string const& product, pocketjson::Value const& result);
// secondary: null, or a second measurement array for monitors that keep a
// chromaticity per luminance range.
void applySystemChromaticity(std::string const& serial, std::string const& product,
                             pocketjson::Value const& measurements, pocketjson::Value const& secondary);
void applyMaxCandela(std::string const& serial, std::string const& product, pocketjson::Value const& value);

}  // namespace tw7
