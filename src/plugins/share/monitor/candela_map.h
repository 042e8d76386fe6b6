// Luminance targets on monitors that take only a brightness percentage: the
// candela map (relative luminance over brightness ratio) of a monitor, from
// the data store or else from its product's capability entry, the
// full-white luminance under the colour matrix in effect, the conversions
// between cd/m2 and percent, and the luminance range targets may use.
// Nothing is cached here but the capability document.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "bridge/bridge_result.h"

namespace tw7 {

// The answer stored in the bridge helper under the identifier (removed
// there): its status (500 for an unknown identifier), "error" and "value".
BridgeResult readBridgeResult(uint32_t id);
// name and message from the error object's "name" and "message" as text;
// the detail value is the rest of the object.
void assignBridgeError(BridgeError& error, pocketjson::Value const& object);

}  // namespace tw7

namespace tw7::monitor {

using CandelaMap = std::vector<std::pair<double, double>>;  // (ratio, candela fraction), by ratio

// The data store's entity of product, serial and EVN priority, else the
// capability entry's map of that priority. No pairs at all is the monitor
// error 0x80000000 "Cannot get candela map".
CandelaMap getCandelaMap(std::string const& serial, std::string const& product);
// Y of input white (1, 1, 1) through the system chromaticity's RGB-to-XYZ
// matrix and the colour matrix in effect.
double getWhiteLuminance(std::string const& serial, std::string const& product);
// Piecewise linear through the samples; the first y at or below the first
// x, the last y past the last x, 0 without samples.
double interpolateLinear(std::vector<double> const& ys, std::vector<double> const& xs, double x);
double candelaToPercent(std::string const& serial, std::string const& product, double candela);
double percentToCandela(std::string const& serial, std::string const& product, double percent);

// The product's capability entry has "candelaMap".
bool supportsCandelaMap(std::string const& product);
// The monitor takes cd/m2 itself, or its product has a candela map.
bool supportsCandela(std::string const& serial, std::string const& product);
// The status of the monitor calls (0x80000006 counts as success and is
// returned); the outputs, either of which may be null, are written only on
// success. 350 and 50 cd/m2 for a monitor converted through a candela map.
int32_t getCandelaRange(std::string const& serial, std::string const& product, double* maximum, double* minimum);

}  // namespace tw7::monitor
