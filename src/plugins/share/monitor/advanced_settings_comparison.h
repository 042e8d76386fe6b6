// Whether two advanced-settings objects (hue, saturation, black levels, six
// colours, as normalised numbers) give the same integer settings on a
// monitor: each side is mapped onto the range the monitor reports for the
// adjustment in the present colour mode, and only the adjustments the mode
// offers are compared. Lives here because the access layer's target-setting
// comparison and its black-level writes use it too.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7 {

// rangeLow + (rangeHigh - rangeLow) x (value - low) / (high - low), rounded
// half away from zero and kept within the 32-bit range (NaN and a range with
// equal ends give rangeLow).
int32_t mapToRange(double value, double high, double low, int32_t rangeHigh, int32_t rangeLow);

// A failed range read is the monitor error of its operation text ("Get hue
// range.", "Get red black level range.", "Get 6 colors hue range." ...).
bool isSameAdvancedSettings(std::string const& serial, std::string const& product, pocketjson::Value const& stored,
                            pocketjson::Value const& monitor);

// "red" .. "yellow" read as integers (default 0), in that order.
bool sixColorsEqual(pocketjson::Value const& a, pocketjson::Value const& b);

}  // namespace tw7
