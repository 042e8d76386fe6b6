// Fractions are stored as integers with a fixed factor per field. A product
// beyond the 32-bit range is held at the nearest limit and not-a-number
// gives 0, so an odd value never wraps round to a plausible wrong one.
#pragma once

#include <cstdint>

#include <pocketjson/pocketjson.h>

namespace tw7::xml {

// number x factor, rounded half away from zero, held to the signed 32-bit range.
int toFixedPoint(double number, double factor);
// The same for a JSON value read as a number (0 when it is none).
int toFixedPoint(pocketjson::Value const& value, double factor);
// number x factor, rounded half away from zero, held to 0 .. 4294967295: LUT
// entries, which a reader takes relative to the largest.
uint32_t toUnsignedFixedPoint(double number, double factor);

}  // namespace tw7::xml
