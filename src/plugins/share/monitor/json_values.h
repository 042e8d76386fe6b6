// Lenient readings of JSON values as numbers, shared by the wrappers: true 1,
// false 0, integers and doubles as they are, a text that is a decimal number
// as a whole, anything else 0.
#pragma once

#include <cstddef>
#include <vector>

#include <pocketjson/pocketjson.h>

namespace tw7::json {

// The value read as a number (0 when it holds none).
inline double toNumber(pocketjson::Value const& value) { return value.toDouble(0.0); }

// One entry per unit of the value's size (array elements, text length,
// object members; none for other types); array elements read as numbers, the
// entries of a text or an object 0.
std::vector<double> toDoubleVector(pocketjson::Value const& value);

// count doubles from the elements of an array, in order; positions past its
// end, and every position of a value that is not an array, get 0.
void toDoubleArray(pocketjson::Value const& value, double* destination, size_t count);

// A JSON array (also when empty) of count doubles.
pocketjson::Value fromDoubleArray(double const* values, size_t count);

// A copy sharing no container with the input (non-finite numbers survive,
// unlike a text round trip). Values
// of a process-wide document leave its lock only as such copies: container
// counts are plain integers.
pocketjson::Value deepCopy(pocketjson::Value const& value);

}  // namespace tw7::json
