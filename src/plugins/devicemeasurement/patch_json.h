// The JSON forms of patches and measurements that every resource of the
// device measurement plug-in shares.
#pragma once

#include <vector>

#include <pocketjson/pocketjson.h>

#include "libgaugedevice.h"

namespace tw7::devmeas {

// true 1, false 0, an integer its value, a double unchanged, a text read as
// a decimal number over its whole length (0 when that fails), anything else 0.
double colourNumber(pocketjson::Value const& value);

// Colour records of a patch list ("CMYK", "RGB", "XYZ", "CIELAB" of each
// element); a value that is not an array gives none.
std::vector<colour> patchesFromJson(pocketjson::Value const& list);

// {"RGB": {...}} and, with xyz, "XYZ": {"X", "Y", "Z", "x", "y"}.
pocketjson::Value patchObject(colour const& rgb, colour const* xyz);

// Patch objects with "RGB" only, from triples of 0..255; none gives null.
pocketjson::Value patchListFromTriples(std::vector<double> const& triples);

// An array of at least one element, each an object with an "XYZ" member.
bool isCompleteList(pocketjson::Value const& list);

// Five doubles X, Y, Z, x, y per element, from each element's "XYZ".
std::vector<double> measuredValues(pocketjson::Value const& list);

}  // namespace tw7::devmeas
