/*
 * Scales a fraction to an integer by multiplying, rounding and then testing the limits while the
 * result is still a double. That order matters, because converting a double outside the target
 * type's range is undefined behaviour in C++.
 */
#include "xml/fixed_point.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tw7::xml {

int toFixedPoint(double number, double factor) {
    double const rounded = std::round(number * factor);
    // Not-a-number compares false with both limits, so it would reach the cast if it were not
    // caught first.
    if (std::isnan(rounded)) return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int>(rounded);
}

int toFixedPoint(pocketjson::Value const& value, double factor) { return toFixedPoint(value.toDouble(0.0), factor); }

uint32_t toUnsignedFixedPoint(double number, double factor) {
    double const rounded = std::round(number * factor);
    if (std::isnan(rounded) || rounded <= 0) return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(rounded);
}

}  // namespace tw7::xml
