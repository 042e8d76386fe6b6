// Finding a patch of a result's measurements by the colour shown.
#pragma once

#include <pocketjson/pocketjson.h>

namespace tw7::json {

// The first measurement whose "RGB" R, G and B each differ from r, g, b by
// less than the tolerance; null when none does or the value is no array.
pocketjson::Value findMeasurementByRGB(pocketjson::Value const& measurements, double r, double g, double b,
                                       double tolerance);

}  // namespace tw7::json
