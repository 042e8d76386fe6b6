// The colour record the outside libraries exchange by address (one colour in
// every colour space at once), the six-colour record, and the small
// converters between them, JSON colour objects and lists of doubles. The
// record and JSON converters themselves live with the monitor access layer,
// which reads and writes these records too.
#pragma once

#include <cstddef>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "monitor/colour_json.h"
#include "monitor/json_values.h"
#include "monitor/mmc.h"

namespace tw7 {

// 144 bytes, little-endian; C is cyan at 0 and chroma at 128, Y yellow at 16
// and the luminance at 64. Always created all-zero.
using ColorRecord = ::colour;
// Red, green, blue, cyan, magenta, yellow as signed 32-bit integers.
using SixColors = MMC_6COLORS_VALUE;

static_assert(sizeof(ColorRecord) == 144);
static_assert(offsetof(ColorRecord, cyan) == 0 && offsetof(ColorRecord, magenta) == 8 &&
              offsetof(ColorRecord, yellow) == 16 && offsetof(ColorRecord, black) == 24);
static_assert(offsetof(ColorRecord, R) == 32 && offsetof(ColorRecord, G) == 40 && offsetof(ColorRecord, B) == 48);
static_assert(offsetof(ColorRecord, X) == 56 && offsetof(ColorRecord, Y) == 64 && offsetof(ColorRecord, Z) == 72);
static_assert(offsetof(ColorRecord, x) == 80 && offsetof(ColorRecord, y) == 88);
static_assert(offsetof(ColorRecord, T) == 96 && sizeof(ColorRecord::T) == 4 && offsetof(ColorRecord, reserved) == 100);
static_assert(offsetof(ColorRecord, L) == 104 && offsetof(ColorRecord, a) == 112 && offsetof(ColorRecord, b) == 120);
static_assert(offsetof(ColorRecord, C) == 128 && offsetof(ColorRecord, h) == 136);
static_assert(sizeof(SixColors) == 24);

}  // namespace tw7

namespace tw7::monitor {

// The entry's "XYZ" as a record; x and y computed from X, Y, Z by the colour
// library unless "XYZ" holds both.
ColorRecord patchColorFromJson(pocketjson::Value const& entry);

}  // namespace tw7::monitor

namespace tw7::json {

// A JSON array of doubles in the same order; [] for an empty list.
pocketjson::Value fromDoubleVector(std::vector<double> const& values);

}  // namespace tw7::json
